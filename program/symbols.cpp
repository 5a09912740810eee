// Adding global symbols and finding them by name.
#include "program/symbols.h"

#include <cstring>

// Starts above every 32-bit address, the value the header gives for a table with no symbols.
uint32_t LowestSymbolAddress = 0xFFFFFFFF;
uint32_t HighestSymbolAddress;
uint16_t SymbolIndexState;
uint16_t CaseSensitiveNames;
uint16_t PlainSymbolNames;

namespace {

// Local underscore rules of a lookup.
enum UnderscoreRule { kSkipOne = 0, kExact = 1, kFollowQuery = 2 };

// Only ASCII a to z change, by the 0x20 between the cases; every other byte, including those above
// 0x7F, passes through unchanged.
uint8_t UpperByte(uint8_t c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; }

// Opens an index page, its slots holding their own positions.
bool OpenIndexPage()
{
    if (!OpenTablePage(SymbolIndexPages, false))
        return false;
    // Slot i of page k holds k * 8192 + i, so a new page maps each position to the symbol of the
    // same number; on the second page, slot 5 holds 8197.
    uint32_t base = (SymbolIndexPages.used - 1) * kIndexSlotsPerPage;
    auto* slots = reinterpret_cast<uint32_t*>(SymbolIndexPages.pages[SymbolIndexPages.used - 1]);
    for (uint32_t i = 0; i < kIndexSlotsPerPage; ++i)
        slots[i] = base + i;
    return true;
}

bool MakeSymbolRoom()
{
    // Taken before EnsureRecordRoom, which may open the first page and change used.
    bool first = SymbolPages.used == 0;
    if (!EnsureRecordRoom(SymbolPages))
        return false;
    // The hash page is made once, with the first symbol page; being zeroed, every bucket starts as
    // an empty chain, since links hold number + 1 and 0 ends a chain.
    if (first && !SymbolHashPage) {
        SymbolHashPage = static_cast<uint32_t*>(AllocZeroedPage());
        if (!SymbolHashPage)
            return false;
    }
    // One index page serves 8192 symbols, counted before the append: with 8192 symbols and one
    // page, 1 > 1 fails and a second page opens for symbol number 8192.
    return SymbolIndexPages.used > SymbolCount() / kIndexSlotsPerPage || OpenIndexPage();
}

// The stored name after the query's underscore rule; null when it cannot
// match.
const char* SkipStoredUnderscores(const char** query, const char* s, uint16_t mode, int rule)
{
    // Mode 1 without plain names needs exactly one leading stored '_' and drops it: query "main"
    // matches stored "_main" but not "main".
    if (mode == 1 && !PlainSymbolNames)
        return *s == '_' ? s + 1 : nullptr;
    if (rule == kSkipOne) {
        if (*s == '_')
            ++s;
    } else if (rule == kFollowQuery) {
        // Leading underscores are consumed in step from both names; once the query has none left,
        // one more stored '_' goes only if the character after it equals the query's next one.
        // Query "_x" against "__x" ends as "x" against "x".
        while (*s == '_') {
            if (**query == '_') {
                ++s;
                ++*query;
                continue;
            }
            if (s[1] == **query)
                ++s;
            break;
        }
    }
    return s;
}

}   // namespace

GlobalSymbol* GetSymbolRecord(uint32_t n)
{
    // n counts from 0; records are fixed-size, so TableRecord locates the record from n and the
    // record size.
    return static_cast<GlobalSymbol*>(TableRecord(SymbolPages, n, sizeof(GlobalSymbol)));
}

uint32_t* AddressIndexSlot(uint32_t i)
{
    return static_cast<uint32_t*>(TableRecord(SymbolIndexPages, i, sizeof(uint32_t)));
}

GlobalSymbol* SymbolByAddressIndex(uint32_t i) { return GetSymbolRecord(*AddressIndexSlot(i)); }

// No bound check: callers mask the hash with kHashBuckets - 1 first.
uint32_t* SymbolHashBucket(uint32_t b) { return SymbolHashPage + b; }

uint16_t SymbolNameHash(const char* name)
{
    uint16_t h = 0;
    for (auto* p = reinterpret_cast<const uint8_t*>(name); *p; ++p) {
        if (*p == '_' || *p == '@')
            continue;
        // Clearing bit 5 folds letter case, and skipped '_' and '@' put "main" and "_main" in one
        // bucket. The sum wraps at 65536; "ab" gives 65 * 17 = 1105, then 1105 * 5 + 66 * 17 =
        // 6647.
        h = static_cast<uint16_t>(h * 5 + (*p & 0xDF) * 17);
    }
    return h;
}

bool SymbolNamesEqual(const char* a, const char* b)
{
    auto* p = reinterpret_cast<const uint8_t*>(a);
    auto* q = reinterpret_cast<const uint8_t*>(b);
    for (;; ++p, ++q) {
        uint8_t x = *p, y = *q;
        // Any value other than 1 compares case-insensitively.
        if (CaseSensitiveNames != 1) {
            x = UpperByte(x);
            y = UpperByte(y);
        }
        if (x != y)
            return false;
        // Both strings ended together; a shorter name's NUL differs from the other's byte and
        // fails above.
        if (x == 0)
            return true;
    }
}

int AddGlobalSymbol(const char* name, uint32_t address, uint32_t type)
{
    // Room is made first, so a full table costs no pooled name.
    if (!MakeSymbolRoom())
        return 1;
    uint32_t bucket = SymbolNameHash(name) & (kHashBuckets - 1);
    // The length includes the NUL.
    NameHandle stored = NamePoolAdd(static_cast<uint32_t>(std::strlen(name) + 1), name);
    if (stored == 0)
        return 1;
    auto* record = static_cast<GlobalSymbol*>(AppendTableRecord(SymbolPages, sizeof(GlobalSymbol)));
    *record = {address, type, stored, 0};
    uint32_t* link = SymbolHashBucket(bucket);
    // The walk to the tail keeps each chain in load order, so a lookup returns the earliest added
    // of equal names.
    while (*link)
        link = &GetSymbolRecord(*link - 1)->next;
    *link = SymbolCount();
    // The new record is last in load order, whatever its address.
    SymbolIndexState = kIndexUnsorted;
    return 0;
}

uint32_t FindSymbolByName(const char* query, uint16_t mode)
{
    // Also guards the bucket read: the hash page exists only once a symbol has been added.
    if (SymbolCount() == 0)
        return 0;
    // Mode 0 follows the query's underscores when it starts with '_' and otherwise drops one
    // stored '_', as mode 1 does; mode 2 and plain names compare exactly.
    int rule = mode == 0 ? (query[0] == '_' ? kFollowQuery : kSkipOne) : mode == 1 ? kSkipOne : kExact;
    if (PlainSymbolNames)
        rule = kExact;
    uint32_t n = *SymbolHashBucket(SymbolNameHash(query) & (kHashBuckets - 1));
    for (; n; n = GetSymbolRecord(n - 1)->next) {
        const char* q = query;
        const char* s = PooledText(GetSymbolRecord(n - 1)->name);
        // s is null when the pooled text cannot be had, and that record is passed over.
        if (s && (s = SkipStoredUnderscores(&q, s, mode, rule)) && SymbolNamesEqual(q, s))
            return n;
    }
    return 0;
}

int GetSymbolAddress(const char* name, uint32_t* address)
{
    uint32_t n = FindSymbolByName(name, 0);
    if (n == 0)
        return 0;
    *address = GetSymbolRecord(n - 1)->address;
    return 1;
}

int GetSymbolAddressPlain(const char* name, uint32_t* address)
{
    // Plain names are looked up exactly, so one leading '_' of the caller's name is dropped first.
    if (PlainSymbolNames && name[0] == '_')
        ++name;
    return GetSymbolAddress(name, address);
}
