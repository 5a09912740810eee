// The call-frame information of the loaded program (.debug_frame): for a
// code address, how the frame there finds its caller's stack pointer (the
// CFA, a register plus an offset) and where it keeps the caller's general
// registers and return address. The back-trace unwinds by it wherever the
// program has a description for the pc.
#pragma once

#include <cstdint>

constexpr unsigned kFrameGeneralRegisters = 32;

// Where a frame keeps one of its caller's registers.
enum class FrameRuleKind : uint8_t {
    Unchanged,    // the register holds the caller's value
    Saved,        // in memory at CFA + offset
    InRegister,   // in the general register `value`
    Undefined,    // lost: the caller's value cannot be found
};

struct FrameRule {
    FrameRuleKind kind;
    int32_t value;   // offset from the CFA, or register number
};

// The rules in force at one address.
struct FrameRow {
    unsigned cfaRegister;
    int32_t cfaOffset;
    unsigned returnColumn;   // the register whose rule gives the return address
    FrameRule rules[kFrameGeneralRegisters];
};

// Reads the .debug_frame section of the program being loaded (its span in
// the ELF section directory) in place of the descriptions of an earlier
// program. A section that is malformed is left out whole, a description
// whose common entry the reader does not take is left out: their frames are
// unwound by their prologues.
void ReadFrameDescriptions();
// The program's descriptions are gone (a new program, an emptied store).
void ForgetFrameDescriptions();
// The row of the description that covers pc: false where none does or its
// instructions cannot be followed up to pc.
bool FrameRowAt(uint32_t pc, FrameRow* row);
