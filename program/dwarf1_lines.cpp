// The line tables of a DWARF 1 line section: per compile unit a header
// {length, base address} and entries {line, position, address offset},
// read through their own buffer into the unit's source module.
#include "engine/codepane.h"
#include "engine/options.h"
#include "program/dwarf1_internal.h"
#include "program/elf_reader.h"
#include "program/load_command.h"
#include "program/modules.h"
#include "target/memory_layer.h"

namespace {

constexpr uint32_t kTableHeaderSize = 8;
constexpr uint32_t kEntrySize = 10;
constexpr uint32_t kEntryRun = 409;
constexpr uint16_t kNoPosition = 0xFFFF;

struct LineTable {
    uint32_t at;   // of the entries, in the line section
    uint32_t count;
    uint32_t base;   // the address the offsets count from
};

bool Malformed()
{
    if (!TransferCancelFlag)
        Dwarf2Status = kLoadBadFormat;
    return false;
}

bool ReadAt(uint32_t at, uint8_t* bytes, uint32_t count)
{
    LoaderSeek(kStringHandle, ElfSectionDirectory.line.offset, at);
    return LoaderReadAll(kStringHandle, bytes, count) || Malformed();
}

// The table's header: false (status 2) when the table does not fit the
// section or cannot hold its own header.
bool ReadTableHeader(uint32_t stmtList, LineTable* table)
{
    const uint32_t size = ElfSectionDirectory.line.size;
    uint8_t h[kTableHeaderSize];
    if (size < kTableHeaderSize || stmtList > size - kTableHeaderSize)
        return Malformed();
    if (!ReadAt(stmtList, h, sizeof h))
        return false;
    uint32_t length = FileWordAt(h);
    if (length < kTableHeaderSize || length > size - stmtList)
        return Malformed();
    *table = {stmtList + kTableHeaderSize, (length - kTableHeaderSize) / kEntrySize, FileWordAt(h + 4)};
    return true;
}

// The position field of entry i of the table.
bool PositionOf(const LineTable& t, uint32_t i, uint16_t* position)
{
    uint8_t entry[kEntrySize];
    if (!ReadAt(t.at + i * kEntrySize, entry, sizeof entry))
        return false;
    *position = FileHalfAt(entry + 4);
    return true;
}

// A line 0 ends the table, except where the tool chain that keeps tables
// open marks it with the next entry's position 0xFFFF.
bool EndsTable(const LineTable& t, uint32_t i, const uint8_t* run, uint32_t inRun, uint32_t runLength)
{
    if (ToolchainKind != kToolchainCw || i + 1 >= t.count)
        return true;
    uint16_t next;
    if (inRun + 1 < runLength)
        next = FileHalfAt(run + (inRun + 1) * kEntrySize + 4);
    else if (!PositionOf(t, i + 1, &next))
        return true;
    return next != kNoPosition;
}

void ReadEntries(const LineTable& t)
{
    uint8_t run[kEntryRun * kEntrySize];
    for (uint32_t first = 0; first < t.count; first += kEntryRun) {
        const uint32_t n = t.count - first < kEntryRun ? t.count - first : kEntryRun;
        if (!ReadAt(t.at + first * kEntrySize, run, n * kEntrySize))
            return;
        for (uint32_t k = 0; k < n; ++k) {
            const uint8_t* entry = run + k * kEntrySize;
            uint32_t line = FileWordAt(entry);
            if (line == 0) {
                if (EndsTable(t, first + k, run, k, n) || Dwarf2Status)
                    return;
                continue;
            }
            if (line > Dwarf1Walk.largestLine)
                Dwarf1Walk.largestLine = line;
            if (AddLineEntry(line, t.base + FileWordAt(entry + 6))) {
                Dwarf2Status = kLoadStoreFull;
                return;
            }
        }
    }
}

}   // namespace

void Dwarf1LineReader(const char* moduleName, uint32_t stmtList)
{
    Dwarf1WalkState& w = Dwarf1Walk;
    const bool keepsOpen = ToolchainKind == kToolchainCw;
    LineTable table;
    if (!ReadTableHeader(stmtList, &table))
        return;
    if (moduleName) {
        FinishOpenDwarf1Module();
        if (AddModule(moduleName, nullptr)) {
            Dwarf2Status = kLoadStoreFull;
            return;
        }
        w.largestLine = 0;
    } else if (stmtList == w.lastLineTable || w.largestLine == kNoLargestLine) {
        return;   // a function's own table: read already, or no module to take it
    }
    if (keepsOpen && table.base == 0)
        return;
    SetPaneMode(2);
    w.lastLineTable = stmtList;
    ReadEntries(table);
    if (!keepsOpen)
        FinishModuleLines();
}

void FinishOpenDwarf1Module()
{
    if (ToolchainKind == kToolchainCw && Dwarf1Walk.largestLine != kNoLargestLine)
        FinishModuleLines();
}
