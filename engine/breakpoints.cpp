// Breakpoints before the breakpoint table exists: the command answers as a
// command that is not available, there is no list to save or reload, and no
// stop is a breakpoint's.
#include "engine/breakpoints.h"

#include "engine/handover.h"
#include "target/memory_layer.h"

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

int CheckBreakpointHit()
{
    if (MemoryMapError) {
        MemoryMapError = 0;
        SetMessage(108, MessagePlain);   // "バス／アドレス／マップエラー"
    }
    return 0;
}

int EnabledBreakpointAt(uint32_t address)
{
    return 0;
}

int EnabledBreakpointAtLine(uint32_t module, uint32_t line)
{
    return 0;
}
