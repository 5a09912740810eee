// Emptying the debug-information store, and the reset before a program load
// that keeps the breakpoint text, the history state and the I/O store.
#include <cstring>

#include "engine/codepane.h"
#include "engine/lineeditor.h"
#include "engine/strfuncs.h"
#include "program/debug_store.h"
#include "program/dwarf2_frame.h"
#include "program/evaluator.h"
#include "program/inlined_blocks.h"
#include "program/modules.h"
#include "program/name_pool.h"
#include "program/scopes.h"
#include "program/source_files.h"
#include "program/symbols.h"
#include "program/types.h"
#include "program/watch_list.h"

namespace {

// The first block stays for the emptied store, which takes one at once for
// its name pool: a reset neither frees nor allocates it again.
void EmptyArena()
{
    for (int16_t i = 1; i < DebugArena.count; ++i)
        FreeMem(DebugArena.blocks[i]);
    DebugArena.count = DebugArena.count > 0 ? 1 : 0;
    DebugArena.fill = DebugArena.count > 0 ? 0 : kArenaBlockSize;
}

void EmptyTable(PageTable& table, uint32_t perPage)
{
    table.used = 0;
    table.count = 0;
    table.fill = kPageSize;
    table.perPage = perPage;
}

}   // namespace

void ResetSymbolTables()
{
    EmptyTable(SymbolPages, kSymbolsPerPage);
    EmptyTable(SymbolIndexPages, kIndexSlotsPerPage);
    SymbolHashPage = nullptr;
    LowestSymbolAddress = 0xFFFFFFFF;
    HighestSymbolAddress = 0;
    SymbolIndexState = kIndexBoundsStale;
    PlainSymbolNames = 0;
}

void ResetDebugInfoStore()
{
    ++DebugStoreResets;
    CodeRangeStart = 0;
    CodeRangeLength = 0;
    ForgetFrameDescriptions();
    ResetInlinedBlocks();
    EmptyArena();
    CodePaneFileName[0] = 0;
    ResetSymbolTables();
    ResetModuleTables();
    EmptyTable(TypeTablePages, kTypesPerPage);
    EmptyTable(ScopePages, kScopesPerPage);
    ResetScopeBuilder();
    EmptyTable(NamePoolPages, 0);
    EmptyTable(LoaderTypeMapPages, kTypesPerPage);
    DebugInfoIncompleteFlag = 0;
    // The history ring's old place at the pool's start: no name gets handle 0.
    NamePoolAdd(kHistoryRingSize, nullptr);
    ClearHistoryRing();
    AllocateLineCache();
    SetPaneMode(0);
    ForgetSourceReaderFile();
    ForgetMissingSourceFiles();
    ClearPositionHistory();
}

void ResetDebugInfoKeepState()
{
    // The history ring lives outside the pool; it is kept in memory so that
    // a state file that cannot be written loses nothing. The file is still
    // brought up to date.
    CommandHistoryRingState history = CommandHistoryRing;
    SaveHistoryState();
    if (IoStoreKeeper.save)
        IoStoreKeeper.save();
    HoldDefineTable();
    ResetDebugInfoStore();
    RestoreDefineTable();
    ForgetLocalViews();
    if (IoStoreKeeper.restore)
        IoStoreKeeper.restore();
    CommandHistoryRing = history;
}
