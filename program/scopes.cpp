// The scope table: adding records and ranges, and finding the scopes that
// contain a code address.
#include "program/scopes.h"

#include <cstring>

#include "program/debug_store.h"

uint32_t LastCompileUnit;
uint32_t LastFunctionScope;
uint32_t LastScopeStart;
uint32_t LastScopeSize;
uint32_t OutermostScope;
uint32_t SearchedAddress;

namespace {

constexpr uint32_t kRangeNodeBytes = sizeof(RangeNode);

// Range nodes lie at any byte of the pool: they are read and written
// through copies.
bool ReadNode(NameHandle handle, RangeNode* node)
{
    const char* p = PooledText(handle);
    if (!p)
        return false;
    std::memcpy(node, p, sizeof *node);
    return true;
}

void WriteNode(NameHandle handle, const RangeNode& node)
{
    std::memcpy(const_cast<char*>(PooledText(handle)), &node, sizeof node);
}

NameHandle StoreNode(uint32_t start, uint32_t end)
{
    RangeNode node = {start, end, 0};
    return NamePoolAdd(kRangeNodeBytes, &node);
}

// Merges [start, end) into a range list: into a node it touches, else as a
// new last node.
int AddRangeToList(ScopeRecord* record, uint32_t start, uint32_t end)
{
    NameHandle last = 0;
    RangeNode node;
    for (NameHandle h = record->size; ReadNode(h, &node); h = node.next) {
        if (node.end == start) {
            node.end = end;
        } else if (node.start == end) {
            node.start = start;
        } else {
            last = h;
            continue;
        }
        WriteNode(h, node);
        return 0;
    }
    NameHandle added = StoreNode(start, end);
    if (added == 0)
        return 3;
    if (last && ReadNode(last, &node)) {
        node.next = added;
        WriteNode(last, node);
    } else {
        record->size = added;
    }
    return 0;
}

void KeepContainingRange(const ScopeRecord* r)
{
    LastScopeStart = r->location;
    LastScopeSize = r->size;
}

}   // namespace

uint32_t ScopeCount() { return ScopePages.count; }

ScopeRecord* GetScopeRecord(uint32_t n)
{
    return static_cast<ScopeRecord*>(TableRecord(ScopePages, n, sizeof(ScopeRecord)));
}

int AddScopeRecord(const ScopeRecord* record)
{
    auto* slot = static_cast<ScopeRecord*>(AppendTableRecord(ScopePages, sizeof(ScopeRecord)));
    if (!slot)
        return 1;
    std::memcpy(slot, record, sizeof *slot);
    uint32_t count = ScopeCount();
    if (record->kind == kScopeCompileUnit) {
        if (LastCompileUnit)
            GetScopeRecord(LastCompileUnit - 1)->link = count;
        LastCompileUnit = count;
        LastFunctionScope = 0;
    } else if (record->kind == kScopeBlock) {
        if (LastFunctionScope)
            GetScopeRecord(LastFunctionScope - 1)->link = count - 1;
        LastFunctionScope = count;
    }
    return 0;
}

void CloseScopeChain()
{
    if (LastFunctionScope == 0)
        return;
    GetScopeRecord(LastFunctionScope - 1)->link = ScopeCount();
    LastFunctionScope = 0;
}

int EndScopeChain()
{
    if (LastFunctionScope == 0)
        return 0;
    CloseScopeChain();
    ScopeRecord end{kScopeFunctionEnd, 0, 0, 0, 0, 0, 0};
    return AddScopeRecord(&end);
}

void RemoveNewestScopeRecord()
{
    if (ScopeCount() == 0)
        return;
    const uint32_t index = ScopeCount() - 1;
    const uint16_t kind = GetScopeRecord(index)->kind;
    --ScopePages.count;
    ScopePages.fill -= sizeof(ScopeRecord);
    // The record it was linked from becomes the last of its kind again.
    uint32_t* last = kind == kScopeCompileUnit ? &LastCompileUnit : kind == kScopeBlock ? &LastFunctionScope : nullptr;
    if (!last)
        return;
    const uint32_t linkToIt = kind == kScopeCompileUnit ? index + 1 : index;
    *last = 0;
    for (uint32_t i = index; i-- > 0;) {
        ScopeRecord* r = GetScopeRecord(i);
        if (r->kind == kind && r->link == linkToIt) {
            r->link = 0;
            *last = i + 1;
            break;
        }
    }
}

int AddRangeToScope(ScopeRecord* record, uint32_t start, uint32_t end)
{
    if (start >= end)
        return 0;
    if (record->location == kRangeList)
        return AddRangeToList(record, start, end);
    if (record->size == 0) {
        record->location = start;
        record->size = end - start;
    } else if (start == record->location + record->size) {
        record->size += end - start;
    } else if (end == record->location) {
        record->location = start;
        record->size += end - start;
    } else {
        NameHandle first = StoreNode(record->location, record->location + record->size);
        if (first == 0)
            return 3;
        record->location = kRangeList;
        record->size = first;
        return AddRangeToList(record, start, end);
    }
    return 0;
}

int AddressInScope(uint32_t address, uint32_t location, uint32_t size)
{
    if (location != kRangeList)
        return address - location < size ? 1 : 0;
    RangeNode node;
    for (NameHandle h = size; ReadNode(h, &node); h = node.next)
        if (address >= node.start && address < node.end)
            return 1;
    return 0;
}

uint32_t FindScopeChain(uint32_t first, uint16_t kind, uint32_t address)
{
    if (kind == kScopeBlock)
        OutermostScope = 0;
    uint32_t count = ScopeCount();
    if (count == 0 || DebugInfoIncompleteFlag)
        return 0;
    uint32_t result = 0;
    for (uint32_t i = first; i < count;) {
        const ScopeRecord* r = GetScopeRecord(i);
        if (r->kind != kind) {
            if (kind == kScopeBlock && r->kind != kScopeCompileUnit) {
                ++i;
                continue;
            }
            break;
        }
        if (AddressInScope(address, r->location, r->size)) {
            result = i + 1;
            KeepContainingRange(r);
            if (kind == kScopeBlock && OutermostScope == 0) {
                OutermostScope = i + 1;
                SearchedAddress = address;
            }
        }
        if (r->link == 0)
            break;
        uint32_t next = kind == kScopeCompileUnit ? r->link - 1 : r->link;
        if (next <= i)
            break;   // a link never points back: a damaged chain ends here
        i = next;
    }
    return result;
}

uint32_t InnermostScopeAt(uint32_t pc)
{
    if (pc - CodeRangeStart >= CodeRangeLength)
        return 0;
    uint32_t unit = FindScopeChain(0, kScopeCompileUnit, pc);
    if (unit == 0)
        return 0;
    uint32_t i = unit;
    while (i < ScopeCount() && GetScopeRecord(i)->kind == kScopeAddress)
        ++i;
    return FindScopeChain(i, kScopeBlock, pc);
}

uint32_t FunctionScopeAt(uint32_t pc) { return InnermostScopeAt(pc) ? OutermostScope : 0; }

// Walks the chain from the outermost scope of the last search up to s; the
// last scope before s that contains the searched address encloses s.
uint32_t EnclosingScope(uint32_t s)
{
    uint32_t outer = OutermostScope;
    if (outer == 0 || s == outer)
        return 0;
    uint32_t count = ScopeCount();
    uint32_t found = 0;
    for (uint32_t b = outer; b < s && b - 1 < count;) {
        const ScopeRecord* r = GetScopeRecord(b - 1);
        if (r->kind != kScopeBlock) {
            ++b;
            continue;
        }
        if (AddressInScope(SearchedAddress, r->location, r->size))
            found = b;
        if (r->link == 0 || r->link + 1 <= b)
            break;
        b = r->link + 1;
    }
    if (found)
        KeepContainingRange(GetScopeRecord(found - 1));
    return found;
}

void ResetScopeBuilder()
{
    LastCompileUnit = 0;
    LastFunctionScope = 0;
    OutermostScope = 0;
}
