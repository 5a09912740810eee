// Breakpoints at the emulator and the running-target guard.
#include "target/emu_breakpoints.h"

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "target/emulator_calls.h"
#include "target/run_control.h"

namespace {

constexpr unsigned kTargetRunningMessage = 5;   // "ﾀｰｹﾞｯﾄCPUは実行中です"

void BreakpointCall(int (*call)(const ZxeMemAddress*), uint32_t address)
{
    const ZxeMemAddress where{0, 0, address};
    // A failure leaves its code (a warning leaves 0); a success clears an
    // earlier error.
    if (EmuCheck(call(&where)) == 0)
        EngineErrorWord = 0;
}

}  // namespace

void SetEmulatorBreakpointAt(uint32_t address)
{
    BreakpointCall(ZxeBinding::SetBreakpoint, address);
}

void RemoveEmulatorBreakpointAt(uint32_t address)
{
    BreakpointCall(ZxeBinding::RemoveBreakPoint, address);
}

int RefuseWhileRunning()
{
    if (!(RunState & kRunRunning))
        return 0;
    SetMessage(kTargetRunningMessage, MessageTableRange);
    return 1;
}

void PrintUnitType()
{
    ConsolePrintf("%s\n", EmuUnitTypeText);
}

int IsBelowOneMegabyte(uint32_t address)
{
    return address < 0x100000 ? 1 : 0;
}
