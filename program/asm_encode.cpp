// Assembling a line: the mnemonic's row with the parsed operand pattern
// gives the word, the row's format puts the operand values into their fields.
#include <cstddef>
#include <initializer_list>

#include "engine/interpreter.h"
#include "program/asm.h"
#include "program/mips_encoding.h"

uint32_t AssembleAddress = 0;

namespace {

constexpr uint8_t kFormatCode = 2;           // BREAK and SYSCALL with a code
constexpr uint8_t kFormatCoprocessor = 23;   // COP0-COP3: the low 25 bits

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool SameMnemonic(const char* row, const char* text)
{
    while (*row && Upper(*text) == *row) {
        ++row;
        ++text;
    }
    return *row == '\0' && *text == '\0';
}

// The largest value of a plain field: element selectors stop at 7 even
// where their field is wider.
uint32_t FieldLimit(uint8_t format, const MipsOperandField& field)
{
    if ((format == 32 || format == 34) && field.shift == 22)
        return 7;
    return (1u << field.width) - 1;
}

bool EncodeField(uint8_t format, const MipsOperandField& field, bool isUnsigned, uint32_t value)
{
    const uint32_t next = AssembleAddress + mips::kDelaySlotOffset;
    switch (field.kind) {
    case kFieldImm16: {
        // A signed field also takes its 16-bit pattern (FFFF for -1), as
        // the disassembler's hexadecimal shows it.
        const auto signedValue = static_cast<int32_t>(value);
        if (value > 0xFFFF && (isUnsigned || signedValue < -32768 || signedValue >= 0))
            return false;
        InstructionWord |= value & 0xFFFF;
        return true;
    }
    case kFieldBranch: {
        const auto offset = static_cast<int32_t>(value - next);
        if ((value & 3) || offset < -131072 || offset > 131068)
            return false;
        InstructionWord |= (static_cast<uint32_t>(offset) >> 2) & 0xFFFF;
        return true;
    }
    case kFieldJump:
        // The region of a jump is that of its delay slot.
        if ((value & 3) || ((value ^ next) & mips::kJumpRegion))
            return false;
        InstructionWord |= (value >> 2) & mips::kJumpIndexMask;
        return true;
    default:
        if (format == kFormatCoprocessor) {
            value &= (1u << field.width) - 1;
        } else if (value > FieldLimit(format, field)) {
            return false;
        }
        InstructionWord |= value << field.shift;
        return true;
    }
}

// BREAK's code goes to bits 16-25, SYSCALL's to bits 6-25, as the cross
// assembler puts them.
bool EncodeTrapCode(const MipsOpcodeRow& row, uint32_t code)
{
    const bool isBreak = mips::Funct(row.match) == mips::kFunctBreak;
    if (code > (isBreak ? 0x3FFu : 0xFFFFFu))
        return false;
    InstructionWord |= code << (isBreak ? 16 : 6);
    return true;
}

bool EncodeOperands(const MipsOpcodeRow& row)
{
    const uint8_t* tokens = MipsOperandPatterns[row.pattern];
    uint32_t values[kAsmMaxTokens];
    int count = 0;
    for (int i = 0; i < AsmOperands.count; ++i) {
        const uint8_t code = AsmOperands.codes[i];
        if (code == kTokenRegister && tokens[i] == kTokenExpression)
            values[count++] = AsmOperands.alternatives[i];
        else if (code == kTokenRegister || code == kTokenExpression)
            values[count++] = AsmOperands.values[i];
    }
    if (row.format == kFormatCode)
        return count == 0 || EncodeTrapCode(row, values[0]);
    const MipsFormat& format = MipsFormats[row.format];
    for (int i = 0; i < count && i < kMaxOperands && format.fields[i].kind != kFieldNone; ++i)
        if (!EncodeField(row.format, format.fields[i], row.flags & kRowUnsigned, values[i]))
            return false;
    return true;
}

}   // namespace

void AsmMatchMnemonic(const char* mnemonic)
{
    // The row with the parsed pattern; else one that takes a register
    // written like a number as the number.
    for (bool withAlternatives : {false, true}) {
        for (const MipsOpcodeRow* row = MipsOpcodeTable; row->mnemonic[0]; ++row) {
            const bool fits = withAlternatives ? AsmTokensFit(row->pattern, true) : row->pattern == AsmOperands.pattern;
            if (!fits || !SameMnemonic(row->mnemonic, mnemonic))
                continue;
            InstructionWord = row->match;
            if (!EncodeOperands(*row))
                EngineErrorWord = 1;
            return;
        }
        if (!AsmOperands.alternativeMask)
            break;
    }
    EngineErrorWord = 1;
}

void AssembleLine(const char* text)
{
    EngineErrorWord = 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    char mnemonic[sizeof MipsOpcodeTable[0].mnemonic];
    std::size_t length = 0;
    while (static_cast<unsigned char>(text[length]) > ' ') {
        // No row has a longer mnemonic.
        if (length + 1 == sizeof mnemonic) {
            EngineErrorWord = 1;
            return;
        }
        mnemonic[length] = text[length];
        ++length;
    }
    mnemonic[length] = '\0';
    text += length;
    while (*text == ' ' || *text == '\t')
        ++text;
    AsmOperands = {};
    if (*text)
        AsmParseOperands(text);
    if (EngineErrorWord == 0)
        AsmMatchMnemonic(mnemonic);
}
