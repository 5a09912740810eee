// The ELF symbol table and the string-table reader: global and weak
// symbols that the program defines become global symbols; names come
// through one 4 KB window on handle 1.
#include <cstring>

#include "engine/options.h"
#include "program/elf_reader.h"
#include "program/load_command.h"
#include "program/symbols.h"

namespace {

constexpr uint32_t kWindowSize = 4096;
constexpr uint32_t kSymbolSize = 16;
constexpr uint32_t kSymbolBatch = 128;
constexpr uint8_t kBindGlobal = 1, kBindWeak = 2;
constexpr uint16_t kSectionUndefined = 0;

struct StringReaderState {
    uint32_t tableOffset;   // in the file
    uint32_t tableSize;
    uint32_t windowStart;   // table offset of the window's first byte
    uint32_t windowCount;   // bytes the window holds
    uint8_t window[kWindowSize];
    char cut[kMaxStringLength + 1];   // a name cut at its limit
};
StringReaderState Strings;

// The window from the table offset `at`: the bytes it already holds from
// there move to its start, the rest comes from the file.
void FillWindow(uint32_t at)
{
    uint32_t kept = 0;
    if (at >= Strings.windowStart && at < Strings.windowStart + Strings.windowCount) {
        kept = Strings.windowStart + Strings.windowCount - at;
        std::memmove(Strings.window, Strings.window + (at - Strings.windowStart), kept);
    }
    uint32_t want = Strings.tableSize - at < kWindowSize ? Strings.tableSize - at : kWindowSize;
    Strings.windowStart = at;
    Strings.windowCount = kept;
    if (want > kept) {
        LoaderSeek(kStringHandle, Strings.tableOffset, at + kept);
        int32_t got = LoaderRead(kStringHandle, Strings.window + kept, want - kept);
        if (got > 0)
            Strings.windowCount += static_cast<uint32_t>(got);
    }
}

bool InWindow(uint32_t offset)
{
    return offset >= Strings.windowStart && offset < Strings.windowStart + Strings.windowCount;
}

// Green Hills writes size-0 markers named "..xxx.."; with DWARF 2 its
// symbol table comes after the debug information, which already added the
// functions and variables.
bool SkipSymbol(const char* name, uint32_t address, bool afterDwarf)
{
    if (ToolchainKind != kToolchainGreenHills)
        return false;
    if (name[0] == '.' && name[1] == '.')
        return true;
    if (!afterDwarf)
        return false;
    uint32_t n = FindSymbolByName(name, 2);
    return n && GetSymbolRecord(n - 1)->address == address;
}

}   // namespace

void SetCurrentStringTable(uint32_t fileOffset, uint32_t size)
{
    Strings.tableOffset = fileOffset;
    Strings.tableSize = size;
    Strings.windowStart = 0;
    Strings.windowCount = 0;
}

const char* ReadStringAt(uint32_t offset)
{
    if (offset >= Strings.tableSize)
        return "";
    uint32_t end = Strings.windowStart + Strings.windowCount;
    if (!InWindow(offset) || (end - offset <= kMaxStringLength && end < Strings.tableSize))
        FillWindow(offset);
    if (!InWindow(offset))
        return "";
    const char* text = reinterpret_cast<const char*>(Strings.window + (offset - Strings.windowStart));
    uint32_t room = Strings.windowStart + Strings.windowCount - offset;
    uint32_t limit = room < kMaxStringLength ? room : kMaxStringLength;
    if (std::memchr(text, 0, limit))
        return text;
    std::memcpy(Strings.cut, text, limit);
    Strings.cut[limit] = 0;
    return Strings.cut;
}

int16_t ElfReadSymtab()
{
    const ElfSectionDirectoryRecord& d = ElfSectionDirectory;
    if (d.symbols.size == 0 || d.stringTable.size == 0)
        return kLoaded;
    // With Green Hills and DWARF 2 this pass comes after the debug information.
    bool afterDwarf = DwarfSectionFlags & kDwarfInfoSeen;
    SetCurrentStringTable(d.stringTable.offset, d.stringTable.size);
    LoaderSeek(kHeaderHandle, d.symbols.offset, 0);
    uint8_t batch[kSymbolBatch * kSymbolSize];
    for (uint32_t done = 0; done < d.symbolCount;) {
        uint32_t n = d.symbolCount - done < kSymbolBatch ? d.symbolCount - done : kSymbolBatch;
        if (!LoaderReadAll(kHeaderHandle, batch, n * kSymbolSize))
            return kLoaded;   // cancelled, or the table ends early: what was read stays
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* e = batch + i * kSymbolSize;
            uint8_t binding = e[12] >> 4;
            if ((binding != kBindGlobal && binding != kBindWeak) || FileHalfAt(e + 14) == kSectionUndefined)
                continue;
            uint32_t address = FileWordAt(e + 4);
            const char* name = ReadStringAt(FileWordAt(e));
            if (SkipSymbol(name, address, afterDwarf))
                continue;
            if (AddGlobalSymbol(name, address, 0))
                return kLoadStoreFull;
        }
        done += n;
    }
    SortSymbolsByAddress();
    return kLoaded;
}
