// G: go from the PC or a start address, free or until a break address, the
// return of the current function (@), or with ,/W until the stop.
#include <cctype>
#include <cstring>

#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/exec.h"
#include "engine/exec_internal.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "platform/system/clock.h"
#include "program/backtrace.h"
#include "program/evaluator.h"
#include "program/frame_context.h"
#include "program/load_command.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "resources/message_ids.h"
#include "target/registers.h"
#include "target/run_control.h"

uint16_t FreeRunReportFlags = 0;

namespace {

constexpr uint16_t kAssemblerToolchain = 16;
constexpr uint32_t kFreeRunPollMs = 30;
// The poll of a free run also ends after this many rounds, whatever the clock.
constexpr int kFreeRunPollRounds = 1000;

struct GoArguments {
    bool wait = false;          // ,/W
    bool untilReturn = false;   // @
    bool hasStart = false, hasBreak = false;
    uint32_t start = 0;
    uint32_t breaks[kMaxLineBreaks] = {};   // the break address, or where the line starts
    uint32_t breakCount = 0;
};

// A break argument that is one source location (.file:line, .function,
// .line) stands for every address where its line starts: inlined and
// optimised code has a line in several places. 0 for any other argument.
uint32_t LineStartsOfLocation(const char* text, uint32_t* addresses)
{
    if (text[0] != '.')
        return 0;
    const char* cursor = text + 1;
    uint32_t line = 0;
    if (ParseSourceLocation(&cursor, &line) != 0)
        return 0;
    while (*cursor == ' ' || *cursor == '\t')
        ++cursor;
    return *cursor ? 0 : FindLineStarts(LocationBuffer, line, addresses, kMaxLineBreaks);
}

// Removes ",/C" and any number of ",/W" from the end; true when a ,/W was there.
bool StripSuffixes(char* text)
{
    bool wait = false;
    for (;;) {
        std::size_t n = std::strlen(text);
        while (n && (text[n - 1] == ' ' || text[n - 1] == '\t'))
            text[--n] = 0;
        if (n < 3 || text[n - 3] != ',' || text[n - 2] != '/')
            return wait;
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[n - 1])));
        if (c != 'W' && c != 'C')
            return wait;
        wait = wait || c == 'W';
        text[n - 3] = 0;
    }
}

// The arguments at the parse cursor; false after a refusal (shown).
bool ParseGoArguments(int mode, GoArguments* go)
{
    go->wait = StripSuffixes(ParseCursor);
    go->untilReturn = mode == kGoKeyUntilReturn;
    SkipBlanksAtCursor();
    if (*ParseCursor == '=') {
        ++ParseCursor;
        go->start = ParseAddressArg();
        go->hasStart = true;
    }
    SkipBlanksAtCursor();
    if (*ParseCursor == ',')
        ++ParseCursor;
    SkipBlanksAtCursor();
    if (*ParseCursor == '@') {
        ++ParseCursor;
        go->untilReturn = true;
    } else if (*ParseCursor && !EngineErrorWord) {
        go->breakCount = LineStartsOfLocation(ParseCursor, go->breaks);
        if (go->breakCount)
            ParseCursor += std::strlen(ParseCursor);
        else
            go->breaks[go->breakCount++] = ParseAddressArg();
        go->hasBreak = true;
    }
    if (EngineErrorWord) {
        ShowError(kMessageBadAddress);
        return false;
    }
    SkipBlanksAtCursor();
    if (mode != kGoKey && *ParseCursor) {
        ShowError(kMessageBadFormat);
        return false;
    }
    return true;
}

// The return address of the current function, when it can be unwound.
bool FindReturnAddress(uint32_t* address)
{
    if (ToolchainKind == kAssemblerToolchain || UnwindToCaller() == 0) {
        SetMessage(kStatusNoBreak, MessageTableRange);
        return false;
    }
    *address = GetUnwindPc();
    return true;
}

// A plain GO: the target runs free; a stop within the first moments is
// reported at once, a later one at the key wait that sees it.
void GoFree(int mode)
{
    RunState |= kRunPlainGo;
    ExecStateCode = ExecState::kGoRunning;
    FreeRunReportFlags = static_cast<uint16_t>(mode);
    AsyncGoMode = 2;
    StepUntilStop();
    const uint32_t start = GetTickCountMs();
    for (int round = 0;
         (RunState & kRunRunning) && round < kFreeRunPollRounds && GetTickCountMs() - start < kFreeRunPollMs; ++round)
        if (WaitForStop(1))
            AbortToMain();   // the prompt loop finishes the stop
}

}   // namespace

void GoCore(int mode)
{
    if (RunState & kRunRunning) {
        ShowError(kMessageTargetRunning);
        return;
    }
    if (mode != kGoKey)
        ConPutChar('\n');
    GoArguments go;
    if (!ParseGoArguments(mode, &go))
        return;
    if (go.untilReturn) {
        if (!FindReturnAddress(&go.breaks[0]))
            return;
        go.breakCount = 1;
        go.hasBreak = true;
    }
    if (go.hasStart)
        RegisterCache.low[kRowPc] = go.start;
    InCodeRegion([] { UnmarkCodeCursorRow(); });
    CloseSourceFiles();
    if (!go.hasBreak && !go.wait) {
        if (SystemCallEntry == 0) {
            GoFree(mode);
            return;
        }
        // The target's system calls are served while this GO waits for the
        // stop; as a plain GO it restarts the trace.
        RunState |= kRunPlainGo;
        ExecStateCode = ExecState::kGoRunning;
    }
    if (!go.hasBreak)
        StepUntilStop();
    else if (!(go.untilReturn ? RunToReturnPoint(go.breaks[0]) : GoWithBreaksAt(go.breaks, go.breakCount)))
        return;   // the emulator's refusal is shown
    uint32_t line;
    if (go.untilReturn && CodeDisplayMode == kDisplaySource && RegisterCache.low[kRowPc] == go.breaks[0] &&
        !FindLineByAddress(go.breaks[0], &line))
        StepSourceLine(true);   // on to the next line of the caller
    ReportStop(mode);
    ShowBreakReason(mode & kGoKey);
    InCodeRegion([] { RemarkCodeCursorRow(); });
}

void ReportFreeRunStop()
{
    CheckBreakpointHit();
    ReportStop(FreeRunReportFlags);
    ShowBreakReason(FreeRunReportFlags & kGoKey);
    InCodeRegion([] { RemarkCodeCursorRow(); });
}

void CmdGo() { GoCore(kGoCommand); }
