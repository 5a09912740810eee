// Shared between the breakpoint files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/breakpoints.h"

// The index of the entry at the address, -1 none.
int FindBreakpointEntry(uint32_t address);
// Closes the gap of entry index; an enabled entry leaves the emulator.
void RemoveBreakpointEntry(int index);
void InsertBreakpointEntry(int index, const SoftwareBreakpoint& entry);
// Appends an enabled breakpoint (replacing one at the address); false
// after a refusal, shown, with the table as it was.
bool AddBreakpoint(uint32_t address, uint16_t pass, const char* command);
bool DeleteBreakpoint(uint32_t address);
// The entry's hold on its emulator break: taken (EngineErrorWord as the
// emulator left it), let go (EngineErrorWord kept; the break stays while
// another owner holds it).
void SetEntryAtEmulator(const SoftwareBreakpoint& entry);
void RemoveEntryFromEmulator(const SoftwareBreakpoint& entry);
// In the task: asks the interface to update the break window, and yields.
void RequestBreakWindowUpdate(uintptr_t argument);

// The location of an entry as the breakpoint text writes it, and its short
// form of the listings ("file:line", else the address).
void BreakpointLocationText(const SoftwareBreakpoint& entry, char* buffer, std::size_t size);
void BreakpointShortLocation(const SoftwareBreakpoint& entry, char* buffer, std::size_t size);
// The name of the global symbol exactly at the address ('_' dropped unless
// names are kept plain), empty when none.
void ExactSymbolName(uint32_t address, char* buffer, std::size_t size);
// The entry's command text, empty when none.
void BreakpointCommandText(const SoftwareBreakpoint& entry, char* buffer, std::size_t size);
