// The macro table's storage: allocation, reset, lookups, entry insertion and
// removal, and giving back the text of a removed or replaced entry.
#include <cstdint>
#include <cstring>

#include "engine/console.h"
#include "engine/macro.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"

MacroTableState MacroTable;
MacroUndoRecord MacroUndo;

namespace {

// The original table held 4-byte pointers; the text area keeps that size.
constexpr unsigned kOriginalPointerSize = 4;

// A size past 32 bits as the largest AllocMem is asked for, which it
// refuses.
std::uint32_t BlockSize(std::uint64_t size)
{
    return size > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(size);
}

}   // namespace

void MacroStorageInit()
{
    // In 64 bits: a large area from the option would wrap to a small one
    // with a text size of nearly 4 GB.
    const std::uint64_t area = std::uint64_t{MacroAreaSize} * 16;
    const std::uint64_t capacity = area / 64 + 100;
    const std::uint64_t textSize = area - capacity * kOriginalPointerSize;
    // A new start of the engine task makes the table again.
    FreeMem(MacroTable.entries);
    FreeMem(MacroTable.textStart);
    auto** entries = static_cast<char**>(AllocMem(BlockSize(capacity * sizeof(char*))));
    // One memory-full box for a table that cannot be had.
    auto* text = entries != nullptr ? static_cast<char*>(AllocMem(BlockSize(textSize))) : nullptr;
    if (entries == nullptr || text == nullptr) {
        FreeMem(entries);
        FreeMem(text);
        entries = nullptr;
        text = nullptr;
    }
    MacroTable.entries = entries;
    MacroTable.capacity = entries != nullptr ? static_cast<unsigned>(capacity) : 0;
    MacroTable.textStart = text;
    MacroTable.textEnd = text != nullptr ? text + textSize : nullptr;
    MacroStorageReset();
}

void MacroStorageReset()
{
    MacroTable.fill = MacroTable.textStart;
    MacroTable.count = 0;
    if (MacroTable.entries != nullptr) {
        std::memset(MacroTable.entries, 0, MacroTable.capacity * sizeof(char*));
        std::memset(MacroTable.textStart, 0, static_cast<std::size_t>(MacroTable.textEnd - MacroTable.textStart));
    }
    MacroUndo = MacroUndoRecord{};
    StartBuiltinQueue();
    MacroEchoFlag = 1;
    ConsoleListing = 0;
}

const char* MacroEntryBody(unsigned index)
{
    const char* name = MacroTable.entries[index];
    return name + std::strlen(name) + 1;
}

std::size_t MacroEntryTextLength(const char* text)
{
    const std::size_t name = std::strlen(text) + 1;
    return name + std::strlen(text + name) + 1;
}

int FindMacroEntry(const char* name)
{
    for (unsigned i = 0; i < MacroTable.count; ++i) {
        if (StrCmpUnsigned(MacroTable.entries[i], name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int FindKeywordEntry(const char* word, unsigned* length)
{
    for (unsigned i = 0; i < MacroTable.count; ++i) {
        const std::uint32_t n = KeywordPrefixLengthOrNull(MacroTable.entries[i], word);
        if (n != 0) {
            *length = n;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void InsertMacroEntry(unsigned index, char* text)
{
    char** e = MacroTable.entries;
    std::memmove(e + index + 1, e + index, (MacroTable.count - index) * sizeof(char*));
    e[index] = text;
    ++MacroTable.count;
}

void RemoveMacroEntry(unsigned index)
{
    char** e = MacroTable.entries;
    --MacroTable.count;
    std::memmove(e + index, e + index + 1, (MacroTable.count - index) * sizeof(char*));
    e[MacroTable.count] = nullptr;
}

void ReclaimMacroText(char* text)
{
    const std::size_t length = MacroEntryTextLength(text);
    char* const end = text + length;
    if (end != MacroTable.fill) {
        std::memmove(text, end, static_cast<std::size_t>(MacroTable.fill - end));
        for (unsigned i = 0; i < MacroTable.count; ++i) {
            if (MacroTable.entries[i] > text)
                MacroTable.entries[i] -= length;
        }
    }
    MacroTable.fill -= length;
}

void UpperCaseName(char* out, const char* in, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<std::uint8_t>(in[i]);
        if (IsSjisLead(c) && i + 1 < length) {
            out[i] = in[i];
            ++i;
            out[i] = in[i];
        } else {
            out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : in[i];
        }
    }
    out[length] = '\0';
}
