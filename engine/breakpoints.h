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
// After a stop: 1 when a breakpoint's pass count lets the target run on, 0
// when the stop stands (HitBreakpointNumber names the breakpoint hit). A
// memory-map error of the run is reported first.
int CheckBreakpointHit();
// The number of the enabled breakpoint at an address, or on a line of a
// source module; 0 none.
int EnabledBreakpointAt(uint32_t address);
int EnabledBreakpointAtLine(uint32_t module, uint32_t line);
