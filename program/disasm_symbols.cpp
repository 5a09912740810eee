// Names in disassembly lines: the symbol nearest to an address, and the cut
// that keeps every name within a fixed number of columns.
#include <cstdint>

#include "engine/textscreen.h"
#include "program/disasm.h"
#include "program/scopes.h"
#include "program/symbols.h"

namespace {

constexpr std::size_t kNameSize = 256;

// The nearest candidate so far; an earlier one wins on equal distance.
struct NearestSymbol {
    uint32_t distance = UINT32_MAX;
    char name[kNameSize] = "";
    NameHandle globalName = 0;

    bool Nearer(uint32_t address, uint32_t value) const { return address <= value && value - address < distance; }
    void TakeScopeRecord(const ScopeRecord* r, uint32_t value)
    {
        if (!Nearer(r->location, value))
            return;
        distance = value - r->location;
        ScopeRecordName(r, name, sizeof name);
    }
};

}   // namespace

char* AppendAddressSymbol(char* end, uint32_t value, uint16_t allowOffset)
{
    // The label in the scopes of the instruction, the function or label
    // record of its compile unit, then the global symbol.
    NearestSymbol best;
    if (uint32_t label = FindVariableByLocation(DisasmAddress, value, kAddressRecordSearch))
        best.TakeScopeRecord(GetScopeRecord(label - 1), value);
    if (uint32_t function = FindNearestFunctionRecord(value))
        best.TakeScopeRecord(GetScopeRecord(function), value);
    if (uint32_t position = FindSymbolIndexByAddr(value)) {
        const GlobalSymbol* s = SymbolByAddressIndex(position - 1);
        if (best.Nearer(s->address, value)) {
            best.distance = value - s->address;
            best.globalName = s->name;
        }
    }
    if (best.distance == UINT32_MAX || (best.distance != 0 && !allowOffset))
        return end;
    auto offset = static_cast<int32_t>(best.distance);
    const char* text =
        best.globalName ? SymbolText(best.globalName, offset, 0, 0) : SymbolTextOf(best.name, offset, 0, 0);
    *end++ = ' ';
    end = AppendNameText(end, text);
    *end++ = ' ';
    *end = '\0';
    return end;
}

char* AppendNameText(char* end, const char* text)
{
    // At most the columns, one colour escape and its end: a name of odd
    // bytes cannot run past the line either.
    const char* const limit = end + kDisasmNameColumns + 2;
    int columns = 0;
    bool colourOpen = false;
    for (auto p = reinterpret_cast<const uint8_t*>(text); *p;) {
        int bytes = 1, width = 1;
        if (*p == kColourSelect) {
            bytes = p[1] ? 2 : 1;
            width = 0;
        } else if (*p == kColourRestore) {
            width = 0;
        } else if (IsSjisLead(*p) && p[1]) {
            bytes = width = 2;
        }
        if (columns + width > kDisasmNameColumns || end + bytes > limit)
            break;
        if (*p == kColourSelect || *p == kColourRestore)
            colourOpen = *p == kColourSelect;
        for (int i = 0; i < bytes; ++i)
            *end++ = static_cast<char>(*p++);
        columns += width;
    }
    if (colourOpen)
        *end++ = static_cast<char>(kColourRestore);
    *end = '\0';
    return end;
}
