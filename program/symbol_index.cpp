// The address index of the global symbols: sorting, bounds, binary search,
// sorted insertion and deletion.
#include "program/modules.h"
#include "program/symbols.h"

#include <utility>
#include <vector>

#include "program/comb_sort.h"

namespace {

uint32_t AddressAt(uint32_t i) { return SymbolByAddressIndex(i)->address; }

// Position after the last symbol with an address <= a among the first n
// positions (which are in order).
uint32_t SearchPositions(uint32_t n, uint32_t a)
{
    uint32_t lo = 0, length = n;
    while (length > 1) {
        uint32_t half = length / 2;
        if (AddressAt(lo + half) <= a)
            lo += half;
        length -= half;
    }
    return lo + 1;
}

// 1 + the last of the first `end` positions that holds a live symbol, 0
// when there is none.
uint32_t LiveEnd(uint32_t end)
{
    while (end > 0 && AddressAt(end - 1) == kDeletedSymbol)
        --end;
    return end;
}

void RecomputeBounds()
{
    uint32_t end = LiveEnd(SymbolCount());
    LowestSymbolAddress = end ? AddressAt(0) : 0xFFFFFFFF;
    HighestSymbolAddress = end ? AddressAt(end - 1) : 0;
}

}   // namespace

void SortSymbolsByAddress()
{
    CompletePendingModules();
    uint32_t count = SymbolCount();
    if (SymbolIndexState == kIndexUnsorted) {
        // The same passes and exchanges over a flat copy of the positions,
        // each with its address above its symbol number, so that no
        // comparison looks a record up through the page tables.
        std::vector<uint64_t> keyed(count);
        for (uint32_t i = 0; i < count; ++i)
            keyed[i] = uint64_t{AddressAt(i)} << 32 | *AddressIndexSlot(i);
        CombSort(
            count, [&keyed](uint32_t i) { return static_cast<uint32_t>(keyed[i] >> 32); },
            [&keyed](uint32_t i, uint32_t j) { std::swap(keyed[i], keyed[j]); });
        for (uint32_t i = 0; i < count; ++i)
            *AddressIndexSlot(i) = static_cast<uint32_t>(keyed[i]);
    }
    bool recompute = SymbolIndexState == kIndexUnsorted || SymbolIndexState == kIndexBoundsStale;
    SymbolIndexState = kIndexInOrder;
    if (recompute && count)
        RecomputeBounds();
}

uint32_t FindSymbolIndexByAddr(uint32_t a)
{
    if (SymbolCount() == 0 || a < LowestSymbolAddress || a > HighestSymbolAddress)
        return 0;
    return SearchPositions(SymbolCount(), a);
}

int AddSymbolSorted(const char* name, uint32_t address, uint32_t type)
{
    if (SymbolIndexState == kIndexUnsorted)
        SortSymbolsByAddress();
    if (AddGlobalSymbol(name, address, type))
        return 1;
    SymbolIndexState = kIndexInOrder;
    uint32_t n = SymbolCount() - 1;   // the new symbol, at position n for now
    uint32_t at;
    uint32_t live = LiveEnd(n);
    if (live == 0) {
        LowestSymbolAddress = HighestSymbolAddress = address;
        at = 0;
    } else if (address < LowestSymbolAddress) {
        LowestSymbolAddress = address;
        at = 0;
    } else if (address > HighestSymbolAddress) {
        HighestSymbolAddress = address;
        at = live;
    } else {
        at = SearchPositions(n, address);
    }
    for (uint32_t i = n; i > at; --i)
        *AddressIndexSlot(i) = *AddressIndexSlot(i - 1);
    *AddressIndexSlot(at) = n;
    return 0;
}

int DeleteSymbol(const char* name)
{
    uint32_t found = FindSymbolByName(name, 2);
    if (found == 0)
        return 1;
    uint32_t number = found - 1;
    GlobalSymbol* symbol = GetSymbolRecord(number);
    symbol->address = kDeletedSymbol;
    symbol->type = kDeletedSymbol;
    if (uint8_t* entry = GetNamePoolPointer(symbol->name)) {
        uint32_t length;
        *ReadLengthPrefix(entry, &length) = 0;
    }
    uint32_t count = SymbolCount();
    uint32_t at = 0;
    while (at < count && *AddressIndexSlot(at) != number)
        ++at;
    for (uint32_t i = at; i + 1 < count; ++i)
        *AddressIndexSlot(i) = *AddressIndexSlot(i + 1);
    *AddressIndexSlot(count - 1) = number;
    RecomputeBounds();
    return 0;
}
