// Abort points: AbortToMain throws the engine's abort, which the prompt loop
// or the innermost guarded region catches. Guarded regions are counted per
// stack, so a region left open by the suspended task does not guard engine
// code that the interface runs on its own stack.
#include "engine/task.h"

#include <cstdio>
#include <cstdlib>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/textscreen.h"
#include "target/run_control.h"

namespace {

unsigned TaskRegionDepth = 0;   // regions open on the engine stack
unsigned GuiRegionDepth = 0;    // regions open on the interface's stack

unsigned& CurrentRegionDepth()
{
    bool onTaskStack = EngineInTaskFlag || ForcedStackSwitchFlag;
    return onTaskStack ? TaskRegionDepth : GuiRegionDepth;
}

// Engine code ran on the interface's stack without a guarded region: there
// is no point to resume, so the engine ends here.
[[noreturn]] void EndEngineWithoutAbortPoint()
{
    std::fputs("engine aborted outside the task without a guarded region\n", stderr);
    std::abort();
}

}   // namespace

void PushAbortPoint() { ++CurrentRegionDepth(); }

uint32_t PopAbortPoint()
{
    unsigned& depth = CurrentRegionDepth();
    if (depth > 0)
        --depth;
    return 0;
}

uint32_t IsAbortPointSaved() { return CurrentRegionDepth() > 0 ? 1 : 0; }

void AbortToMain()
{
    uint32_t runState = RunState;
    uint32_t mainLoopReached = MainLoopReachedFlag;
    if (!EngineInTaskFlag) {
        if (!IsAbortPointSaved()) {
            ShowErrorBox(0, "ABORT(RETMAIN1)");
            EndEngineWithoutAbortPoint();
        }
        throw EngineAbort{};
    }
    if (runState != 2) {
        CodeCursorModeFlag = 0;   // keys edit the command line again
        ResetRegion();
    }
    if (!mainLoopReached)
        ShowErrorBox(0, "ABORT(RETMAIN0)");
    throw EngineAbort{};
}

void RunForcedStackSwitch(void (*work)(void*), void* argument)
{
    EngineInTaskFlag = 0;
    ForcedStackSwitchFlag = 1;
    GuardedRegion([&] {
        if (!PendingErrorCode)
            work(argument);
    });
    EngineInTaskFlag = 1;
    ForcedStackSwitchFlag = 0;
    if (PendingErrorCode) {
        SetMessage(PendingErrorCode - 1u, 0);
        PendingErrorCode = 0;
    }
}
