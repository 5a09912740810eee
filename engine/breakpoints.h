// Software breakpoints: the BP command, the saved breakpoint text.
#pragma once

#include <cstdint>

void CmdBreakpoint();                 // BP at the parse cursor
void CmdBreakControl();               // BE BD BS BL BC at the parse cursor
// Writes the breakpoint list as text; returns it (null when there is none).
char* SaveBreakpointText(int quiet);
void ReloadSavedBreakpoints(const char* text);
int SetBreakpointAt(uint32_t address);
int ClearBreakpointAt(uint32_t address);
