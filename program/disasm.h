// The MIPS disassembler: one instruction word of the VR4120 into a line of
// text. Table driven: each row of the instruction table gives a bit pattern,
// a format (which fields of the word are the operands), an operand pattern
// (how they are written) and the register class of each register operand.
// The line assembler reads the same tables the other way round.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- The instruction table ----
struct MipsOpcodeRow {
    char mnemonic[13];   // upper case; an empty mnemonic ends the table
    uint32_t match;
    uint32_t mask;
    uint8_t format;    // 1..37, an index of MipsFormats
    uint8_t pattern;   // 0..16, an index of MipsOperandPatterns
    uint8_t classes;   // two bits per register operand, the first lowest
    uint8_t flags;
};
constexpr uint8_t kRowUnsigned = 0x80;   // the 16-bit immediate is unsigned
constexpr int kMipsOpcodeRows = 423;
extern const MipsOpcodeRow MipsOpcodeTable[kMipsOpcodeRows + 1];

// Register classes and their letters.
constexpr uint8_t kClassGeneral = 0, kClassFloat = 1, kClassCoprocessor = 2, kClassDebug = 3;

// ---- Operand patterns: tokens, ended by kTokenEnd; pattern 0 has none ----
constexpr uint8_t kTokenEnd = 0x00, kTokenRegister = 0x01, kTokenExpression = 0x60, kTokenComma = 0x50,
                  kTokenOpen = 0x51, kTokenClose = 0x52, kTokenOpenBracket = 0x53, kTokenCloseBracket = 0x54,
                  kTokenNoOperands = 0xFF;
constexpr int kOperandPatterns = 17;
constexpr int kPatternTokens = 9;
extern const uint8_t MipsOperandPatterns[kOperandPatterns][kPatternTokens];

// ---- Formats: the fields of the word that make the operands, in order ----
enum MipsFieldKind : uint8_t {
    kFieldNone = 0,
    kFieldBits,     // a plain bit field
    kFieldImm16,    // bits 0-15, sign-extended unless the row is unsigned
    kFieldBranch,   // imm16 x 4 + address + 4
    kFieldJump,     // bits 0-25 x 4 with the top four bits of the address
};
struct MipsOperandField {
    uint8_t kind;
    uint8_t shift;
    uint8_t width;
};
constexpr int kMipsFormats = 38;   // 1..37; 0 unused
constexpr int kMaxOperands = 4;
struct MipsFormat {
    MipsOperandField fields[kMaxOperands];
};
extern const MipsFormat MipsFormats[kMipsFormats];

// ---- Decoder state ----
// The word to decode: the caller reads it from target memory; the line
// assembler leaves its result here.
extern uint32_t InstructionWord;
// The address of the instruction being disassembled.
extern uint32_t DisasmAddress;
struct DecodedInstructionState {
    const MipsOpcodeRow* row;   // null when no row matched
    uint8_t pattern;
    uint8_t classes;
    uint8_t count;   // operand values decoded
    uint32_t operands[kMaxOperands];
    uint8_t kinds[kMaxOperands];   // MipsFieldKind of each value
};
extern DecodedInstructionState DecodedInstruction;

// A line holds the mnemonic and at most four operands, every name bounded
// (kDisasmNameColumns columns, three bytes more for its colour escapes), so
// that it always fits this many bytes.
constexpr std::size_t kDisasmLineSize = 256;
// Symbols and register-variable names are cut to this many columns.
constexpr int kDisasmNameColumns = 29;

// Decodes InstructionWord for `address` into out (kDisasmLineSize bytes):
// the mnemonic, a tab and the operands, or "????" when no row matches.
int DisassembleInstruction(uint32_t address, char* out);
// The first matching row and its operand values; EngineErrorWord = 1 when
// none matches.
void DecodeInstruction();
// The operands of the decoded instruction, written at end; returns the new end.
char* FormatOperands(char* end);
// " name " or " name+offset " of the nearest symbol at or below value;
// without allowOffset only a symbol exactly at value. Returns the new end.
char* AppendAddressSymbol(char* end, uint32_t value, uint16_t allowOffset);
// Appends text cut to kDisasmNameColumns columns, keeping whole double-byte
// characters and the closing colour escape; returns the new end.
char* AppendNameText(char* end, const char* text);

// ---- Hexadecimal text ----
char HexDigit(uint32_t nibble);         // 0..15 to '0'-'9', 'A'-'F'
char HexCharOfNibble(uint32_t value);   // the digit of the low four bits
// Upper-case digits without leading zeros (at least one); returns the new end.
char* HexText(uint32_t value, char* end);
