// The break window's operations on its lines: the software breakpoints'
// lines toggle or delete one, the hardware channels' lines (after their
// header line) toggle or delete a channel, and the delete of everything.
#include "engine/code_events.h"

#include "engine/breakpoints_internal.h"
#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/task.h"
#include "target/emu_breakpoints.h"
#include "target/cpu_settings.h"

namespace {

constexpr uint16_t kToggle = 0x0000, kUpdateOnly = 0x2000, kDelete = 0x4000, kDeleteAll = 0x8000;

// An emulator failure turns the flag back.
void ToggleEntry(SoftwareBreakpoint& entry)
{
    entry.flags ^= kBreakEnabled;
    EngineErrorWord = 0;
    if (entry.flags & kBreakEnabled)
        SetEntryAtEmulator(entry);
    else
        RemoveEntryFromEmulator(entry);
    if (EngineErrorWord || PendingErrorCode)
        entry.flags ^= kBreakEnabled;
}

void Operate(uint16_t operation, uint32_t line)
{
    const uint32_t count = SoftwareBreakpointTable.count;
    if (operation == kDeleteAll) {
        while (SoftwareBreakpointTable.count)
            RemoveBreakpointEntry(SoftwareBreakpointTable.count - 1);
        CmdHwBreak(nullptr, kAllRows, kModeChange, kHwBreakDisable);
    } else if (line >= 1 && line - 1 < count) {
        if (operation == kToggle)
            ToggleEntry(SoftwareBreakpointTable.entries[line - 1]);
        else if (operation == kDelete)
            RemoveBreakpointEntry(static_cast<int>(line - 1));
    } else if (line >= count + 2 && (operation == kToggle || operation == kDelete)) {
        CmdHwBreak(nullptr, static_cast<int>(line - count - 2), kModeChange,
                   operation == kDelete ? kHwBreakDisable : kHwBreakToggle);
    }
}

}   // namespace

void BreakWindowOperation(uintptr_t word)
{
    const uint16_t operation = static_cast<uint16_t>(word & 0xF000);
    const uint32_t line = static_cast<uint32_t>(word & 0xFF);
    if (operation != kUpdateOnly) {
        // Emulator errors become pending codes, shown as status messages.
        const uint16_t inTask = EngineInTaskFlag;
        EngineInTaskFlag = 0;
        GuardedRegion([&] { Operate(operation, line); });
        EngineInTaskFlag = inTask;
        if (PendingErrorCode) {
            SetMessage(PendingErrorCode - 1u, 0);
            PendingErrorCode = 0;
        }
    }
    RequestBreakWindowUpdate(operation == kUpdateOnly ? line : 0);
    RefreshCodePane();
}
