// BP, BE, BD, BC, BS and BL, the listing of the table and the rows of the
// break window.
#include "engine/breakpoints.h"
#include "engine/breakpoints_internal.h"

#include <cctype>
#include <cstring>

#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "program/listing.h"
#include "resources/message_ids.h"
#include "target/cpu_settings.h"
#include "target/run_control.h"

namespace {

constexpr std::size_t kTextSize = 512;

bool RefusedWhileRunning()
{
    if (!(RunState & kRunRunning))
        return false;
    ShowError(kMessageTargetRunning);
    return true;
}

// The pass count after the address's ',': decimal, 1 when empty; false
// after a bad count (shown).
bool ParsePassCount(uint16_t* pass)
{
    *pass = 1;
    SkipBlanksAtCursor();
    if (*ParseCursor == ',' || *ParseCursor == 0)
        return true;
    const uint32_t value = ParseDecimalArg();
    if (EngineErrorWord || value > 0xFFFF) {
        ShowError(kMessageBadData);
        return false;
    }
    *pass = static_cast<uint16_t>(value);
    return true;
}

// The entry numbers of "*" or "n[,n...]" into selected; false (with
// message 13 shown) when a number is bad or outside the table.
bool ParseEntryNumbers(bool* selected)
{
    SkipBlanksAtCursor();
    const uint16_t count = SoftwareBreakpointTable.count;
    if (*ParseCursor == '*') {
        for (uint16_t i = 0; i < count; ++i)
            selected[i] = true;
        return true;
    }
    bool any = false;
    for (;;) {
        SkipBlanksAtCursor();
        const uint32_t n = ParseDecimalArg();
        if (EngineErrorWord || n < 1 || n > count) {
            ShowError(kMessageNoSuchEntry);
            return false;
        }
        selected[n - 1] = any = true;
        SkipBlanksAtCursor();
        if (*ParseCursor != ',')
            break;
        ++ParseCursor;
    }
    if (*ParseCursor != 0 || !any) {
        ShowError(kMessageNoSuchEntry);
        return false;
    }
    return true;
}

// E, D or C on the selected entries; the emulator's breakpoints are taken
// out around the change and every enabled one is set again.
void ChangeEntries(char letter, const bool* selected)
{
    RemoveAllBreakpointsAtEmulator();
    SoftwareBreakpoint* entries = SoftwareBreakpointTable.entries;
    const uint8_t flags = letter == 'E' ? kBreakEnabled : letter == 'D' ? kBreakDisabled : kBreakToClear;
    for (uint16_t i = 0; i < SoftwareBreakpointTable.count; ++i)
        if (selected[i])
            entries[i].flags = flags;
    for (int i = SoftwareBreakpointTable.count - 1; i >= 0; --i)
        if (entries[i].flags == kBreakToClear)
            RemoveBreakpointEntry(i);
    SetAllBreakpointsAtEmulator();
}

// The letter of B? : at the cursor for a text of its own ("BC*"), else the
// keyword's last letter before it.
char ControlLetter()
{
    if ((ParseCursor[0] == 'B' || ParseCursor[0] == 'b') && std::isalpha(static_cast<unsigned char>(ParseCursor[1]))) {
        ParseCursor += 2;
        return static_cast<char>(std::toupper(static_cast<unsigned char>(ParseCursor[-1])));
    }
    if (ParseCursor > CommandBuffer && ParseCursor <= CommandBuffer + sizeof CommandBuffer)
        return static_cast<char>(std::toupper(static_cast<unsigned char>(ParseCursor[-1])));
    return 0;
}

void PrintEntry(uint16_t i)
{
    const SoftwareBreakpoint& entry = SoftwareBreakpointTable.entries[i];
    char location[kTextSize], symbol[kTextSize], command[kLineBufferSize];
    BreakpointShortLocation(entry, location, sizeof location);
    ExactSymbolName(entry.address, symbol, sizeof symbol);
    BreakpointCommandText(entry, command, sizeof command);
    ConsolePrintf("%2d  %c  ", i + 1, (entry.flags & kBreakEnabled) ? 'E' : 'D');
    if (location[0])
        ConsolePrintf("%-13s ", location);
    else
        ConsolePrintf("%08lx      ", entry.address);
    ConsolePrintf("%5u ", entry.pass);
    ConsolePrintf("%-15s : %s", symbol, command);
}

// Hardware line k of the break window (0 the heading, 1..4 a channel): the
// hardware-break listing's line, without the engine task's mode lines and
// without its line feed.
void FormatHardwareBreakRow(uint32_t k, char* buffer, std::size_t size)
{
    char line[kCaptureBufferSize];
    const uint32_t inTask = EngineInTaskFlag;
    EngineInTaskFlag = 0;
    BeginConsoleCapture(line);
    CmdHwBreak(nullptr, 0, kModePrint, static_cast<intptr_t>(k));
    EndConsoleCapture();
    EngineInTaskFlag = inTask;
    line[std::strcspn(line, "\n")] = '\0';
    StrCopyLen(buffer, line, size);
}

void RedrawMarks() { RefreshCodePane(); }

}   // namespace

void RequestBreakWindowUpdate(uintptr_t argument)
{
    if (!EngineInTaskFlag)
        return;
    UiRequestArgs.a1 = argument;
    UiRequestCode = RequestBreakWindow;
    YieldToGui();
}

void ListBreakpoints()
{
    ResetPager();
    ConPuts("\nNO E/D Address\t      Pass\t\t    Command");
    for (uint16_t i = 0; i < SoftwareBreakpointTable.count; ++i) {
        if (PagerNewLine())
            return;
        PrintEntry(i);
    }
}

void CmdBreakpoint()
{
    SkipBlanksAtCursor();
    if (*ParseCursor == 0) {
        ListBreakpoints();
        return;
    }
    if (RefusedWhileRunning())
        return;
    const uint32_t address = ParseAddressArg();
    if (EngineErrorWord) {
        ShowError(kMessageBadAddress);
        return;
    }
    SkipBlanksAtCursor();
    uint16_t pass = 1;
    const char* command = nullptr;
    if (*ParseCursor == ',') {
        ++ParseCursor;
        if (!ParsePassCount(&pass))
            return;
        SkipBlanksAtCursor();
        if (*ParseCursor == ',')
            command = ParseCursor + 1;
    }
    if (pass == 0)
        DeleteBreakpoint(address);
    else
        AddBreakpoint(address, pass, command);
    RedrawMarks();
    if (ConsoleListing)
        RequestBreakWindowUpdate(1);
}

void CmdBreakControl()
{
    const char letter = ControlLetter();
    if (RefusedWhileRunning())
        return;
    switch (letter) {
    case 'S':
        SaveBreakpointText(0);
        return;
    case 'L':
        ReloadSavedBreakpoints(SavedBreakpointText);
        RedrawMarks();
        return;
    case 'E':
    case 'D':
    case 'C':
        break;
    default:
        ShowError(kMessageCommandError);
        return;
    }
    bool selected[kMaxBreakpoints] = {};
    if (!ParseEntryNumbers(selected) || SoftwareBreakpointTable.count == 0)
        return;   // "*" on an empty table changes nothing (the load's BC*)
    ChangeEntries(letter, selected);
    RedrawMarks();
    RequestBreakWindowUpdate(0);
}

void FormatBreakListRow(uint32_t row, char* buffer, std::size_t size)
{
    if (row == 0) {
        StrCopyLen(buffer, "NO E/D Address                   Pass  Command", size);
        return;
    }
    buffer[0] = 0;
    if (row > SoftwareBreakpointTable.count) {
        FormatHardwareBreakRow(row - SoftwareBreakpointTable.count - 1, buffer, size);
        return;
    }
    const SoftwareBreakpoint& entry = SoftwareBreakpointTable.entries[row - 1];
    char location[kTextSize], command[kLineBufferSize];
    BreakpointShortLocation(entry, location, sizeof location);
    BreakpointCommandText(entry, command, sizeof command);
    FormatToBuffer(buffer, size, " %2d  %c  %08lX %-15s %5u :%s", row, (entry.flags & kBreakEnabled) ? 'E' : 'D',
                   entry.address, location, entry.pass, command);
}

uint32_t CountBreakListRows() { return SoftwareBreakpointTable.count + 1u + kHwBreakListLines; }
