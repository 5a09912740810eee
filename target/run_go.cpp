// GoEngine: starts the target and, unless the start is a free run that
// returns at once, waits for its stop.
#include "engine/code_events.h"
#include "engine/handover.h"
#include "engine/task.h"
#include "target/run_control.h"
#include "program/load_command.h"
#include "target/memory_layer.h"
#include "target/trace_record_state.h"

namespace {

constexpr int kBreakSent = 0x100;

// Polls until the stop; Esc or an exit request asks the target to stop.
// Returns 1 when a break was sent.
int RunUntilStopped()
{
    int breakSent = 0;
    bool statusPollActive = false;
    while (!PollRunState()) {
        if (CheckEscapeKey() || ExecStateCode == ExecState::kExitAsked) {
            RunMode = kRunModeStopWanted;
            ExecStateCode = ExecState::kStopWanted;
            if (!statusPollActive)
                ResetStatusPollTimer();
            statusPollActive = true;
            if (StopAndPoll())
                breakSent = 1;
        }
        if (statusPollActive && PollTargetStatus() != 0)
            AbortToMain();
        YieldToGui();
    }
    return breakSent;
}

}   // namespace

int GoEngine(int mode)
{
    const int kind = mode & 0xFF;
    const bool goOnly = (mode & 0xFF00) == 0 && kind == 0;
    if (mode != 0 || MainSymbolIndex == kMainSymbolUsed)
        ResetStatusPollTimer();
    MainSymbolIndex = 0;   // the first source-line step runs to main only before any start
    if (MemoryMapError)
        return kind;
    if (goOnly && !TraceStoppedFlag && (RunState & kRunPlainGo)) {
        TraceStart();
        TraceState = 2;
        HistoryResetFlag = 1;
    }
    RunState = kRunRunning;
    if (HistoryResetFlag && !(kind == 0 && AsyncGoMode == 2)) {
        // The history window shows that the new trace is being sampled.
        UiRequestCode = RequestHistory;
        YieldToGui();
    }
    if (StartRunFlushed(kind) != 0) {
        // Nothing was started: the target stays where it was.
        RunState = kRunIdle;
        ExecStateCode = ExecState::kIdle;
        return kind;
    }
    if (kind == 0 && AsyncGoMode == 2)
        return 0;
    RunMode = kind == 0 ? kRunModeGo : kRunModeStep;
    const int breakSent = RunUntilStopped();
    SetStatusPollInterval(1000);
    RunState = kRunIdle;
    AfterRun(kind);
    return kind | (breakSent ? kBreakSent : 0);
}
