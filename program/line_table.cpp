// Line tables: adding entries, completing modules and the lookups between
// lines and addresses.
#include "program/line_builder.h"

#include <cstring>
#include <initializer_list>

#include "engine/interpreter.h"
#include "program/comb_sort.h"
#include "program/debug_store.h"
#include "resources/message_ids.h"

LineBuilderState LineBuilder;
char LineFileName[kModuleNameSize];
uint32_t LineAtOrBefore;
uint16_t LineBeforeAddressFound;
uint32_t NextLineModule = kNoNextLine;
uint32_t NextLineEntry = kNoNextLine;
uint32_t FoundLineEntryIndex;
uint32_t NextSameLineEntry;

namespace {

LineEntry* EntryOf(const SourceModule* m, uint32_t n)
{
    auto* block = static_cast<LineEntry*>(ArenaPointer(m->blocks[n / kLinesPerBlock]));
    return block + n % kLinesPerBlock;
}

bool ReserveLineIndex(SourceModule* m)
{
    uint32_t slots = m->lineIndexSlots ? m->lineIndexSlots : 1;
    NameHandle index = NamePoolAdd(slots * 4, nullptr);
    if (index == 0)
        return false;
    std::memset(GetNamePoolPointer(index), 0, slots * 4);
    m->lineIndex = index;
    return true;
}

void SortModuleLines(SourceModule* m)
{
    CombSort(
        m->lineCount, [m](uint32_t i) { return EntryOf(m, i)->address; },
        [m](uint32_t i, uint32_t j) {
            LineEntry t = *EntryOf(m, i);
            *EntryOf(m, i) = *EntryOf(m, j);
            *EntryOf(m, j) = t;
        });
}

// Links the entry at `from` and every later one with its line into a chain.
void BuildSameLineChain(const SourceModule* m, uint32_t from)
{
    uint32_t line = EntryOf(m, from)->line;
    uint32_t previous = from;
    for (uint32_t i = from + 1; i < m->lineCount; ++i) {
        if (EntryOf(m, i)->line == line) {
            EntryOf(m, previous)->sameLineLink = i;
            previous = i;
        }
    }
    EntryOf(m, previous)->sameLineLink = kNoSameLine;
}

// The last entry with an address <= a (entry 0 when a lies below all).
uint32_t LastEntryAtOrBelow(const SourceModule* m, uint32_t a)
{
    uint32_t lo = 0, length = m->lineCount;
    while (length > 1) {
        uint32_t half = length / 2;
        if (EntryOf(m, lo + half)->address <= a)
            lo += half;
        length -= half;
    }
    return lo;
}

}   // namespace

LineEntry* GetLineEntry(uint32_t n) { return EntryOf(GetModuleRecord(CurrentModule), n); }

namespace {

// The bytes of slot n of the module's line index, null when it has none.
uint8_t* LineIndexSlotBytes(const SourceModule* m, uint32_t n)
{
    uint8_t* slots = GetNamePoolPointer(m->lineIndex);
    return slots && n < m->lineIndexSlots ? slots + n * sizeof(uint32_t) : nullptr;
}

}   // namespace

bool ReadLineIndexSlot(const SourceModule* m, uint32_t n, uint32_t* offset)
{
    const uint8_t* slot = LineIndexSlotBytes(m, n);
    if (slot)
        std::memcpy(offset, slot, sizeof *offset);
    return slot != nullptr;
}

void WriteLineIndexSlot(const SourceModule* m, uint32_t n, uint32_t offset)
{
    if (uint8_t* slot = LineIndexSlotBytes(m, n))
        std::memcpy(slot, &offset, sizeof offset);
}

void StartLineBuilder(const SourceModule* m)
{
    if (m) {
        LineBuilder = {true,           CurrentModule, m->lineCount, m->lowAddress, m->highAddress,
                       m->lastAddress, m->lastLine,   m->maxLine,   m->unsorted,   m->blockCount};
        return;
    }
    LineBuilder = {true, CurrentModule, 0, kNoAddress, kNoAddress, kNoAddress, 0xFFFFFFFF, 0, 0, 0};
}

void SaveLineBuilder()
{
    if (LineBuilder.open && LineBuilder.module < ModuleCount())
        FinishModuleLines();
}

void ForgetLineBuilder() { LineBuilder.open = false; }

namespace {

// The last entry at the address of entry i.
uint32_t LastAtAddress(const SourceModule* m, uint32_t i)
{
    const uint32_t address = EntryOf(m, i)->address;
    while (i + 1 < m->lineCount && EntryOf(m, i + 1)->address == address)
        ++i;
    return i;
}

// The entry an address lookup shows among the entries at the address of
// entry i: the newest line not shadowed; else a sequence's end there, which
// gives the address no line; else entry i.
uint32_t ShownEntry(const SourceModule* m, uint32_t i)
{
    const uint32_t address = EntryOf(m, i)->address;
    uint32_t first = i;
    while (first > 0 && EntryOf(m, first - 1)->address == address)
        --first;
    const uint32_t last = LastAtAddress(m, i);
    for (uint32_t j = last + 1; j-- > first;)
        if (!(EntryOf(m, j)->flags & (kLineShadowed | kLineSequenceEnd)))
            return j;
    for (uint32_t j = first; j <= last; ++j)
        if (IsSequenceEnd(EntryOf(m, j)))
            return j;
    return i;
}

// The shown line entry of the first address after entry i's that has a
// line, kNoNextLine when none.
uint32_t FollowingLine(const SourceModule* m, uint32_t i)
{
    for (uint32_t j = LastAtAddress(m, i) + 1; j < m->lineCount; j = LastAtAddress(m, j) + 1) {
        const uint32_t shown = ShownEntry(m, j);
        if (!IsSequenceEnd(EntryOf(m, shown)))
            return shown;
    }
    return kNoNextLine;
}

// The entry of a line among the builder's newest entries, those at its last
// address; null when the line has none there.
LineEntry* EntryAtLastAddress(const SourceModule* m, uint32_t line)
{
    const LineBuilderState& b = LineBuilder;
    for (uint32_t i = b.lineCount; i-- > 0 && EntryOf(m, i)->address == b.lastAddress;)
        if (EntryOf(m, i)->line == line)
            return EntryOf(m, i);
    return nullptr;
}

// A new entry at the end of the builder's module, null when the store is
// full.
LineEntry* AppendEntry(SourceModule* m)
{
    LineBuilderState& b = LineBuilder;
    if (b.lineCount / kLinesPerBlock >= b.blockCount) {
        if (b.blockCount >= kMaxLineBlocks)
            return nullptr;
        void* block = AllocLineBlock();
        if (!block)
            return nullptr;
        m->blocks[b.blockCount++] = ArenaPosition(block);
    }
    return EntryOf(m, b.lineCount++);
}

// The builder's address range and order take an entry's address.
void TakeEntryAddress(SourceModule* m, uint32_t address)
{
    LineBuilderState& b = LineBuilder;
    if (b.lastAddress == kNoAddress) {
        b.low = b.high = m->lowAddress = address;
    } else if (address < b.lastAddress) {
        b.unsorted = 1;
    }
    b.lastAddress = address;
    if (address < b.low)
        b.low = address;
    if (address > b.high)
        b.high = address;
}

}   // namespace

int AddLineEntry(uint32_t line, uint32_t address, bool statement)
{
    LineBuilderState& b = LineBuilder;
    if (!b.open)
        return 0;
    SourceModule* m = GetModuleRecord(b.module);
    LineEntry* shown = b.lineCount ? EntryOf(m, ShownEntry(m, b.lineCount - 1)) : nullptr;
    if (line == b.lastLine && (!statement || IsStatement(shown)))
        return 0;
    const bool sameAddress = shown && address == b.lastAddress;
    const bool takesOver = !sameAddress || statement || !IsStatement(shown);
    const uint32_t flags = statement ? kLineStatement : 0;
    LineEntry* own = sameAddress ? EntryAtLastAddress(m, line) : nullptr;
    if (!own) {
        if (!(own = AppendEntry(m)))
            return 1;
        *own = {line, address, 0, flags | kLineShadowed};
    }
    own->flags |= flags;
    if (takesOver) {
        if (sameAddress)
            shown->flags |= kLineShadowed;
        own->flags &= ~kLineShadowed;
        b.lastLine = line;
    }
    TakeEntryAddress(m, address);
    if (line > b.maxLine)
        b.maxLine = line;
    return 0;
}

int AddStatementRow(uint32_t line, uint32_t address, bool statement)
{
    if (statement && LineBuilder.open && address != LineBuilder.lastAddress)
        LineBuilder.lastLine = kNoNewestLine;
    return AddLineEntry(line, address, statement);
}

int AddLineSequenceEnd(uint32_t address)
{
    LineBuilderState& b = LineBuilder;
    if (!b.open || b.lineCount == 0)
        return 0;
    SourceModule* m = GetModuleRecord(b.module);
    // A row at the end itself has no code: it gives its line the address,
    // which shows no line.
    for (uint32_t i = b.lineCount; i-- > 0 && EntryOf(m, i)->address == address;)
        EntryOf(m, i)->flags |= kLineShadowed;
    LineEntry* end = AppendEntry(m);
    if (!end)
        return 1;
    *end = {0, address, 0, kLineSequenceEnd};
    TakeEntryAddress(m, address);
    if (b.high == address && address > b.low)
        --b.high;                 // the module's code ends before it
    b.lastLine = kNoNewestLine;   // the next sequence's first row is an entry of its own
    return 0;
}

void FinishModuleLines()
{
    const LineBuilderState& b = LineBuilder;
    if (!b.open || b.module >= ModuleCount())
        return;
    SourceModule* m = GetModuleRecord(b.module);
    m->lineCount = b.lineCount;
    m->lowAddress = b.lineCount ? b.low : 0;
    m->highAddress = b.lineCount ? b.high : 0;
    m->addressSpan = m->highAddress - m->lowAddress;
    m->lastAddress = b.lastAddress;
    m->lastLine = b.lastLine;
    m->maxLine = b.maxLine;
    m->unsorted = b.unsorted;
    m->blockCount = b.blockCount;
    uint32_t slots = b.maxLine / kLinesPerIndexSlot;
    m->lineIndexSlots = static_cast<uint16_t>(slots < kMaxLineIndexSlots ? slots : kMaxLineIndexSlots);
}

void CompletePendingModules()
{
    if (!ModulesPending)
        return;
    SaveLineBuilder();
    ForgetLineBuilder();
    for (uint32_t n = 0; n < ModuleCount(); ++n) {
        CurrentModule = n;
        SourceModule* m = GetModuleRecord(n);
        bool unsorted = m->unsorted;
        m->unsorted = 0;
        if (m->lineIndex == 0 && !ReserveLineIndex(m))
            CommandAbort(kMessageStoreFull);
        if (unsorted)
            SortModuleLines(m);
    }
    ModulesPending = 0;
}

int32_t FindAddressOfLine(const char* fileName, uint32_t line, uint32_t* address)
{
    SourceModule* m = FindModule(fileName, 0);
    if (!m)
        return -1;
    if (m->lineCount == 0)
        return kNoLineEntries;
    uint32_t best = kNoNextLine;
    for (uint32_t i = 0; i < m->lineCount; ++i) {
        uint32_t l = EntryOf(m, i)->line;
        if (!IsSequenceEnd(EntryOf(m, i)) && l >= line && (best == kNoNextLine || l < EntryOf(m, best)->line)) {
            best = i;
            if (l == line)
                break;
        }
    }
    if (best == kNoNextLine)
        return 0;
    LineEntry* found = EntryOf(m, best);
    *address = found->address;
    FoundLineEntryIndex = best + 1;
    if (found->sameLineLink == 0)
        BuildSameLineChain(m, best);
    NextSameLineEntry = found->sameLineLink == kNoSameLine ? 0 : found->sameLineLink;
    return static_cast<int32_t>(found->line);
}

const char* FindLineByAddress(uint32_t a, uint32_t* line)
{
    NextLineModule = NextLineEntry = kNoNextLine;
    LineBeforeAddressFound = 0;
    uint32_t nearest = 0xFFFFFFFF;
    for (uint32_t n = 0; n < ModuleCount(); ++n) {
        const SourceModule* m = GetModuleRecord(n);
        if (m->lineCount == 0 || a - m->lowAddress > m->addressSpan)
            continue;
        uint32_t i = LastEntryAtOrBelow(m, a);
        const LineEntry* e = EntryOf(m, ShownEntry(m, i));
        if (!IsSequenceEnd(e)) {
            LineAtOrBefore = e->line;
            *line = e->line;
            LineBeforeAddressFound = 1;
            GetNameText(m->name, LineFileName);
            if (e->address == a)
                return LineFileName;
        }
        const uint32_t next = FollowingLine(m, i);
        if (next != kNoNextLine) {
            const uint32_t address = EntryOf(m, next)->address;
            if (address > a && address - a < nearest) {
                nearest = address - a;
                NextLineModule = n;
                NextLineEntry = next;
            }
        }
    }
    return nullptr;
}

const char* FindLineAtOrBefore(uint32_t a, uint32_t* line)
{
    FindLineByAddress(a, line);
    if (!LineBeforeAddressFound)
        return nullptr;
    *line = LineAtOrBefore;
    return LineFileName;
}

bool FindLinePlace(uint32_t a, LinePlace* place)
{
    bool found = false;
    place->end = kNoAddressAbove;
    for (uint32_t n = 0; n < ModuleCount(); ++n) {
        const SourceModule* m = GetModuleRecord(n);
        if (m->lineCount == 0)
            continue;
        uint32_t i = LastEntryAtOrBelow(m, a);
        const LineEntry* e = EntryOf(m, ShownEntry(m, i));
        if (e->address <= a && !IsSequenceEnd(e) && a - m->lowAddress <= m->addressSpan &&
            (!found || e->address > place->start)) {
            *place = {n, e->line, e->address, place->end, IsStatement(e)};
            found = true;
        }
        if (e->address <= a)
            ++i;
        if (i < m->lineCount && EntryOf(m, i)->address < place->end)
            place->end = EntryOf(m, i)->address;
    }
    return found;
}

uint32_t FindLineStarts(const char* file, uint32_t line, uint32_t* addresses, uint32_t max)
{
    uint32_t first = 0;
    const int32_t found = FindAddressOfLine(file, line, &first);
    if (found <= 0 || found == kNoLineEntries)
        return 0;
    const SourceModule* m = GetModuleRecord(CurrentModule);
    uint32_t count = 0;
    for (bool statementsOnly : {true, false}) {
        for (uint32_t i = FoundLineEntryIndex - 1; i != kNoSameLine && count < max; i = EntryOf(m, i)->sameLineLink) {
            const LineEntry* e = EntryOf(m, i);
            if (!statementsOnly || IsStatement(e))
                addresses[count++] = e->address;
        }
        if (count)
            break;
    }
    return count;
}
