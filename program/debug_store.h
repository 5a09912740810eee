// The debug-information store: one arena of 1 MB blocks cut into 32 KB pages,
// per-kind page tables with fixed capacities, and the record access of every
// table by plain arithmetic. Names live in the name pool (program/name_pool.h).
#pragma once

#include <cstdint>

constexpr uint32_t kArenaBlockSize = 1048576;
constexpr uint32_t kMaxArenaBlocks = 200;
constexpr uint32_t kPageSize = 32768;
constexpr uint32_t kLineBlockSize = 4096;

// Capacity unit u of every table, from -B at engine start (never below 4).
extern uint32_t DebugStoreUnits;

struct DebugArenaState {
    uint8_t* blocks[kMaxArenaBlocks];
    int16_t count;   // blocks in use
    uint32_t fill;   // bytes used of the newest block
};
extern DebugArenaState DebugArena;

// A table built of pages. Record tables count records; the name pool and
// the type table keep the newest page's fill in bytes.
struct PageTable {
    uint8_t** pages;     // capacity entries, allocated at engine start
    uint32_t capacity;   // pages
    uint32_t used;       // pages in use
    uint32_t fill;       // bytes used of the newest page
    uint32_t count;      // records
    uint32_t perPage;    // records per page
};

extern PageTable SymbolPages;          // GlobalSymbol, 1260 per page
extern PageTable SymbolIndexPages;     // u32 symbol numbers, 8192 per page
extern PageTable ModulePages;          // SourceModule, 19 per page
extern PageTable TypeTablePages;       // NameHandle per TypeId from 512, 8192 per page
extern PageTable ScopePages;           // ScopeRecord, 1260 per page
extern PageTable NamePoolPages;        // name-pool entries
extern PageTable LoaderTypeMapPages;   // u32 slots, zero-filled, 8192 per page
extern uint32_t* SymbolHashPage;       // 8192 bucket heads, null until the first symbol

// The five work buffers that DebugInfoStoreInit makes once and keeps for the
// engine's life: the back-trace list (BacktraceList), and the lines and
// records of the local and the watch list (LocalLines, WatchLines).
constexpr uint32_t kListLines = 160;
constexpr uint32_t kListLineSize = 200;

// Set by the load command when a load stopped on a full store.
extern uint16_t DebugInfoIncompleteFlag;

// Values of the loaded program that the loaders set and the reset clears.
extern uint32_t CodeRangeStart;
extern uint32_t CodeRangeLength;
extern uint16_t DebugFormatKind;   // 0 COFF, 1 ELF, 8 the vendor format

void DebugInfoStoreInit();    // once at engine start, after the options
void ResetDebugInfoStore();   // empties the store
// How often the store was emptied: what holds a type or member pointer into
// it (an inspect window's target) is stale once the count has moved on.
extern uint32_t DebugStoreResets;
// The reset before a program load: the breakpoint text, the history state and
// the I/O definition store are kept.
void ResetDebugInfoKeepState();

// The I/O definition store takes pages from this arena and saves itself
// around a kept-state reset; it registers how.
struct DebugStoreKeeper {
    void (*save)();
    void (*restore)();
};
extern DebugStoreKeeper IoStoreKeeper;

void* ArenaAlloc(uint32_t size);   // null when the arena can open no block
void* AllocPage();
void* AllocZeroedPage();
void* AllocLineBlock();
// Arena position of a pointer handed out by ArenaAlloc ((block << 20) |
// offset): records that keep arena memory hold this, not a host pointer.
uint32_t ArenaPosition(const void* pointer);
void* ArenaPointer(uint32_t position);

// Appends a page to the table (zero-filled when asked): false when the table
// is at its capacity or the arena is full. The fill starts at 0.
bool OpenTablePage(PageTable& table, bool zeroed);
// Room for one more record, opening a page when needed.
bool EnsureRecordRoom(PageTable& table);
// A new record slot of `size` bytes at the end of a record table, or null.
void* AppendTableRecord(PageTable& table, uint32_t size);
inline void* TableRecord(const PageTable& table, uint32_t n, uint32_t size)
{
    return table.pages[n / table.perPage] + (n % table.perPage) * size;
}
