// The older source-info pair of the GCC tool chain: .debug_srcinfo blocks
// name the files of each unit's part of the .line section, and
// .debug_sfnames holds their names.
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "program/dwarf2_internal.h"
#include "program/elf_reader.h"
#include "program/load_command.h"
#include "program/modules.h"

namespace {

constexpr uint32_t kBlockHeaderSize = 20;
constexpr uint32_t kPairSize = 8;
constexpr uint32_t kLinePartHeaderSize = 8;
constexpr uint32_t kEntrySize = 10;
constexpr uint32_t kEntryBatch = 204;
constexpr uint32_t kEndMark = 0xFFFFFFFF;

struct LinePart {
    uint32_t offset;   // in the .line section
    uint32_t length;   // with its header
    uint32_t base;     // address the entries count from
};

bool Malformed()
{
    Dwarf2Status = kLoadBadFormat;
    return false;
}

// The end of a block that could not be read: status 2 unless another
// failure set one.
const uint8_t* Refused()
{
    if (!Dwarf2Status)
        Dwarf2Status = kLoadBadFormat;
    return nullptr;
}

bool ReadLinePart(uint32_t offset, LinePart* part)
{
    const ElfSectionSpan& line = ElfSectionDirectory.line;
    uint8_t h[kLinePartHeaderSize];
    if (line.size < kLinePartHeaderSize || offset > line.size - kLinePartHeaderSize)
        return Malformed();
    LoaderSeek(kContentHandle, line.offset, offset);
    if (!LoaderReadAll(kContentHandle, h, sizeof h))
        return false;
    *part = {offset, FileWordAt(h), FileWordAt(h + 4)};
    return part->length >= kLinePartHeaderSize && part->length <= line.size - offset ? true : Malformed();
}

// The entries of one file, from `from` up to `to` in the part, into the
// current module; a line of 0 ends them.
bool ReadFileEntries(const LinePart& part, uint32_t from, uint32_t to)
{
    uint8_t batch[kEntryBatch * kEntrySize];
    LoaderSeek(kContentHandle, ElfSectionDirectory.line.offset, part.offset + from);
    for (uint32_t at = from; at + kEntrySize <= to;) {
        uint32_t n = (to - at) / kEntrySize < kEntryBatch ? (to - at) / kEntrySize : kEntryBatch;
        if (!LoaderReadAll(kContentHandle, batch, n * kEntrySize))
            return false;
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t line = FileWordAt(batch + i * kEntrySize);
            if (line == 0)
                return true;
            if (AddLineEntry(line, part.base + FileWordAt(batch + i * kEntrySize + 6))) {
                Dwarf2Status = kLoadStoreFull;
                return false;
            }
        }
        at += n * kEntrySize;
    }
    return true;
}

bool IsEndPair(const uint8_t* pair) { return FileWordAt(ToolchainKind == kToolchainD ? pair : pair + 4) == kEndMark; }

// One block: its header at p, then the file pairs; the position after it.
const uint8_t* ReadBlock(const uint8_t* p, const uint8_t* end)
{
    uint32_t partOffset = FileWordAt(p), namesOffset = FileWordAt(p + 4);
    LinePart part;
    if (!ReadLinePart(partOffset, &part))
        return Refused();
    p += kBlockHeaderSize;
    const uint8_t* pairs = p;
    while (end - p >= static_cast<long>(kPairSize) && !IsEndPair(p))
        p += kPairSize;
    if (end - p < static_cast<long>(kPairSize))
        return Refused();
    for (const uint8_t* pair = pairs; pair < p; pair += kPairSize) {
        uint32_t from = FileWordAt(pair);
        uint32_t to = pair + kPairSize < p ? FileWordAt(pair + kPairSize) : part.length;
        const char* name = ReadStringAt(namesOffset + FileWordAt(pair + 4));
        if (from < kLinePartHeaderSize || to > part.length || !OpenSourceModule(name, partOffset))
            return Refused();
        bool ok = ReadFileEntries(part, from, to);
        FinishModuleLines();
        if (!ok)
            return Refused();
    }
    return p + kPairSize;
}

}   // namespace

void SourceInfoReader()
{
    Dwarf2Status = kLoaded;
    const ElfSectionSpan& info = ElfSectionDirectory.sourceInfo;
    const ElfSectionSpan& names = ElfSectionDirectory.sourceFileNames;
    auto* bytes = static_cast<uint8_t*>(AllocMem(info.size));
    if (!bytes) {
        Dwarf2Status = kLoadStoreFull;
        return;
    }
    LoaderSeek(kContentHandle, info.offset, 0);
    if (LoaderReadAll(kContentHandle, bytes, info.size)) {
        SetCurrentStringTable(names.offset, names.size);
        const uint8_t* end = bytes + info.size;
        for (const uint8_t* p = bytes; p && end - p >= static_cast<long>(kBlockHeaderSize);) {
            if (p != bytes && FileWordAt(p + 16) != kEndMark)
                break;   // a further block must carry the end mark
            p = ReadBlock(p, end);
        }
    }
    FreeMem(bytes);
}
