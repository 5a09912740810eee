// Breakpoints before the breakpoint table exists: the command answers as a
// command that is not available, and there is no list to save or reload.
#include "engine/breakpoints.h"

#include "engine/handover.h"

void CmdBreakpoint()
{
    ShowError(34);
}

// With no breakpoint table there is nothing to enable, disable or clear.
void CmdBreakControl()
{
}

char* SaveBreakpointText(int quiet)
{
    return nullptr;
}

void ReloadSavedBreakpoints(const char* text)
{
}

int SetBreakpointAt(uint32_t address)
{
    ShowError(34);
    return 0;
}

int ClearBreakpointAt(uint32_t address)
{
    ShowError(34);
    return 0;
}
