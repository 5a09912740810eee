// The arena and the page tables of the debug-information store.
#include "program/debug_store.h"

#include <cstring>

#include "engine/options.h"
#include "engine/strfuncs.h"
#include "program/backtrace.h"
#include "program/watch_list.h"

uint32_t DebugStoreUnits = 4;
DebugArenaState DebugArena;
uint32_t DebugStoreResets;
PageTable SymbolPages;
PageTable SymbolIndexPages;
PageTable ModulePages;
PageTable TypeTablePages;
PageTable ScopePages;
PageTable NamePoolPages;
PageTable LoaderTypeMapPages;
uint32_t* SymbolHashPage;
uint16_t DebugInfoIncompleteFlag;
uint32_t CodeRangeStart;
uint32_t CodeRangeLength;
uint16_t DebugFormatKind;
DebugStoreKeeper IoStoreKeeper;

namespace {

// A pooled name handle holds the page index in 12 bits.
constexpr uint32_t kMaxNamePoolPages = 4096;

// Allocates the table's page pointers; a refused allocation leaves a table
// of capacity 0, so that every add reports a full store.
void CreatePageTable(PageTable& table, uint32_t capacity)
{
    // Frees the pointers of an earlier init before the table is sized again.
    FreeMem(table.pages);
    table.pages = static_cast<uint8_t**>(AllocMem(capacity * sizeof(uint8_t*)));
    table.capacity = table.pages ? capacity : 0;
}

// A work buffer is made once; a refusal is reported by AllocMem itself.
template <class T> void MakeWorkBuffer(T*& buffer)
{
    if (!buffer)
        buffer = static_cast<T*>(AllocMem(kListLines * sizeof(T)));
}

}   // namespace

void DebugInfoStoreInit()
{
    // Called again (the tests), it frees the arena of the previous store
    // before the tables are made anew.
    ResetDebugInfoStore();
    uint32_t u = DebugStoreSizeValue < 4 ? 4 : DebugStoreSizeValue;
    DebugStoreUnits = u;
    CreatePageTable(SymbolPages, 2 * u);
    // With the header's 1260 symbols and 8192 numbers per page, u = 100 gives 200 symbol pages
    // (252000 symbols) and 31 index pages (253952 numbers).
    CreatePageTable(SymbolIndexPages, 2 * u * 4 / 26 + 1);
    CreatePageTable(ModulePages, 4 * u);
    CreatePageTable(TypeTablePages, 2 * u);
    CreatePageTable(ScopePages, 2 * u);
    // Example: u = 500 gives 5000, which is cut to 4096.
    CreatePageTable(NamePoolPages, 10 * u < kMaxNamePoolPages ? 10 * u : kMaxNamePoolPages);
    CreatePageTable(LoaderTypeMapPages, 10 * u);
    MakeWorkBuffer(BacktraceList);
    MakeWorkBuffer(LocalLines.lines);
    MakeWorkBuffer(LocalLines.records);
    MakeWorkBuffer(WatchLines.lines);
    MakeWorkBuffer(WatchLines.records);
    ResetDebugInfoStore();
}

void* ArenaAlloc(uint32_t size)
{
    // A request larger than a block is never served.
    if (size > kArenaBlockSize)
        return nullptr;
    if (DebugArena.fill + size > kArenaBlockSize) {
        uint32_t count = static_cast<uint32_t>(DebugArena.count);
        // count > DebugStoreUnits lets up to u + 1 blocks open. When a new block opens, the rest
        // of the old one is left unused.
        if (count > DebugStoreUnits || count >= kMaxArenaBlocks)
            return nullptr;
        auto* block = static_cast<uint8_t*>(AllocMem(kArenaBlockSize));
        if (!block)
            return nullptr;
        DebugArena.blocks[DebugArena.count++] = block;
        DebugArena.fill = 0;
    }
    uint8_t* result = DebugArena.blocks[DebugArena.count - 1] + DebugArena.fill;
    DebugArena.fill += size;
    return result;
}

void* AllocPage() { return ArenaAlloc(kPageSize); }

void* AllocZeroedPage()
{
    void* page = AllocPage();
    if (page)
        std::memset(page, 0, kPageSize);
    return page;
}

void* AllocLineBlock() { return ArenaAlloc(kLineBlockSize); }

// A block is 2^20 bytes, so the block index sits above bit 20 and the offset below it. A pointer
// outside every block gives 0, which is also the position of block 0's first byte.
uint32_t ArenaPosition(const void* pointer)
{
    auto* p = static_cast<const uint8_t*>(pointer);
    for (int16_t i = 0; i < DebugArena.count; ++i) {
        const uint8_t* block = DebugArena.blocks[i];
        if (p >= block && p < block + kArenaBlockSize)
            return static_cast<uint32_t>(i) << 20 | static_cast<uint32_t>(p - block);
    }
    return 0;
}

// No check is made: the position must come from ArenaPosition on a block that is still open.
void* ArenaPointer(uint32_t position) { return DebugArena.blocks[position >> 20] + (position & (kArenaBlockSize - 1)); }

bool OpenTablePage(PageTable& table, bool zeroed)
{
    if (table.used >= table.capacity)
        return false;
    void* page = zeroed ? AllocZeroedPage() : AllocPage();
    if (!page)
        return false;
    table.pages[table.used++] = static_cast<uint8_t*>(page);
    table.fill = 0;
    return true;
}

bool EnsureRecordRoom(PageTable& table)
{
    // There is room while the count is below pages in use × perPage.
    return table.count < table.used * table.perPage || OpenTablePage(table, false);
}

void* AppendTableRecord(PageTable& table, uint32_t size)
{
    if (!EnsureRecordRoom(table))
        return nullptr;
    // The slot's address comes from the count before it is raised.
    void* record = TableRecord(table, table.count, size);
    table.fill += size;
    ++table.count;
    return record;
}
