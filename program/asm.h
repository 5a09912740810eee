// The MIPS line assembler: one line of assembly text into one instruction
// word, read from the disassembler's instruction table, operand patterns and
// formats in the other direction.
#pragma once

#include <cstdint>

#include "program/disasm.h"

// The address the line is assembled for (branch and jump targets are
// relative to it); set by the caller.
extern uint32_t AssembleAddress;

// The operands of the line: the code of each token (kToken...) and, for
// registers and expressions, its value; the pattern that the codes match.
// A register written like a number (F0, A0: hexadecimal F0 and A0) keeps
// the number as its alternative, taken where no row of the mnemonic has a
// register in that place.
constexpr int kAsmMaxTokens = kPatternTokens;
struct AsmOperandState {
    uint8_t codes[kAsmMaxTokens + 1];
    uint32_t values[kAsmMaxTokens];
    uint32_t alternatives[kAsmMaxTokens];
    uint16_t alternativeMask;   // bit i: token i has an alternative
    uint8_t count;
    uint8_t pattern;
};
// Whether the tokens fit operand pattern p exactly, or with alternatives.
bool AsmTokensFit(uint8_t pattern, bool withAlternatives);
extern AsmOperandState AsmOperands;

// Assembles text for AssembleAddress: InstructionWord and EngineErrorWord 0,
// or EngineErrorWord 1.
void AssembleLine(const char* text);
// The number of a two-letter ABI register name at text (not followed by an
// identifier character), or 0xFFFF.
uint16_t LookupRegisterAlias(const char* text);
// Tokenises the operand text into AsmOperands; EngineErrorWord 1 when the
// tokens fit no operand pattern.
void AsmParseOperands(const char* text);
// The first row of the mnemonic with the parsed pattern: its match value and
// its encoded operands in InstructionWord; EngineErrorWord 1 when there is no
// such row or an operand does not fit its field.
void AsmMatchMnemonic(const char* mnemonic);
