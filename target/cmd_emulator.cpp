// MAP, the "&" pass-through to the emulator's own command interpreter and
// its shortcut commands, PATH, RTC, TRC and EV.
#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "program/source_files.h"
#include "target/cpu_settings.h"
#include "target/emu_breakpoints.h"
#include "target/emulator_calls.h"
#include "target/memory_layer.h"
#include "target/trace_record_state.h"

namespace {

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// Sends one text and prints the reply as data. The reply is ended at the
// buffer's last byte whatever the emulator left there.
void PassTextToEmulator(const char* text)
{
    EmuCommandBuffer[0] = ZXE_COMMAND_PASS_THROUGH;
    // The first byte carries the pass-through code, so the text goes into the bytes after it,
    // limited by kEmuCommandBufferSize - 1.
    StrCopyLen(reinterpret_cast<char*>(EmuCommandBuffer + 1), text, kEmuCommandBufferSize - 1);
    if (EmuCheck(ZxeBinding::Command(EmuCommandBuffer, 1)) != 0) {
        PrintEmuErrorText();
        return;
    }
    EmuCommandBuffer[kEmuCommandBufferSize - 1] = 0;
    ConsolePrintf("%s", reinterpret_cast<const char*>(EmuCommandBuffer + 1));
}

void PassThroughExchange()
{
    // Code cursor mode is switched off while lines are read at the '#' prompt and put back once
    // the exchange ends.
    const uint32_t codeCursor = CodeCursorModeFlag;
    CodeCursorModeFlag = 0;
    for (;;) {
        ConPutChar('#');
        ReadNextCommandLine();
        // A line beginning with '&' ends the exchange and is not sent to the emulator.
        if (InputLine[0] == '&')
            break;
        ConPutChar('\n');
        PassTextToEmulator(SkipBlanks(InputLine));
    }
    CodeCursorModeFlag = codeCursor;
}

void PassThroughShortcut(const char* prefix)
{
    char text[kLineBufferSize];
    // The prefix keeps its '&' and text + 1 drops it: a prefix "&nc" with " 5" at ParseCursor
    // formats "&nc 5" and sends "nc 5".
    FormatToBuffer(text, "%s%s", prefix, ParseCursor);
    ConPutChar('\n');
    PassTextToEmulator(SkipBlanks(text + 1));
}

}   // namespace

void CmdMap()
{
    ConPuts("\nMAP: ");
    // MemoryMap holds two words per range, so the word count halves; with no range the whole
    // 32-bit space is shown as range 0.
    const uint32_t ranges = MemoryMapWords / 2;
    if (ranges == 0) {
        ConsolePrintf("[%2d] %08lX - %08lX\n", 0, 0, 0xFFFFFFFFu);
        return;
    }
    // Ranges beyond kMemoryMapRanges are not printed even when the word count claims more; lines
    // after the first are indented five blanks to sit under the "MAP: " heading.
    for (uint32_t i = 0; i < ranges && i < kMemoryMapRanges; ++i)
        ConsolePrintf(i == 0 ? "[%2d] %08lX - %08lX\n" : "     [%2d] %08lX - %08lX\n", i, MemoryMap[i].start,
                      MemoryMap[i].end);
}

void CmdPassThrough()
{
    ConPutChar('\n');
    const char* p = ParseCursor;
    // Any run of leading '&' is skipped, so "&&text" and "& text" both send "text"; nothing left
    // opens the interactive exchange instead.
    while (*p == '&')
        ++p;
    p = SkipBlanks(p);
    if (*p != '\0')
        PassTextToEmulator(p);
    else
        PassThroughExchange();
}

void CmdNc() { PassThroughShortcut("&nc"); }
void CmdNrom() { PassThroughShortcut("&nrom"); }
void CmdNromd() { PassThroughShortcut("&nromd"); }
void CmdNsbp() { PassThroughShortcut("&nsbp"); }
void CmdNsbpd() { PassThroughShortcut("&nsbpd"); }

void CmdPath()
{
    const char* p = SkipBlanks(ParseCursor);
    // Without an argument PATH only shows the base directory; with one it sets it first and then
    // shows it.
    if (*p != '\0')
        SetBaseDirectory(p);
    ConsolePrintf("\n %s\n", BaseDirectory);
}

void CmdTrc()
{
    // TRC and EV reach the trace handlers only while the trace function is on; otherwise the
    // command is reported as not available.
    if (TraceOptionWord & kTraceFunctionOn)
        CmdTraceMode(nullptr, 0, kModeCommand, 0);
    else
        CmdNotAvailable();
}

void CmdEv()
{
    if (TraceOptionWord & kTraceFunctionOn)
        CmdTraceEvent(nullptr, 0, kModeCommand, 0);
    else
        CmdNotAvailable();
}
