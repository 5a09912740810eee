// Running the target for the execution commands: one start, the loop that
// runs on over breakpoints whose pass count is not used up, and the
// temporary break of a go.
#include "engine/console.h"
#include "engine/exec.h"
#include "engine/exec_internal.h"
#include "engine/handover.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"
#include "target/registers.h"
#include "target/run_control.h"

uint16_t StepStopFlag = 0;

namespace {

bool StopAskedFor() { return ExecStateCode == ExecState::kStopWanted || ExecStateCode == ExecState::kExitAsked; }

// Runs `run` with a temporary break at each address, one inside the other.
template <class Run> bool WithTemporaryBreaks(const uint32_t* addresses, uint32_t count, Run&& run)
{
    if (count == 0) {
        run();
        return true;
    }
    bool inner = true;
    const bool outer =
        WithTemporaryBreak(addresses[0], [&] { inner = WithTemporaryBreaks(addresses + 1, count - 1, run); });
    return outer && inner;
}

}   // namespace

void TraceStepGo(bool single)
{
    // The flags of the last run; a map error left by a command before it
    // is not this run's.
    TraceStoppedFlag = 0;
    BreakCauseTextFlag = 0;
    MemoryMapError = 0;
    GoEngine(single ? 1 : 0);
}

void StepUntilStop()
{
    const uint16_t async = AsyncGoMode;
    StepStopFlag = 0;
    for (;;) {
        AsyncGoMode = async;
        TraceStepGo(false);
        if (async == 2) {
            AsyncGoMode = 0;   // the key waits see the stop
            return;
        }
        if (MemoryMapError) {
            MemoryMapError = 0;
            SetMessage(kMessageMapError, MessagePlain);
            return;
        }
        if (StopAskedFor() || EngineErrorWord || !CheckBreakpointHit() || StepStopFlag || CheckUserBreak())
            return;
    }
}

bool GoWithBreakAt(uint32_t address) { return GoWithBreaksAt(&address, 1); }

bool GoWithBreaksAt(const uint32_t* addresses, uint32_t count)
{
    return WithTemporaryBreaks(addresses, count, [] { StepUntilStop(); });
}

bool RunToReturnPoint(uint32_t back)
{
    const uint32_t callerSp = CurrentStackPointer();
    return WithTemporaryBreak(back, [&] {
        do
            StepUntilStop();
        while (RegisterCache.low[kRowPc] == back && CurrentStackPointer() < callerSp && !StepReportsStop() &&
               !StepStopFlag);
    });
}

uint32_t CurrentStackPointer()
{
    CmdRegister(nullptr, kCacheReload, kModeCache, kSp);
    return RegisterCache.low[kSp];
}

bool StepReportsStop() { return HitBreakpointNumber != 0 || StopAskedFor() || EngineErrorWord != 0; }
