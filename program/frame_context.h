// The frame whose local variables the scope lookups read: found by the
// back-trace, which sets the frame base and the frame's registers.
#pragma once

#include <cstdint>

struct FrameContextState {
    uint32_t frameBase;        // base of frame-relative variables
    uint32_t registers[32];    // the frame's general registers
    uint16_t entryMode;        // the frame's pc is its function's first instruction
    uint16_t parameterCount;   // from the function's type, in entry mode
    // Where entry mode placed the last parameter found: register r4 to r7,
    // or 0 with its offset from the frame base.
    uint16_t parameterRegister;
    uint32_t parameterOffset;
};
extern FrameContextState FrameContext;

// The innermost scope at the pc of the frame whose function contains
// address, 0 when there is none; sets the frame context.
uint32_t FindCallerFrame(uint32_t address);

// The unwinder: starts at the current PC and SP.
void UnwindInit();
// One frame; 0 when its function is unknown. Mode 3 prints a new line and
// the frame text at a function's entry only.
uint16_t UnwindOneFrame(uint16_t mode);
// One silent unwind from the current PC: argument words + 1, or 0.
uint16_t UnwindToCaller();
// The unwinder's pc: after UnwindToCaller, the caller's return address.
uint32_t GetUnwindPc();
