// Execution breakpoints at the emulator, the guard of commands that need a
// stopped target, masked values, and the unit-type line.
#pragma once

#include <cstddef>
#include <cstdint>

// Each leaves its EmuCheck result in EngineErrorWord (0 on success).
void SetEmulatorBreakpointAt(uint32_t address);
void RemoveEmulatorBreakpointAt(uint32_t address);

// While the target runs: "ﾀｰｹﾞｯﾄCPUは実行中です" in the status bar and 1.
int RefuseWhileRunning();

// A value at the parse cursor with its mask: '@' binary digits, else
// (ParseMask32) hexadecimal digits; an 'X' digit does not matter.
uint32_t ParseMask16(uint32_t* mask);
uint32_t ParseMask32(uint32_t* mask);
// n hexadecimal digits with 'X' for ignored nibbles, or '@' and binary
// digits when a nibble is partly masked.
void FormatMaskedValue(char* buffer, std::size_t size, uint32_t value, uint32_t mask, int digits);

void PrintUnitType();
int IsBelowOneMegabyte(uint32_t address);

// Commands at the parse cursor.
void CmdMap();
void CmdPassThrough();   // "&" [text]
void CmdNc();
void CmdNrom();
void CmdNromd();
void CmdNsbp();
void CmdNsbpd();
void CmdPath();
void CmdRtc();
void CmdTrc();   // TRC and EV: accepted while the trace function is on
void CmdEv();
