// The preprocessor's symbols: up to 100 names in an 8192-byte name area;
// a later definition shadows an earlier one, nothing is removed in a run.
#include <cstring>

#include "engine/strfuncs.h"
#include "iowindow/store/io_pp_internal.h"
#include "iowindow/store/io_preprocessor.h"

namespace {

constexpr int kMaxSymbols = 100;
constexpr uint32_t kNameAreaSize = 8192;

struct PpSymbol {
    const char* name;
    int32_t value;
};

// Names are stored back to back, each with its terminator, and every symbol's name pointer points
// into this area.
char* NameArea;
uint32_t NameFill;
PpSymbol* Symbols;
int16_t SymbolCount;

}   // namespace

// Both blocks are allocated only on first use and then kept. A reset only zeroes the counts, so
// later names overwrite earlier ones. If an allocation returns null, PpAddSymbol refuses every
// name.
void PpResetSymbols()
{
    if (!NameArea)
        NameArea = static_cast<char*>(AllocMem(kNameAreaSize));
    if (!Symbols)
        Symbols = static_cast<PpSymbol*>(AllocMem(sizeof(PpSymbol) * kMaxSymbols));
    SymbolCount = 0;
    NameFill = 0;
}

bool PpAddSymbol(const char* name, uint32_t length, int32_t value)
{
    // A name needs its length plus one byte. For example, a 10-byte name when NameFill is 8182
    // needs 8193 bytes and is refused.
    if (!NameArea || !Symbols || SymbolCount >= kMaxSymbols || NameFill + length + 1 > kNameAreaSize)
        return false;
    char* stored = NameArea + NameFill;
    std::memcpy(stored, name, length);
    stored[length] = '\0';
    NameFill += length + 1;
    Symbols[SymbolCount++] = {stored, value};
    return true;
}

bool PpLookupSymbol(const char* name, int32_t* value)
{
    // The table is searched from the newest entry, so a redefinition's value wins over older ones.
    for (int i = SymbolCount - 1; i >= 0; --i) {
        if (std::strcmp(Symbols[i].name, name) == 0) {
            *value = Symbols[i].value;
            return true;
        }
    }
    *value = 0;
    return false;
}
