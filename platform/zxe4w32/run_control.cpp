// The run thread and the stops: ZxeRun hands the core to the run thread,
// which runs it in batches and lets API calls in between them.
#include "platform/zxe4w32/emulator.h"
#include "platform/zxe4w32/stop_notice.h"

namespace zxe4w32 {

namespace {
// Instructions per batch: short enough that a waiting API call gets in
// within a fraction of a millisecond, long enough to cost nothing.
constexpr uint64_t kBatch = 1u << 16;
// Instructions run in the caller's thread before the run thread takes over:
// a run that stops this soon (a breakpoint's next pass, a short go, a step
// over a call) costs no hand-over between threads, which on a busy host
// can take longer than the run. A few milliseconds at most, so the
// interface stays responsive. A run that follows the caller's own break
// of a free run skips it: that target was running free and most likely
// goes on so (the debugger pauses a running target for each look at it).
constexpr uint64_t kCallerBatch = 1u << 20;

uint32_t CauseOf(vr4120::StopReason reason)
{
    switch (reason) {
    case vr4120::StopReason::kBreakpoint:
        return ZXE_BREAK_EMULATOR;
    case vr4120::StopReason::kInstructionHook:
        return ZXE_BREAK_HW_INSTRUCTION;
    case vr4120::StopReason::kDataHook:
        return ZXE_BREAK_HW_DATA;
    case vr4120::StopReason::kBreakInstruction:
        return ZXE_BREAK_BREAK_INSN;
    case vr4120::StopReason::kDebugBreak:
        return ZXE_BREAK_SDBBP;
    case vr4120::StopReason::kForcedStop:
        return ZXE_BREAK_FORCED;
    case vr4120::StopReason::kFault:
        return ZXE_BREAK_CPU_FAULT;
    case vr4120::StopReason::kBudget:
        break;
    }
    return 0;
}
}   // namespace

void Emulator::BeginRun()
{
    causes_ = 0;
    traceStop_ = false;
    pausedFreeRun_ = false;
    hwBreak.RestartSequence();
    machine.ClearStopRequest();
}

void Emulator::NoteStop(const vr4120::RunResult& result)
{
    uint32_t cause = CauseOf(result.reason);
    if (cause == ZXE_BREAK_FORCED && traceStop_)
        cause = ZXE_BREAK_TRACE_STOP;
    causes_ |= cause;
}

uint32_t Emulator::BreakStatus() const
{
    return causes_ | (trace.Full() ? uint32_t{ZXE_BREAK_TRACE_FULL} : 0u) |
        (machine.StoppedInDelaySlot() ? uint32_t{ZXE_BREAK_DELAY_SLOT} : 0u);
}

int Emulator::Run()
{
    if (running_)
        return ZXE_ERR_RUNNING;
    const bool resumesFreeRun = pausedFreeRun_;
    BeginRun();
    threadStart_ = vr4120::RunStart::kResume;
    if (!resumesFreeRun) {
        vr4120::RunResult result = machine.Run(kCallerBatch, vr4120::RunStart::kResume);
        if (result.reason != vr4120::StopReason::kBudget) {
            NoteStop(result);
            return ZXE_OK;   // stopped already: the next status poll sees it
        }
        threadStart_ = vr4120::RunStart::kContinue;
    }
    running_ = true;
    runRequested_ = true;   // the run thread goes on when the caller's lock ends
    // The first run that outlasts the caller's batch starts the thread: a
    // session that never runs that long has none to start and end.
    if (!thread_.joinable())
        thread_ = std::thread([this] { RunThread(); });
    return ZXE_OK;
}

int Emulator::Step()
{
    if (running_)
        return ZXE_ERR_RUNNING;
    BeginRun();
    vr4120::RunResult result = machine.Step();
    NoteStop(result);
    if (result.reason == vr4120::StopReason::kBudget)
        causes_ |= ZXE_BREAK_STEP;   // nothing else stopped it
    return result.executed > 1 ? ZXE_STEP_DELAY_SLOT : ZXE_OK;
}

void Emulator::Break(Lock& lock)
{
    if (!running_)
        return;
    machine.RequestStop();
    cv_.notify_all();   // the run thread may be waiting for this caller to finish
    cv_.wait(lock.held, [this] { return !running_; });
    pausedFreeRun_ = true;
}

void Emulator::RunThread()
{
    std::unique_lock<std::mutex> lk(mu);
    for (;;) {
        cv_.wait(lk, [this] { return quit_ || runRequested_; });
        if (quit_)
            return;
        runRequested_ = false;
        RunBatches(lk);
    }
}

void Emulator::RunBatches(std::unique_lock<std::mutex>& lk)
{
    vr4120::RunStart start = threadStart_;
    for (;;) {
        if (waiters_.load() > 0) {
            uint64_t seen = served_;
            cv_.wait(lk, [this, seen] { return waiters_.load() == 0 || served_ != seen; });
        }
        vr4120::RunResult result = machine.Run(kBatch, start);
        start = vr4120::RunStart::kContinue;
        if (result.reason != vr4120::StopReason::kBudget) {
            NoteStop(result);
            running_ = false;
            cv_.notify_all();
            NotifyStop();
            return;
        }
    }
}

}   // namespace zxe4w32
