// Waiting for a running target: the poll rounds from the key wait, the stop
// request, the watchdog on a break that is not answered, and the pause of a
// running target around a memory access.
#include "engine/exec.h"
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/macro.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
#include "target/run_control.h"
#include "target/system_call.h"
#include "target/trace_cache.h"

namespace {

constexpr int kUnansweredPollsBeforeReset = 10;
constexpr int kRoundsBeforeNotice = 10;

uint16_t PollRoundCounter = 0;
uint16_t RoundsWithoutNotice = 0;
uint16_t UnansweredPolls = 0;
// The target was reset once because it ignored the break; no further resets.
uint16_t WatchdogResetDone = 0;
// An Esc of the user (not the plug-in's request) asked a run to stop.
bool EscStoppedRun = false;

void ClearStopBookkeeping()
{
    PollRoundCounter = 0;
    RoundsWithoutNotice = 0;
    UnansweredPolls = 0;
    WatchdogResetDone = 0;
    StopIssuedFlag = 0;
}

// A target that ignores the break is reset once from the tenth unanswered
// poll on, and the user is told; resetting again would not help.
void WatchUnansweredBreak()
{
    if (!StopIssuedFlag || WatchdogResetDone)
        return;
    if (++UnansweredPolls < kUnansweredPollsBeforeReset)
        return;
    EmuReset();
    WatchdogResetDone = 1;
    PendingErrorCode = kStringProgramFailedCpuReset;
}

void PostRunningNotice()
{
    if (RunningNoticeState != 0 || RunMode == kRunModeStep || RunMode == kRunModeAfterSystemCall)
        return;
    if (++RoundsWithoutNotice <= kRoundsBeforeNotice)
        return;
    PostMessageText(LoadMessageText(kMessageTargetRunningNotice));
    RunningNoticeState = 2;
}

// One poll round; 1 when the stop was seen.
int PollStopRound()
{
    if (CheckEscapeKey()) {
        if (StopAndPoll())
            StopIssuedFlag = 1;
    } else {
        PostRunningNotice();
    }
    if (PollRunState()) {
        AfterRun(0);
        ClearStopBookkeeping();
        RunState = kRunStopSeen;
        RequestScreenRefresh();
        return 1;
    }
    WatchUnansweredBreak();
    return 0;
}

bool PollDue(int force)
{
    ++PollRoundCounter;
    if (force || StopIssuedFlag)
        return true;
    // While a macro runs the target is polled at every fourth round only.
    return MacroNestingDepth == 0 || (PollRoundCounter % 4) == 0;
}

}   // namespace

void AfterRun(int kind)
{
    if (RunningNoticeState == 2)
        RequestScreenRefresh();
    RunningNoticeState = 0;
    GoPollWord = 1;
    if (kind == 0 && TraceState == 1)
        TraceState = 2;
}

void ForgetRunWaits()
{
    ClearStopBookkeeping();
    RunningNoticeState = 0;
}

int StopAndPoll()
{
    if (RunMode == kRunModeAfterSystemCall || RunMode == kRunModeStopWanted)
        ZxeBinding::Break();
    StopRequestFlag = 1;
    if (PollRunState())
        return 0;
    if (!TargetStartedFlag)
        return 0;
    EmuCheck(ZxeBinding::Break());
    return 1;
}

int WaitForStop(int force)
{
    if (!PollDue(force) || !PollStopRound())
        return 0;
    ExecStateCode = ExecState::kIdle;
    return 1;
}

void FinishRun()
{
    if (RunState != kRunStopSeen)
        return;
    RunState = kRunIdle;
    TraceView.more = 0;   // a new stop ends the trace listing
    ReportFreeRunStop();
}

void PauseRunningTarget()
{
    if (RunState != kRunRunning)
        return;
    if (StopAndPoll())
        StopIssuedFlag = 1;
    while (!PollStopRound())
        ;
    RunState = kRunPaused;
    SetMessage(kStatusCpuStop, MessageTableRange);
    RunningNoticeState = 1;
}

void ResumePausedTarget()
{
    if (RunState != kRunPaused)
        return;
    RunState = kRunResuming;
    AsyncGoMode = 2;
    GoEngine(0x100);
    AsyncGoMode = 0;
    RunState = kRunRunning;
}

int CheckEscapeKey()
{
    // Other keys typed while the target runs are its console input.
    if (const int key = PollKey(); key == kKeyEsc)
        ForceBreakFlag = 2;
    else if (key != 0)
        KeepKeyForTarget(key);
    if (!ForceBreakFlag)
        return 0;
    if (ForceBreakFlag == 2)
        EscStoppedRun = true;
    ForceBreakFlag = 0;
    for (int key; (key = PollKey()) != 0;)
        if (key == kKeyEsc) {
            ExecStateCode = ExecState::kStopWanted;
            break;
        }
    return 1;
}

bool UserStoppedRun() { return EscStoppedRun; }

void ForgetUserStop() { EscStoppedRun = false; }
