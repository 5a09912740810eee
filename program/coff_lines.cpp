// COFF line numbers: a function's entries in the line-number table of its
// section, lines relative to the function's first line, into the module of
// its file.
#include "engine/codepane.h"
#include "program/coff_internal.h"
#include "program/load_command.h"
#include "program/modules.h"

namespace {

constexpr uint32_t kLineWindow = 128;

struct CoffLine {
    uint32_t address;   // the function's symbol index in its first entry
    uint16_t line;      // 0 in a function's first entry
};

bool LineAt(TableWindow& lines, uint32_t i, CoffLine* line)
{
    const uint8_t* p = lines.At(i);
    if (p)
        *line = {FileWordAt(p), FileHalfAt(p + 4)};
    return p != nullptr;
}

}   // namespace

int16_t CoffReadFunctionLines(uint32_t lineOffset, uint32_t address, uint32_t baseLine, const char* fileName,
                              bool* moduleOpened)
{
    const CoffLineTable* table = nullptr;
    for (int i = 0; i < CoffFile.lineTableCount && !table; ++i)
        if (lineOffset >= CoffFile.lineTables[i].start && lineOffset < CoffFile.lineTables[i].end)
            table = &CoffFile.lineTables[i];
    if (!table)
        return kLoaded;
    TableWindow lines;
    if (!lines.Open(kContentHandle, table->start, (table->end - table->start) / kCoffLineSize, kCoffLineSize,
                    kLineWindow))
        return kLoadBadFormat;
    if (!*moduleOpened) {
        if (AddModule(fileName, nullptr))
            return kLoadStoreFull;
        *moduleOpened = true;
    }
    SetPaneMode(2);
    if (AddLineEntry(baseLine + 1, address))
        return kLoadStoreFull;
    // The function's own entry is passed over; its lines run to a line 0 or
    // the table's end. Of entries at one address the last counts.
    uint32_t i = (lineOffset - table->start) / kCoffLineSize + 1;
    CoffLine entry;
    if (i >= lines.Count() || !LineAt(lines, i, &entry))
        return CoffStatus;
    while (entry.line != 0) {
        CoffLine next{};
        const bool more = i + 1 < lines.Count() && LineAt(lines, i + 1, &next);
        if (CoffStatus)
            return CoffStatus;
        bool passed = (more && next.address == entry.address) || entry.address == address;
        if (!passed && AddLineEntry(baseLine + entry.line, entry.address))
            return kLoadStoreFull;
        if (!more)
            break;
        entry = next;
        ++i;
    }
    return CoffStatus;
}
