// The emulator's CPU settings that the user edits with a command line or a
// dialog: the four hardware break channels (BH), the CPU environment (ENV)
// and the emulation ROM entries (ROM), each a handler in the CPU commands'
// form (registers.h); the trace-setting handlers, which accept everything
// and do nothing on this target; and the direct port accessors.
#pragma once

#include <cstdint>

#include "target/registers.h"

// ---- Hardware breaks ----
// Mode 6: argument kHwBreakDisable clears one channel (id 0..3) or all (id
// kAllRows) and writes the record; any other argument does nothing.
// Mode 7: argument kHwBreakDisable answers whether the channel (or, with
// kAllRows, any channel) is set, 0 before the record was ever read; any
// other argument (kHwBreakToggle) answers 0.
constexpr intptr_t kHwBreakDisable = 2, kHwBreakToggle = 4;
constexpr int kHwBreakChannels = 4;
// Lines of the break window after the software breakpoints': the heading
// and one per channel.
constexpr uint32_t kHwBreakListLines = 1 + kHwBreakChannels;
int CmdHwBreak(void* context, int id, int mode, intptr_t argument);

// ---- CPU environment and emulation ROM ----
int CmdCpuEnvironment(void* context, int id, int mode, intptr_t argument);
int CmdEmulationRom(void* context, int id, int mode, intptr_t argument);
// At target initialisation: forgets what the handlers read from the
// emulator, runs the FPU load hook and reads the ROM probe information.
void LoadRomProbeInfo();

// ---- Trace settings: EV and TRC, and the history window's menus ----
int CmdTraceEvent(void* context, int id, int mode, intptr_t argument);
int CmdTraceMode(void* context, int id, int mode, intptr_t argument);

// ---- Commands at the parse cursor ----
void CmdBhCommand();
void CmdEnvCommand();
void CmdRomCommand();

// ---- Direct port access: no memory map, flash buffer or read cache; each
// call checked with EmuCheck (EngineErrorWord tells a failure). Values in
// host order; the eight-byte forms move the bytes of a host u64.
uint8_t PortReadByte(uint32_t address);
uint16_t PortReadHalf(uint32_t address);
uint32_t PortReadWord(uint32_t address);
void PortReadDword(uint32_t address, uint8_t buffer[8]);
void PortWriteByte(uint32_t address, uint8_t value);
void PortWriteHalf(uint32_t address, uint16_t value);
void PortWriteWord(uint32_t address, uint32_t value);
void PortWriteDword(uint32_t address, uint8_t buffer[8]);
