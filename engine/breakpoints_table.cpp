// The breakpoint table: adding, deleting and looking up entries, and the
// emulator's copy of the enabled ones.
#include "engine/breakpoints.h"
#include "engine/breakpoints_internal.h"

#include <cstring>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "program/modules.h"
#include "resources/message_ids.h"
#include "target/emu_breakpoints.h"
#include "target/run_control.h"

// Entries keep the order they were added in, and only the first count are valid. The numbers the
// user sees and the functions return are the index plus one, so 0 can mean none.
SoftwareBreakpointList SoftwareBreakpointTable;

namespace {

// The module number of the source line that starts at the address.
uint16_t ModuleOfLine(uint32_t address, uint32_t* line)
{
    // *line is written only when the module is found. The module is then looked up by LineFileName
    // after the line search, and a record is matched by pointer.
    uint32_t found = 0;
    if (!FindLineByAddress(address, &found))
        return kNoSourceFile;
    const SourceModule* module = FindModule(LineFileName, 0);
    // The bound n < kNoSourceFile keeps every returned number below the no-file marker and inside
    // uint16_t.
    for (uint32_t n = 0; module && n < ModuleCount() && n < kNoSourceFile; ++n)
        if (GetModuleRecord(n) == module) {
            *line = found;
            return static_cast<uint16_t>(n);
        }
    return kNoSourceFile;
}

}   // namespace

void SetEntryAtEmulator(const SoftwareBreakpoint& entry) { HoldEmulatorBreak(entry.address, BreakOwner::kUser); }

void RemoveEntryFromEmulator(const SoftwareBreakpoint& entry)
{
    ReleaseEmulatorBreak(entry.address, BreakOwner::kUser);
}

// Returns the first entry with exactly this address, without the address mask that the stop check
// uses.
int FindBreakpointEntry(uint32_t address)
{
    for (uint16_t i = 0; i < SoftwareBreakpointTable.count; ++i)
        if (SoftwareBreakpointTable.entries[i].address == address)
            return i;
    return -1;
}

// The index must be valid. An enabled entry gives up its emulator break before the shift
// overwrites it. Example: with count 5 and index 1, entries 2..4 move down one slot and the count
// becomes 4.
void RemoveBreakpointEntry(int index)
{
    SoftwareBreakpoint* entries = SoftwareBreakpointTable.entries;
    if (entries[index].flags & kBreakEnabled)
        RemoveEntryFromEmulator(entries[index]);
    std::memmove(&entries[index], &entries[index + 1], (SoftwareBreakpointTable.count - index - 1) * sizeof entries[0]);
    --SoftwareBreakpointTable.count;
}

void InsertBreakpointEntry(int index, const SoftwareBreakpoint& entry)
{
    SoftwareBreakpoint* entries = SoftwareBreakpointTable.entries;
    // Moves count - index entries up one slot. The caller must leave room; here that is only the
    // restore after a removal.
    std::memmove(&entries[index + 1], &entries[index], (SoftwareBreakpointTable.count - index) * sizeof entries[0]);
    entries[index] = entry;
    ++SoftwareBreakpointTable.count;
}

bool AddBreakpoint(uint32_t address, uint16_t pass, const char* command)
{
    // A breakpoint at the address is replaced; it comes back when the new
    // one cannot be set.
    SoftwareBreakpoint old{};
    const int oldIndex = FindBreakpointEntry(address);
    if (oldIndex >= 0) {
        old = SoftwareBreakpointTable.entries[oldIndex];
        RemoveBreakpointEntry(oldIndex);
    }
    // Restoring puts the old entry back at its old index, so the other entries keep their numbers.
    auto restore = [&] {
        if (oldIndex < 0)
            return;
        InsertBreakpointEntry(oldIndex, old);
        if (old.flags & kBreakEnabled) {
            const SavedErrorWord error;
            SetEntryAtEmulator(old);
        }
    };
    // A replacement never hits this check, because the removal has just freed a slot. A refusal
    // here has nothing to restore.
    if (SoftwareBreakpointTable.count >= kMaxBreakpoints) {
        ShowError(kMessageBreakTableFull);
        return false;
    }
    SoftwareBreakpoint entry{};
    entry.address = address;
    entry.flags = kBreakEnabled;
    entry.pass = pass;
    // Leading blanks are dropped. The text is stored with its terminator, and 0 means the pool
    // refused it.
    if (command) {
        while (*command == ' ' || *command == '\t')
            ++command;
        entry.command = NamePoolStoreText(static_cast<uint32_t>(std::strlen(command) + 1), command);
        if (entry.command == 0)
            ShowError(kMessageStoreFull);   // the breakpoint is kept without its command
    }
    // The entry is set at the emulator before it joins the table, so a refused break leaves the
    // table unchanged apart from the restored old entry.
    SetEntryAtEmulator(entry);
    if (EngineErrorWord) {
        restore();
        return false;
    }
    // file and line come from the source line that starts exactly at the address. The line index
    // is filled only in source display, where the code pane needs it.
    entry.file = ModuleOfLine(address, &entry.line);
    uint32_t lineAddress;
    if (entry.file != kNoSourceFile && CodeDisplayMode == kDisplaySource &&
        FindAddressOfLine(LineFileName, entry.line, &lineAddress) > 0)
        entry.lineIndex = FoundLineEntryIndex;
    // A new or replacing entry always goes at the end. Example: a BP at entry 2's address in a
    // three-entry table makes the new one entry 3.
    SoftwareBreakpointTable.entries[SoftwareBreakpointTable.count++] = entry;
    return true;
}

bool DeleteBreakpoint(uint32_t address)
{
    const int index = FindBreakpointEntry(address);
    if (index < 0)
        return false;
    RemoveBreakpointEntry(index);
    return true;
}

// Removing from the end needs no shifting. The hit and pending-command numbers are cleared because
// they would point into the emptied table.
void DropAllBreakpoints()
{
    while (SoftwareBreakpointTable.count > 0)
        RemoveBreakpointEntry(SoftwareBreakpointTable.count - 1);
    HitBreakpointNumber = 0;
    PendingBreakpointCommand = 0;
    RefreshCodePane();
    RequestBreakWindowUpdate(0);
}

// Sets a breakpoint with pass 1 and no command; returns 1 when it was set and 0 otherwise.
int SetBreakpointAt(uint32_t address) { return AddBreakpoint(address, 1, nullptr) ? 1 : 0; }

int ClearBreakpointAt(uint32_t address) { return DeleteBreakpoint(address) ? 1 : 0; }

// The inverse of RemoveAllBreakpointsAtEmulator. The pair brackets flag changes, so the emulator
// holds exactly the enabled entries.
void SetAllBreakpointsAtEmulator()
{
    for (uint16_t i = 0; i < SoftwareBreakpointTable.count; ++i)
        if (SoftwareBreakpointTable.entries[i].flags & kBreakEnabled)
            SetEntryAtEmulator(SoftwareBreakpointTable.entries[i]);
}

void RemoveAllBreakpointsAtEmulator()
{
    for (uint16_t i = 0; i < SoftwareBreakpointTable.count; ++i)
        if (SoftwareBreakpointTable.entries[i].flags & kBreakEnabled)
            RemoveEntryFromEmulator(SoftwareBreakpointTable.entries[i]);
}

// Returns the entry number, or 0 when there is no entry or it is disabled.
int EnabledBreakpointAt(uint32_t address)
{
    const int index = FindBreakpointEntry(address);
    if (index < 0 || !(SoftwareBreakpointTable.entries[index].flags & kBreakEnabled))
        return 0;
    return index + 1;
}

// Matches the module and line recorded when the entry was added, not the address.
int EnabledBreakpointAtLine(uint32_t module, uint32_t line)
{
    for (uint16_t i = 0; i < SoftwareBreakpointTable.count; ++i) {
        const SoftwareBreakpoint& e = SoftwareBreakpointTable.entries[i];
        if ((e.flags & kBreakEnabled) && e.file == module && e.line == line)
            return i + 1;
    }
    return 0;
}
