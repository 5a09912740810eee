// Unassemble helpers: the disassembly line of one address with its word,
// and the label line of a symbol that lies at an address.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program/disasm.h"
#include "program/symbols.h"

// "AAAAAAAA WWWWWWWW    " and the instruction.
constexpr std::size_t kUnassembleLineSize = 21 + kDisasmLineSize;

// The line for the address into out (kUnassembleLineSize bytes); "???" in
// place of the instruction when the word cannot be read. Leaves the error
// words as they were: the "???" is the report.
void FormatDisasmLine(uint32_t address, char* out);
// The global symbol that starts exactly at the address, or null.
const GlobalSymbol* SymbolExactlyAt(uint32_t address);
// A new line and "name:" when a global symbol lies exactly at the address.
bool PrintSymbolLabel(uint32_t address);   // true when it printed one
bool HasSymbolLabel(uint32_t address);

// The address after the last A line: where A goes on without an address.
extern uint32_t AssembleNextAddress;

// U [address|.] shows disassembly in the code pane; UX [start|.][,end]
// lists it on the console with labels and source lines.
void CmdUnassemble();
// U's part after the command word: the address as U takes it, then the pane.
void UnassembleInPane();
// The code pane in the disassembly display from the address.
void ShowDisasmInPane(uint32_t address);

// The code-pane positions that UPUSH saves and UEND and UPOP go back to.
constexpr uint16_t kCodePositionStackSize = 8;
struct CodePositionStackRecord {
    uint32_t address[kCodePositionStackSize];   // oldest first
    uint16_t count;
};
extern CodePositionStackRecord CodePositionStack;

// UPUSH [address]: pushes the code cursor row's address, then U there.
void CmdCodePush();
// UEND: shows the top position; UPOP: the same, then drops it.
void CmdCodeEnd();
void CmdCodePop();
// V [location]: a source file in the code pane at a line; alone, the
// pane switches to the source display.
void CmdViewSource();
// A [address]: assembles line by line into target memory.
void CmdAssemble();
