// Decoding an instruction word into its row and operand values, and writing
// the line: mnemonic, tab, operands.
#include "program/disasm.h"

#include <cstring>

#include "engine/interpreter.h"
#include "program/mips_encoding.h"
#include "program/scopes.h"
#include "target/registers.h"

// The word DecodeInstruction matches against the table; FieldValue cuts every operand out of it.
uint32_t InstructionWord = 0;
uint32_t DisasmAddress = 0;
// Reset by each DecodeInstruction, so a word that matches no row leaves row null and count 0.
DecodedInstructionState DecodedInstruction = {};

namespace {

// Register 28 is the MIPS gp register; a closing parenthesis after an offset and this base
// register adds the symbol at gp + offset.
constexpr uint32_t kGpRegister = 28;
// Indexed by a two-bit register class, so all four values 0 to 3 have letters: class 1, number 4
// is written "f4".
constexpr const char* kClassLetters[] = {"r", "f", "$", "dr"};

// Masks `width` bits starting at `shift`: Bits(21) gives bits 21 to 25. Every width in MipsFormats
// is at most 26, so `1u << width` stays below 32.
uint32_t FieldValue(const MipsOperandField& field, bool isUnsigned)
{
    uint32_t bits = (InstructionWord >> field.shift) & ((1u << field.width) - 1);
    switch (field.kind) {
    case kFieldImm16:
        // A signed row turns 0xFFFF into 0xFFFFFFFF; the caller reads the sign back through the
        // field kind.
        return isUnsigned ? bits : static_cast<uint32_t>(mips::Imm16(bits));
    case kFieldBranch:
        // For example, field 0xFFFF (-1 x 4) at address 0x1000 gives 0x1000 - 4 + 4 = 0x1000, a
        // branch to itself.
        return mips::BranchTarget(bits, DisasmAddress);
    case kFieldJump:
        return mips::JumpTarget(bits, DisasmAddress);
    default:
        return bits;
    }
}

// Writes the digits least significant first into a scratch buffer, then copies them out reversed.
// Ten digits hold 4294967295, and the do-while writes "0" for zero. No terminator is written.
char* DecimalText(uint32_t value, char* end)
{
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (n)
        *end++ = digits[--n];
    return end;
}

// The class letters, the decimal number and, for general registers only, a space and the
// register-variable name in scope at DisasmAddress, cut to kDisasmNameColumns columns.
char* AppendRegister(char* end, uint32_t number, uint8_t registerClass)
{
    for (const char* p = kClassLetters[registerClass]; *p; ++p)
        *end++ = *p;
    end = DecimalText(number, end);
    if (registerClass == kClassGeneral) {
        if (const char* name = RegisterVariableName(DisasmAddress, number, static_cast<uint16_t>(number))) {
            *end++ = ' ';
            end = AppendNameText(end, name);
        }
    }
    return end;
}

// Branch and jump targets and immediates get the symbol that lies there.
bool PatternNamesValues(uint8_t pattern) { return pattern == 1 || pattern == 5 || pattern == 6 || pattern == 9; }

}   // namespace

// Scans the table in order and takes the first row whose masked bits equal its match bits, so an
// earlier row wins over a later, looser one. The row with an empty mnemonic after the last entry
// stops the scan.
void DecodeInstruction()
{
    DecodedInstruction = {};
    const MipsOpcodeRow* row = MipsOpcodeTable;
    while (row->mnemonic[0] && ((InstructionWord ^ row->match) & row->mask) != 0)
        ++row;
    if (!row->mnemonic[0]) {
        EngineErrorWord = 1;
        return;
    }
    DecodedInstruction.row = row;
    DecodedInstruction.pattern = row->pattern;
    DecodedInstruction.classes = row->classes;
    // The fields stop at the first kFieldNone, so formats 0 to 2 give no operands and none give
    // more than four.
    for (const MipsOperandField& field : MipsFormats[row->format].fields) {
        if (field.kind == kFieldNone)
            break;
        DecodedInstruction.kinds[DecodedInstruction.count] = field.kind;
        DecodedInstruction.operands[DecodedInstruction.count++] = FieldValue(field, row->flags & kRowUnsigned);
    }
}

// Walks the row's operand pattern. Each register or expression token takes the next decoded
// operand in order. Punctuation tokens only write their character.
char* FormatOperands(char* end)
{
    const DecodedInstructionState& d = DecodedInstruction;
    const uint8_t* tokens = MipsOperandPatterns[d.pattern];
    if (tokens[0] == kTokenNoOperands)
        return end;
    unsigned registers = 0, next = 0;
    uint32_t base = 0;
    bool offsetBeforeBase = false;
    uint32_t offset = 0;
    for (int t = 0; t < kPatternTokens && tokens[t] != kTokenEnd; ++t) {
        // Past four operands, a token reads 0 instead of reading beyond the array.
        uint32_t value = next < kMaxOperands ? d.operands[next] : 0;
        switch (tokens[t]) {
        case kTokenRegister:
            // The nth register token takes bits 2n and 2n+1 of the classes byte, the first
            // register the lowest two.
            end = AppendRegister(end, value, (d.classes >> (2 * registers++)) & 3);
            // Remembered so that the closing parenthesis of e(r) knows its base register.
            base = value;
            ++next;
            break;
        case kTokenExpression: {
            // A negative signed immediate is written as '-' followed by its magnitude: 0xFFFFFFF0
            // becomes "-10".
            bool isSigned = d.kinds[next] == kFieldImm16 && !(d.row->flags & kRowUnsigned);
            if (isSigned && static_cast<int32_t>(value) < 0) {
                *end++ = '-';
                end = HexText(0u - value, end);
            } else {
                end = HexText(value, end);
            }
            // Only an exact symbol is added here (allowOffset 0).
            if (PatternNamesValues(d.pattern))
                end = AppendAddressSymbol(end, value, 0);
            // True only for the e of e(r), the offset of a base-register access.
            offsetBeforeBase = tokens[t + 1] == kTokenOpen;
            offset = value;
            ++next;
            break;
        }
        case kTokenComma:
            *end++ = ',';
            break;
        case kTokenOpen:
            *end++ = '(';
            break;
        case kTokenOpenBracket:
            *end++ = '[';
            break;
        case kTokenCloseBracket:
            *end++ = ']';
            break;
        case kTokenClose:
            *end++ = ')';
            // A gp-relative access: the symbol at gp + offset.
            if (base == kGpRegister && offsetBeforeBase)
                end = AppendAddressSymbol(end, RegisterCache.low[kGpRegister] + offset, 1);
            break;
        default:
            break;
        }
    }
    *end = '\0';
    return end;
}

// DisasmAddress must be set before decoding: branch and jump targets and register-variable names
// depend on it. Returns 1 whether or not a row matched.
int DisassembleInstruction(uint32_t address, char* out)
{
    DisasmAddress = address;
    DecodeInstruction();
    if (!DecodedInstruction.row) {
        std::strcpy(out, "????");
        EngineErrorWord = 0;
        return 1;
    }
    char* end = out;
    for (const char* p = DecodedInstruction.row->mnemonic; *p; ++p)
        *end++ = *p;
    // Pattern 0 has no operands, so the line is the mnemonic alone, with no tab.
    if (DecodedInstruction.pattern != 0) {
        *end++ = '\t';
        end = FormatOperands(end);
    }
    *end = '\0';
    return 1;
}
