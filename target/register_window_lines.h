// The register window's lines: the window shows no text of its own; it asks
// here for its line count, the text of each line and hands its actions back.
// The sections below the general registers follow RegisterWindowFlags.
#pragma once

#include <cstdint>

#include "target/registers.h"

// RegisterWindowFlags bits beyond those of registers.h.
constexpr uint16_t kRegisterFlagDecimal = 0x1, kRegisterFlagMemory = 0x2, kRegisterFlagSymbol = 0x4,
                   kRegisterFlagCp0 = 0x100, kRegisterFlagTlb = 0x400;

constexpr int kRegWinGeneralLines = 35;   // R0..R31, PC, HI, LO
constexpr uint16_t kRegWinNoSection = 0xFFFF;
// The first line (a blank one) of each further section, set by RegWinLayout.
extern uint16_t RegWinCp0Start, RegWinTlbStart, RegWinFpuStart;

// Window actions on a general register line beyond the dialog (0).
constexpr int kRegWinChange = 0, kRegWinZero = kCacheClear, kRegWinIncrement = kCacheIncrement,
              kRegWinDecrement = kCacheDecrement;

// The line count for the current flags; sets the section starts.
int RegWinLayout();
// The text of a line into buffer (kCaptureBufferSize bytes, NUL-terminated).
void RegWinFormatLine(char* buffer, int line);
// Applies an action to the line's register: non-zero when it was applied,
// 0 when the line has no register for it or the register layer refused.
int RegWinLineAction(void* context, int action, int line);
