// The system-call service before the host file service exists: SYSC knows
// only OFF, which removes the entry's emulator breakpoint and switches the
// service off; the program load calls it so.
#include "target/system_call.h"

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "target/emu_breakpoints.h"

uint32_t SystemCallEntry = 0;

void CmdSystemCall()
{
    SkipBlanksAtCursor();
    if (MatchKeyword("OFF") != 0) {
        ShowError(34);
        return;
    }
    if (SystemCallEntry != 0)
        RemoveEmulatorBreakpointAt(SystemCallEntry);
    SystemCallEntry = 0;
}
