// The frame whose local variables the scope lookups read: found by the
// back-trace, which sets its pc, frame base and registers.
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
    uint32_t pc;   // where the frame executes: its locations lists' key
    // Number + 1 of the function's body scope, whose parameters entry mode
    // places: the innermost scope at the entry may be an inlined call that
    // the function begins with.
    uint32_t functionScope;
};
extern FrameContextState FrameContext;

// The innermost scope at the pc of the frame whose function contains
// address, 0 when there is none; sets the frame context.
uint32_t FindCallerFrame(uint32_t address);
