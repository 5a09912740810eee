// Execution breakpoints at the emulator, the guard of commands that need a
// stopped target, masked values, and the unit-type line.
#pragma once

#include <cstddef>
#include <cstdint>

// The emulator's own calls; each leaves its EmuCheck result in
// EngineErrorWord (0 on success). The debugger's parties hold their breaks
// through the site table below, so that one party's removal cannot take
// another's break away.
void SetEmulatorBreakpointAt(uint32_t address);
void RemoveEmulatorBreakpointAt(uint32_t address);

// The parties that hold an emulator break. One address is one site with the
// bits of its owners: the emulator's break is set when the first owner
// comes and removed when the last one leaves.
enum class BreakOwner : uint8_t {
    kUser = 1u << 0,         // an enabled breakpoint of the breakpoint table
    kTemporary = 1u << 1,    // a run's own stop: G to an address, a step's return point
    kSystemCall = 1u << 2,   // the system-call service's entry
};
// The owner holds the break at the address. EngineErrorWord is 0 when it
// holds it, else the emulator's code (the site is then not taken).
void HoldEmulatorBreak(uint32_t address, BreakOwner owner);
// The owner lets go of the break; the emulator's break goes with the last
// owner. EngineErrorWord stays as it was.
void ReleaseEmulatorBreak(uint32_t address, BreakOwner owner);
// A newly opened emulator holds no break: every site is free again.
void ForgetEmulatorBreaks();

// While the target runs: the target-running status in the status bar and 1.
int RefuseWhileRunning();

// A value at the parse cursor with its mask: '@' binary digits, else
// (ParseMask32) hexadecimal digits; an 'X' digit does not matter.
uint32_t ParseMask16(uint32_t* mask);
uint32_t ParseMask32(uint32_t* mask);
// n hexadecimal digits with 'X' for ignored nibbles, or '@' and binary
// digits when a nibble is partly masked.
void FormatMaskedValue(char* buffer, std::size_t size, uint32_t value, uint32_t mask, int digits);

void PrintUnitType();

// Commands at the parse cursor.
void CmdMap();
void CmdPassThrough();   // "&" [text]
void CmdNc();
void CmdNrom();
void CmdNromd();
void CmdNsbp();
void CmdNsbpd();
void CmdPath();
void CmdTrc();   // TRC and EV: accepted while the trace function is on
void CmdEv();
