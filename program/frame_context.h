// The frame whose local variables the scope lookups read: found by the
// back-trace, which sets its pc, frame base and registers.
#pragma once

#include <cstdint>

// The o32 calling convention's argument registers: r4 to r7, one word each.
constexpr uint32_t kFirstArgumentRegister = 4;
constexpr uint32_t kArgumentRegisters = 4;

struct FrameContextState {
    uint32_t frameBase;        // base of frame-relative variables
    bool frameBaseUnknown;     // the function's frame base list gives none at pc
    uint32_t registers[32];    // the frame's general registers
    uint16_t entryMode;        // the frame's pc is its function's first instruction
    uint16_t parameterCount;   // from the function's type, in entry mode
    bool resultPointer;        // r4 holds where the function's structure result goes
    uint32_t pc;               // where the frame executes: its locations lists' key
    // Number + 1 of the function's body scope, whose parameters entry mode
    // places: the innermost scope at the entry may be an inlined call that
    // the function begins with.
    uint32_t functionScope;
};
extern FrameContextState FrameContext;

// The innermost scope at the pc of the frame whose function contains
// address, 0 when there is none; sets the frame context.
uint32_t FindCallerFrame(uint32_t address);

// At a function's first instruction the caller's four argument words on
// the stack, the home its prologue may give r4 to r7, hold nothing yet: the
// registers are those words. True when address lies there, with the
// register and the shift of the byte in it.
bool ArgumentRegisterAt(uint32_t address, uint32_t* reg, uint32_t* shift);
// Whether a byte of the `size` (up to 8) at address lies there.
bool TouchesArgumentRegisters(uint32_t address, uint32_t size);
