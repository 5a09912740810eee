// Unassemble helpers: the disassembly line of one address with its word,
// and the label line of a symbol that lies at an address.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program/disasm.h"

// "AAAAAAAA WWWWWWWW    " and the instruction.
constexpr std::size_t kUnassembleLineSize = 21 + kDisasmLineSize;

// The line for the address into out (kUnassembleLineSize bytes); "???" in
// place of the instruction when the word cannot be read. Leaves the error
// words as they were: the "???" is the report.
void FormatDisasmLine(uint32_t address, char* out);
// A new line and "name:" when a global symbol lies exactly at the address.
void PrintSymbolLabel(uint32_t address);
