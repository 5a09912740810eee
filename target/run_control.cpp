// Run control state, the start of the target and the query that notices
// its stop and works out the cause.
#include "target/run_control.h"

#include <algorithm>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
#include "target/flash_buffer.h"
#include "target/plugin_bridge.h"
#include "target/registers.h"
#include "target/system_call.h"
#include "target/trace_record_state.h"

uint32_t RunState = 0;
uint16_t RunMode = 0;
ExecState ExecStateCode = ExecState::kIdle;
uint16_t AsyncGoMode = 0;
uint16_t TargetStartedFlag = 0;
uint16_t SourceStepState = 0;
uint32_t BreakAddressMask = 0xFFFFFFFF;
uint16_t BreakCauseTextFlag = 0;
uint16_t StopRequestFlag = 0;
uint16_t StopIssuedFlag = 0;
uint16_t RunningNoticeState = 0;
uint16_t ForceBreakFlag = 0;
uint16_t TraceStoppedFlag = 0;
uint16_t GoPollWord = 0;
uint16_t HitBreakpointNumber = 0;
uint16_t TargetRunIndicator = 0;

namespace {

constexpr int kFirstCauseBit = 10;
constexpr int kCauseSdbbp = 172, kCauseEmulatorBreak = 174, kCauseStep = 175;

// The lowest cause bit sets the cause; its text comes from the emulator
// unless the stop is one of the ordinary ones.
void TakeBreakCause(uint32_t bits)
{
    int bit = kFirstCauseBit;
    while (!(bits & (1u << bit)))
        ++bit;
    const int cause = 160 + bit;
    if (cause == kCauseSdbbp) {
        BreakAddressMask = 0xFFFFFFF8;
    } else if (cause == kCauseEmulatorBreak || cause == kCauseStep) {
        BreakAddressMask = 0xFFFFFFFF;
    } else {
        FetchEmuErrorText(cause);
        BreakCauseTextFlag = 1;
        if (SourceStepState != 0)
            SourceStepState = 16;
    }
}

bool AtSystemCallEntry() { return SystemCallEntry != 0 && RegisterCache.low[kRowPc] == SystemCallEntry; }

// A source-line step needs only the PC, unless it reached the system-call
// entry, whose service reads and answers registers.
void ReloadAfterStop()
{
    if (SourceStepState != 0) {
        ReloadRegisterCache(1);
        if (!AtSystemCallEntry())
            return;
    }
    ReloadRegisterCache(0);
}

// While the system-call service or the plug-in's stop notice looks at a
// stop, the run state says so: memory is reached directly, not paused and
// resumed as a running target's.
class TargetStands {
public:
    TargetStands()
        : saved_(RunState)
    {
        RunState = kRunStopSeen;
    }
    ~TargetStands() { RunState = saved_; }
    TargetStands(const TargetStands&) = delete;
    TargetStands& operator=(const TargetStands&) = delete;

private:
    uint32_t saved_;
};

void MarkTargetStarted()
{
    TargetRunIndicator = 1;
    NotifyPluginStatus(kPluginTargetStarted);
}

// The plug-in hears of the stop once the target stands: what it reads in
// the notice is the stopped target's.
void MarkTargetStopped()
{
    TargetRunIndicator = 0;
    TargetStands stands;
    NotifyPluginStatus(kPluginTargetStopped);
}

int ServeStoppedTarget()
{
    TargetStands stands;
    return ServeSystemCall();
}

// A start that failed after the plug-in heard of it.
int StartFailed()
{
    TargetStartedFlag = 0;
    if (TargetRunIndicator)
        MarkTargetStopped();
    return 1;
}

}   // namespace

int StartTarget(int step)
{
    TargetStartedFlag = 1;
    int failed = 0;
    if (RunMode == kRunModeAfterSystemCall)
        failed = WriteBackSystemCallRegisters();
    else if (SourceStepState != 2)
        failed = WriteBackRegisters();
    if (failed) {
        // The target is not started with registers it does not hold.
        TargetStartedFlag = 0;
        return 1;
    }
    if (RunMode != kRunModeAfterSystemCall)
        MarkTargetStarted();
    if (step) {
        const int result = ZxeBinding::Step();
        if (result == ZXE_STEP_DELAY_SLOT)
            FetchEmuErrorText(result);
        else if (EmuCheck(result) != 0)
            return StartFailed();
        return 0;
    }
    if (EmuCheck(ZxeBinding::Run()) != 0)
        return StartFailed();
    return 0;
}

int StartRunFlushed(int step)
{
    ExecStateCode = step ? ExecState::kStepStarting : ExecState::kGoRunning;
    // The target runs from what the flash holds: a failed flush (its
    // message shown) starts nothing.
    if (FlushFlashBuffer(kFlushKeep) != FlashStatus::kDone) {
        EngineErrorWord = 0;
        return 1;
    }
    return StartTarget(step);
}

int CheckTargetStopped()
{
    if (!TargetStartedFlag)
        return 1;
    ZxeStatusRecord status{};
    if (EmuCheck(ZxeBinding::Info(&status)) != 0) {
        // The emulator cannot say how the target is: the wait ends, with
        // the emulator's text in the status bar.
        TargetStartedFlag = 0;
        MarkTargetStopped();
        return 1;
    }
    if (status.flags & ZXE_STATUS_FAULT) {
        // The emulator lost the target: nothing is left running to wait for.
        TargetStartedFlag = 0;
        MarkTargetStopped();
        SetMessage(kStatusPowerLost, MessageTableRange);
        PendingErrorCode = kStringTargetCpuHung;
        return 1;
    }
    if (status.flags & ZXE_STATUS_RUNNING)
        return 0;
    uint32_t bits = 0;
    EmuCheck(ZxeBinding::GetBreakStatus(&bits));
    ReloadAfterStop();
    TargetStartedFlag = 0;
    // A stop for a system call is not the run's end, unless a stop was
    // asked for.
    if (!AtSystemCallEntry() || StopRequestFlag) {
        TraceStop();
        MarkTargetStopped();
    }
    bits &= ZXE_BREAK_CAUSE_MASK;
    if (bits == 0) {
        if (EngineMessageWord == 0)
            EmuErrorText[0] = '\0';
        return 1;
    }
    TakeBreakCause(bits);
    return 1;
}

int PollRunState()
{
    const bool started = TargetStartedFlag != 0;
    if (!CheckTargetStopped()) {
        if (TraceState == 1 && GetTraceState() == 0x80)
            TraceState = 2;
        return 0;
    }
    // A stop just seen at the entry is served, also when a stop was asked
    // for: the call is done and the stop then stands there.
    if (started && RunMode != kRunModeNone && ServeStoppedTarget() && !StopRequestFlag &&
        RunMode != kRunModeStopWanted) {
        RunMode = kRunModeAfterSystemCall;
        if (StartRunFlushed(0) == 0)
            return 0;
    }
    if (TargetRunIndicator) {
        // The stop stands at the entry: now the run has ended.
        TraceStop();
        MarkTargetStopped();
    }
    RunMode = kRunModeNone;
    StopRequestFlag = 0;
    return 1;
}

bool TargetRunsFreely() { return (RunState & kRunRunning) && TargetRunIndicator && RunMode != kRunModeStep; }

// An Esc of the user that waits to be seen stays his (2 over the plug-in's
// 1): his stop also ends a loop that would start the target again.
void RequestForceBreak(int kind) { ForceBreakFlag = std::max(ForceBreakFlag, static_cast<uint16_t>(kind)); }

// A target still running is stopped first, as a break stops it.
void CloseTarget()
{
    if (TargetStartedFlag) {
        ZxeBinding::Break();
        TargetStartedFlag = 0;
        MarkTargetStopped();
    }
    EmuClose();
}
