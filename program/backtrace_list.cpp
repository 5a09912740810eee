// The back-trace list of the stopped target: one line per frame with its
// source position, address and name+offset(arguments), for the back-trace
// window and the K command.
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "program/backtrace.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "target/run_control.h"

char (*BacktraceList)[kBacktraceLineSize];
uint16_t BacktraceLineCount;
bool BacktraceCutShort;
uint16_t BacktraceWindowFlags;

namespace {
// The ToolchainKind for which BuildBacktraceList and the K command produce nothing.
constexpr uint16_t kAssemblerToolchain = 16;
}

uint16_t BuildBacktraceList()
{
    BacktraceLineCount = 0;
    BacktraceCutShort = false;
    if ((RunState & kRunRunning) || ToolchainKind == kAssemblerToolchain)
        return 0;
    GuardedRegion([] {
        UnwindInit();
        // One line slot is always left unused, so the list holds at most kBacktraceLines - 1
        // frames.
        while (BacktraceLineCount < kBacktraceLines - 1) {
            // Taken before UnwindOneFrame moves UnwindState to the caller, so ScanPrologue later
            // reads the register saves of the frame that was just unwound.
            const uint32_t at = UnwindLookupPc();
            char* line = BacktraceList[BacktraceLineCount];
            BeginConsoleCapture(line);
            ConPutChar(' ');
            const uint16_t unwound = UnwindOneFrame(kUnwindListLine | kUnwindWithLocation);
            EndConsoleCapture();
            if (unwound != 0)
                ++BacktraceLineCount;
            // A frame that sets stop still gets its line. The list counts as cut short only when
            // the walk ended before main or the start routine.
            if (unwound == 0 || UnwindState.stop) {
                BacktraceCutShort = !UnwindState.outermost;
                break;
            }
            // Loads the saved registers into the unwinder's copy, so the next pass sees the
            // caller's registers.
            ScanPrologue(at);
        }
    });
    return BacktraceLineCount;
}

void GetBacktraceLine(char out[], int16_t n)
{
    if (n < 0 || n >= BacktraceLineCount) {
        out[0] = 0;
        return;
    }
    std::memcpy(out, BacktraceList[n], kBacktraceLineSize);
}

void CmdPrintBacktrace()
{
    if (ToolchainKind == kAssemblerToolchain || SymbolCount() == 0)
        return;
    ConPutChar('\n');
    uint16_t lines = BuildBacktraceList();
    if (lines > TextScreen.rows)
        lines = TextScreen.rows;
    if (BacktraceCutShort) {
        ConPuts(LoadMessageText(kMessageBacktraceCutShort));
        ConPutChar('\n');
    }
    for (uint16_t i = lines; i-- > 0;) {
        ConPuts(BacktraceList[i]);
        ConPutChar('\n');
        if (CheckUserBreak())
            break;
    }
}
