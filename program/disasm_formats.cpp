// The operand patterns (how the operands are written) and the formats (which
// fields of the word they come from), shared by the disassembler and the
// line assembler.
#include "program/disasm.h"

namespace {

// One-letter token names, so that each pattern row reads like its comment: R register, E
// expression, C comma, O and X parentheses, B and K brackets.
constexpr uint8_t R = kTokenRegister, E = kTokenExpression, C = kTokenComma, O = kTokenOpen, X = kTokenClose,
                  B = kTokenOpenBracket, K = kTokenCloseBracket;

// The default width of 5 fits a register field; the few 3- and 4-bit fields give their width.
constexpr MipsOperandField Bits(uint8_t shift, uint8_t width = 5) { return {kFieldBits, shift, width}; }
constexpr MipsOperandField kImm16 = {kFieldImm16, 0, 16};
// The same 16 bits as kImm16; FieldValue turns them into the target address.
constexpr MipsOperandField kBranch = {kFieldBranch, 0, 16};
// At 26 bits, the widest field in the formats.
constexpr MipsOperandField kJump = {kFieldJump, 0, 26};

}   // namespace

// Each row is kPatternTokens bytes, and unwritten bytes are 0, which is kTokenEnd. FormatOperands
// also stops after kPatternTokens tokens. The R and E tokens take the operands of the row's format
// in order. Format 14 against pattern 7 would write bits 16-20 as the register, the immediate as
// e, and bits 21-25 inside the parentheses. Pattern 0 begins with kTokenNoOperands, so its R is
// never read.
const uint8_t MipsOperandPatterns[kOperandPatterns][kPatternTokens] = {
    {kTokenNoOperands, R},      // 0: none
    {E},                        // 1: e
    {R},                        // 2: r
    {R, C, R},                  // 3: r,r
    {R, C, R, C, R},            // 4: r,r,r
    {R, C, E},                  // 5: r,e
    {R, C, R, C, E},            // 6: r,r,e
    {R, C, E, O, R, X},         // 7: r,e(r)
    {E, C, E, O, R, X},         // 8: e,e(r)
    {E, C, E},                  // 9: e,e
    {E, C, R, C, R},            // 10: e,r,r
    {R, C, R, O, R, X},         // 11: r,r(r)
    {R, C, R, C, R, C, R},      // 12: r,r,r,r
    {E, C, R, O, R, X},         // 13: e,r(r)
    {R, C, R, C, R, B, E, K},   // 14: r,r,r[e]
    {R, C, R, C, R, C, E},      // 15: r,r,r,e
    {R, C, R, B, E, K},         // 16: r,r[e]
};

// Indexed by a row's format. Fields left out are zero, that is kFieldNone, which ends the list for
// DecodeInstruction. Fields are listed in the order the pattern writes them, not in bit order:
// format 6 yields bits 11-15, then 21-25, then 16-20. Formats 1 and 2 decode no operands at all.
const MipsFormat MipsFormats[kMipsFormats] = {
    {},                                             // 0: unused
    {},                                             // 1: none
    {},                                             // 2: none (BREAK and SYSCALL codes)
    {{Bits(11)}},                                   // 3
    {{Bits(21)}},                                   // 4
    {{Bits(21), Bits(16)}},                         // 5
    {{Bits(11), Bits(21), Bits(16)}},               // 6
    {{Bits(11), Bits(16), Bits(21)}},               // 7
    {{Bits(21), kImm16}},                           // 8
    {{Bits(16), kImm16}},                           // 9
    {{Bits(11), Bits(16), Bits(6)}},                // 10
    {{Bits(16), Bits(21), kImm16}},                 // 11
    {{Bits(21), kBranch}},                          // 12
    {{Bits(21), Bits(16), kBranch}},                // 13
    {{Bits(16), kImm16, Bits(21)}},                 // 14
    {{Bits(16), kImm16, Bits(21)}},                 // 15
    {{kJump}},                                      // 16
    {{Bits(11), Bits(21)}},                         // 17
    {{kBranch}},                                    // 18
    {{Bits(16), Bits(11)}},                         // 19
    {{Bits(6), Bits(11)}},                          // 20
    {{Bits(6), Bits(11), Bits(16)}},                // 21
    {{Bits(11), Bits(16)}},                         // 22
    {{Bits(0, 25)}},                                // 23
    {{Bits(18, 3), kBranch}},                       // 24
    {{Bits(8, 3), Bits(11), Bits(16)}},             // 25
    {{Bits(6), Bits(16), Bits(21)}},                // 26
    {{Bits(11), Bits(16), Bits(21)}},               // 27
    {{Bits(6), Bits(21), Bits(11), Bits(16)}},      // 28
    {{Bits(11), Bits(21), Bits(18, 3)}},            // 29
    {{Bits(6), Bits(11), Bits(18, 3)}},             // 30
    {{Bits(6), Bits(11), Bits(16)}},                // 31
    {{Bits(6), Bits(11), Bits(16), Bits(22, 4)}},   // 32
    {{Bits(6), Bits(11), Bits(16), Bits(21, 3)}},   // 33
    {{Bits(11), Bits(16), Bits(22, 4)}},            // 34
    {{Bits(6)}},                                    // 35
    {{Bits(6), Bits(16)}},                          // 36
    {{Bits(16), Bits(1)}},                          // 37
};
