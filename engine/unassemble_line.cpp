// The disassembly line of an address and the label line of a symbol.
#include "engine/unassemble.h"

#include "engine/console.h"
#include "engine/interpreter.h"
#include "program/symbols.h"
#include "target/emulator_calls.h"
#include "target/memory_layer.h"

void FormatDisasmLine(uint32_t address, char* out)
{
    // A word that cannot be read shows as ???, with no error of the line.
    const SavedErrorWord error;
    // The map error is saved before the probe and written back afterwards, so checking an unmapped
    // address does not change MemoryMapError for the caller.
    const uint16_t mapError = MemoryMapError;
    const bool mapped = CheckMemoryMap(address) != 0;
    const uint32_t word = mapped ? ReadTargetWord(address) : 0xFFFFFFFF;
    const bool readable = mapped && !TargetUnreadable;
    MemoryMapError = mapError;
    int n = FormatToBuffer(out, kUnassembleLineSize, "%08lX %08lX    ", address, word);
    if (!readable) {
        FormatToBuffer(out + n, kUnassembleLineSize - n, "???");
        return;
    }
    // The word goes into InstructionWord before DisassembleInstruction appends its text after the
    // address and word columns.
    InstructionWord = word;
    DisassembleInstruction(address, out + n);
}

const GlobalSymbol* SymbolExactlyAt(uint32_t address)
{
    // The position is one-based: 0 means none. Otherwise the symbol at index position - 1 counts
    // only if its address matches exactly, so a symbol that merely precedes the address gives
    // null.
    uint32_t position = FindSymbolIndexByAddr(address);
    if (position == 0)
        return nullptr;
    const GlobalSymbol* symbol = SymbolByAddressIndex(position - 1);
    return symbol->address == address ? symbol : nullptr;
}

bool HasSymbolLabel(uint32_t address) { return SymbolExactlyAt(address) != nullptr; }

bool PrintSymbolLabel(uint32_t address)
{
    const GlobalSymbol* symbol = SymbolExactlyAt(address);
    if (!symbol)
        return false;
    char name[256];
    GetNameText(symbol->name, name);
    // The label goes on a new line and ends with a colon.
    ConsolePrintf("\n%s:", name);
    return true;
}
