// Software breakpoints: the table of up to 15 execution breakpoints, the
// BP, BE, BD, BC, BS and BL commands, the saved breakpoint text, the check
// after every stop and the rows of the break window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program/name_pool.h"

constexpr uint16_t kMaxBreakpoints = 15;
constexpr uint16_t kNoSourceFile = 0xFFFF;
constexpr uint8_t kBreakDisabled = 0, kBreakEnabled = 1, kBreakToClear = 2;

struct SoftwareBreakpoint {
    uint32_t address;
    uint16_t file;        // module number of the address's line, kNoSourceFile none
    uint32_t line;        // whole: a unit may have more lines than 16 bits number
    uint16_t pass;        // a hit with pass below 2 stops, else it counts down
    uint8_t flags;        // kBreakEnabled, kBreakDisabled; kBreakToClear during BC
    NameHandle command;   // attached command text, 0 none
    uint32_t lineIndex;   // line-table position of the line, when the pane shows source
};

struct SoftwareBreakpointList {
    uint16_t count;   // entries kept packed in order of creation
    SoftwareBreakpoint entries[kMaxBreakpoints];
};
extern SoftwareBreakpointList SoftwareBreakpointTable;

// The longest breakpoint text BS writes. The text itself is the one saved
// text of the handover (SavedBreakpointText): BS, BL, the load's quiet save
// and the project file all use it, and it outlives the store reset of a load.
constexpr std::size_t kSavedBreakpointTextSize = 8192;

void CmdBreakpoint();     // BP [address[,pass][,command]]
void CmdBreakControl();   // B? * | B? n[,n...] with E, D, C; BS; BL
// Writes the breakpoint text as the saved text (quiet: no messages);
// returns it, null when there is no breakpoint or the text does not fit
// (the saved text then stays as it was).
char* SaveBreakpointText(int quiet);
// Replaces the saved text by a copy of the text; false when no memory is
// left (AllocMem has reported it; the old text stays).
bool StoreSavedBreakpointText(const char* text);
// BL on a text: each line as a BP, 'D' lines disabled again.
void ReloadSavedBreakpoints(const char* text);
// The same quietly, into an emptied table: the locations of the lines that
// set no breakpoint, joined by ", ", into notSet (size bytes).
void ResetBreakpointsFromText(const char* text, char* notSet, std::size_t size);
// A breakpoint at the address with pass count 1 / the one there removed
// (the plug-in's and the code window's requests); 1 done.
int SetBreakpointAt(uint32_t address);
int ClearBreakpointAt(uint32_t address);
// Every entry leaves the table and the emulator; the code pane's marks and
// the break window are brought up to date.
void DropAllBreakpoints();

// After a stop: 1 when a breakpoint's pass count lets the target run on, 0
// when the stop stands (HitBreakpointNumber names the breakpoint hit). A
// stop of a go counted down is run on from here at once, so for a go the
// answer is always 0. A memory-map error of the run is reported first.
int CheckBreakpointHit();
// The command text of the breakpoint pending in PendingBreakpointCommand
// into InputLine, echoed; clears the number. 1 with a line to run.
int TakeBreakpointCommand();

// The number of the enabled breakpoint at an address, or on a line of a
// source module; 0 none.
int EnabledBreakpointAt(uint32_t address);
int EnabledBreakpointAtLine(uint32_t module, uint32_t line);

// Every enabled entry set in / removed from the emulator, in table order;
// the system-call entry's own break is left in place.
void SetAllBreakpointsAtEmulator();
void RemoveAllBreakpointsAtEmulator();

// The break window: row 0 the header, rows 1..count the entries.
void FormatBreakListRow(uint32_t row, char* buffer, std::size_t size);
uint32_t CountBreakListRows();
void ListBreakpoints();
