// Shared between the execution commands' own files.
#pragma once

#include <cstdint>

#include "engine/breakpoints.h"
#include "engine/interpreter.h"
#include "engine/task.h"
#include "target/emu_breakpoints.h"
#include "target/system_call.h"

// Runs `run` with a temporary emulator break at address, held beside any
// other owner's break there. False when the break could not be set (run is
// not called).
template <class Run> bool WithTemporaryBreak(uint32_t address, Run&& run)
{
    HoldEmulatorBreak(address, BreakOwner::kTemporary);
    if (EngineErrorWord)
        return false;
    try {
        run();
    } catch (const EngineAbort&) {
        ReleaseEmulatorBreak(address, BreakOwner::kTemporary);
        throw;
    }
    ReleaseEmulatorBreak(address, BreakOwner::kTemporary);
    return true;
}

// Runs to a return point with a temporary break there. A stop at it counts
// only once the stack is back at the level it has now, so that the return
// of an inner recursive call runs on. False when the break could not be set.
bool RunToReturnPoint(uint32_t back);
// The stack pointer, fresh from the target (a source-line step reloads
// only the PC).
uint32_t CurrentStackPointer();
// The stop has been reported or asked for: a breakpoint hit, Esc, an exit
// request, or a start that failed.
bool StepReportsStop();
