// Breakpoints at the emulator and the running-target guard.
#include "target/emu_breakpoints.h"

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
#include "target/run_control.h"

namespace {

void BreakpointCall(int (*call)(const ZxeMemAddress*), uint32_t address)
{
    const ZxeMemAddress where{0, 0, address};
    // A failure leaves its code (a warning leaves 0); a success clears an
    // earlier error.
    if (EmuCheck(call(&where)) == 0)
        EngineErrorWord = 0;
}

// The sites: the user's table, the temporary breaks of the longest go to a
// line, the system-call entry, and room for more parties.
constexpr int kMaxBreakSites = 128;
struct BreakSite {
    uint32_t address;
    uint8_t owners;   // BreakOwner bits; 0: a free site
};
BreakSite BreakSites[kMaxBreakSites];

BreakSite* FindSite(uint32_t address)
{
    for (BreakSite& site : BreakSites)
        if (site.owners && site.address == address)
            return &site;
    return nullptr;
}

}   // namespace

void HoldEmulatorBreak(uint32_t address, BreakOwner owner)
{
    const auto bit = static_cast<uint8_t>(owner);
    EngineErrorWord = 0;
    if (BreakSite* site = FindSite(address)) {
        site->owners |= bit;
        return;
    }
    BreakSite* vacant = nullptr;
    for (BreakSite& site : BreakSites)
        if (!site.owners) {
            vacant = &site;
            break;
        }
    if (!vacant) {
        EmuCheck(ZXE_ERR_BREAK_FULL);
        return;
    }
    SetEmulatorBreakpointAt(address);
    if (EngineErrorWord == 0)
        *vacant = {address, bit};
}

void ForgetEmulatorBreaks()
{
    for (BreakSite& site : BreakSites)
        site.owners = 0;
}

void ReleaseEmulatorBreak(uint32_t address, BreakOwner owner)
{
    BreakSite* site = FindSite(address);
    if (!site)
        return;
    site->owners &= static_cast<uint8_t>(~static_cast<uint8_t>(owner));
    if (site->owners)
        return;
    const uint16_t error = EngineErrorWord;
    RemoveEmulatorBreakpointAt(address);
    EngineErrorWord = error;
}

void SetEmulatorBreakpointAt(uint32_t address) { BreakpointCall(ZxeBinding::SetBreakpoint, address); }

void RemoveEmulatorBreakpointAt(uint32_t address) { BreakpointCall(ZxeBinding::RemoveBreakPoint, address); }

int RefuseWhileRunning()
{
    if (!(RunState & kRunRunning))
        return 0;
    SetMessage(kStatusTargetRunning, MessageTableRange);
    return 1;
}

void PrintUnitType() { ConsolePrintf("%s\n", EmuUnitTypeText); }
