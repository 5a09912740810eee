// MIPS instruction encodings, in one place for the disassembler and line
// assembler tables, stepping, the unwinder, the prologue reader and the
// tests: the fields of a word, the match and mask of the forms the engine
// looks for, and which instructions are calls.
#pragma once

#include <cstdint>

namespace mips {

// ---- Fields of an instruction word ----
constexpr uint32_t Opcode(uint32_t w) { return w >> 26; }
constexpr uint32_t Rs(uint32_t w) { return (w >> 21) & 31; }
constexpr uint32_t Rt(uint32_t w) { return (w >> 16) & 31; }
constexpr uint32_t Funct(uint32_t w) { return w & 0x3F; }
constexpr int32_t Imm16(uint32_t w) { return static_cast<int16_t>(w & 0xFFFF); }

// A jump reaches the 256 MB region of its delay slot.
constexpr uint32_t kJumpRegion = 0xF0000000;
constexpr uint32_t kJumpIndexMask = 0x03FFFFFF;
// The delay slot follows its branch; a call returns past it.
constexpr uint32_t kDelaySlotOffset = 4;
constexpr uint32_t kReturnOffset = 8;

constexpr uint32_t JumpTarget(uint32_t w, uint32_t address)
{
    return ((address + kDelaySlotOffset) & kJumpRegion) | ((w & kJumpIndexMask) << 2);
}
constexpr uint32_t BranchTarget(uint32_t w, uint32_t address)
{
    return address + kDelaySlotOffset + (static_cast<uint32_t>(Imm16(w)) << 2);
}

// ---- Major opcodes and SPECIAL function codes ----
constexpr uint32_t kOpSpecial = 0x00, kOpRegimm = 0x01, kOpBeq = 0x04, kOpBne = 0x05, kOpBgtz = 0x07, kOpAddiu = 0x09,
                   kOpBeql = 0x14, kOpBgtzl = 0x17, kOpDaddiu = 0x19, kOpSw = 0x2B, kOpSd = 0x3F;
constexpr uint32_t kFunctJr = 0x08, kFunctJalr = 0x09, kFunctBreak = 0x0D;

// ---- Forms: a word is of a form when its bits under mask equal match ----
struct Form {
    uint32_t match;
    uint32_t mask;
    constexpr bool Matches(uint32_t w) const { return (w & mask) == match; }
};
constexpr Form kJ{0x08000000, 0xFC000000};
constexpr Form kJal{0x0C000000, 0xFC000000};
constexpr Form kJr{0x00000008, 0xFC1FFFFF};
constexpr Form kJalr{0x00000009, 0xFC1F07FF};           // as written: rt and sa zero
constexpr Form kJalrExecuted{0x00000009, 0xFC00003F};   // every word the processor runs as JALR
constexpr Form kBltzal{0x04100000, 0xFC1F0000};
constexpr Form kBgezal{0x04110000, 0xFC1F0000};   // with rs 0 it is BAL
constexpr Form kBltzall{0x04120000, 0xFC1F0000};
constexpr Form kBgezall{0x04130000, 0xFC1F0000};
constexpr Form kRegimmLinking{0x04100000, 0xFC1C0000};   // the four above

constexpr uint32_t kJrRa = kJr.match | 31u << 21;   // jr ra

// A call: every jump and branch that links, taken or not, leaves its return
// address (kReturnOffset past it) in a register. Stepping over one runs to
// that address; the unwinder takes a word as a return address when it
// follows one.
constexpr bool IsLinkingCall(uint32_t w)
{
    return kJal.Matches(w) || kJalrExecuted.Matches(w) || kRegimmLinking.Matches(w);
}

// ---- Encoders ----
constexpr uint32_t IType(uint32_t op, unsigned rs, unsigned rt, int32_t imm)
{
    return op << 26 | rs << 21 | rt << 16 | (static_cast<uint32_t>(imm) & 0xFFFF);
}
constexpr uint32_t Jal(uint32_t target) { return kJal.match | ((target >> 2) & kJumpIndexMask); }
constexpr uint32_t Jalr(unsigned rd, unsigned rs) { return kJalr.match | rs << 21 | rd << 11; }
constexpr uint32_t RegimmBranch(Form form, unsigned rs, uint32_t address, uint32_t target)
{
    return form.match | rs << 21 | (((target - address - kDelaySlotOffset) >> 2) & 0xFFFF);
}

}   // namespace mips
