// Run control state, the start of the target and the query that notices
// its stop and works out the cause.
#include "target/run_control.h"

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "target/emulator_calls.h"
#include "target/flash_buffer.h"
#include "target/registers.h"
#include "target/trace_record_state.h"

uint32_t RunState = 0;
uint16_t RunMode = 0;
uint16_t ExecStateCode = 0;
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

namespace {

constexpr unsigned kPowerLostMessage = 11;      // "電源断がありました"
constexpr uint16_t kTargetHungError = 800;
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

void ReloadAfterStop()
{
    if (SourceStepState != 0)
        ReloadRegisterCache(1);
    else
        ReloadRegisterCache(0);
}

}  // namespace

int StartTarget(int step)
{
    TargetStartedFlag = 1;
    int failed = 0;
    if (RunMode == 3)
        failed = WriteBackSystemCallRegisters();
    else if (SourceStepState != 2)
        failed = WriteBackRegisters();
    if (failed) {
        // The target is not started with registers it does not hold.
        TargetStartedFlag = 0;
        return 1;
    }
    if (step) {
        const int result = ZxeBinding::Step();
        if (result == ZXE_STEP_DELAY_SLOT) {
            FetchEmuErrorText(result);
        } else if (EmuCheck(result) != 0) {
            TargetStartedFlag = 0;
            return 1;
        }
        return 0;
    }
    if (EmuCheck(ZxeBinding::Run()) != 0) {
        TargetStartedFlag = 0;
        return 1;
    }
    return 0;
}

int StartRunFlushed(int step)
{
    ExecStateCode = step ? 0xFB : 0xFE;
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
        return 1;
    }
    if (status.flags & ZXE_STATUS_FAULT) {
        // The emulator lost the target: nothing is left running to wait for.
        TargetStartedFlag = 0;
        SetMessage(kPowerLostMessage, MessageTableRange);
        PendingErrorCode = kTargetHungError;
        return 1;
    }
    if (status.flags & ZXE_STATUS_RUNNING)
        return 0;
    uint32_t bits = 0;
    EmuCheck(ZxeBinding::GetBreakStatus(&bits));
    ReloadAfterStop();
    TraceStop();
    TargetStartedFlag = 0;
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
    if (!CheckTargetStopped()) {
        if (TraceState == 1 && GetTraceState() == 0x80)
            TraceState = 2;
        return 0;
    }
    RunMode = 0;
    StopRequestFlag = 0;
    return 1;
}

void RequestForceBreak(int kind)
{
    ForceBreakFlag = static_cast<uint16_t>(kind);
}

void CloseTarget()
{
    EmuClose();
}
