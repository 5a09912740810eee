// The frame descriptions of the loaded program: .debug_frame read whole at
// a load, its common entries and descriptions listed, and the row of rules
// at a code address found through the description that covers it.
#include <algorithm>

#include "program/dwarf2_frame_internal.h"
#include "program/elf_reader.h"
#include "program/load_command.h"

namespace {

constexpr uint32_t kCommonEntryId = 0xFFFFFFFF;
constexpr uint32_t kLongFormat = 0xFFFFFFFF;   // a 64-bit entry length follows
constexpr uint32_t kEntryHeader = 8;           // length and id
constexpr uint32_t kRangeFields = 8;           // initial location and address range
constexpr unsigned kNoCfaRegister = kFrameGeneralRegisters;

FrameSection Section;

struct EntryBounds {
    uint32_t at;     // the entry's length field
    uint32_t id;     // common entry id or the common entry's offset
    uint32_t body;   // after the id
    uint32_t end;
};

// Each entry of the section in turn: Malformed where one runs past it.
template <class Take> FrameStatus ForEachEntry(Take take)
{
    const uint32_t size = static_cast<uint32_t>(Section.bytes.size());
    for (uint32_t at = 0; size - at >= 4;) {
        const uint32_t length = FileWordAt(Section.bytes.data() + at);
        if (length == kLongFormat)
            return FrameStatus::Unsupported;
        if (length == 0) {   // padding
            at += 4;
            continue;
        }
        if (length < kEntryHeader - 4 || length > size - at - 4)
            return FrameStatus::Malformed;
        const EntryBounds e{at, FileWordAt(Section.bytes.data() + at + 4), at + kEntryHeader, at + 4 + length};
        const FrameStatus status = take(e);
        if (status != FrameStatus::Good)
            return status;
        at = e.end;
    }
    return FrameStatus::Good;
}

// The common entries first, as a description may point to one after it. A
// common entry the reader does not take leaves its descriptions out.
FrameStatus ListEntries()
{
    FrameStatus status = ForEachEntry([](const EntryBounds& e) {
        if (e.id != kCommonEntryId)
            return FrameStatus::Good;
        CommonEntry common{};
        common.offset = e.at;
        const FrameStatus read = ReadCommonEntry(Section, e.body, e.end, &common);
        if (read == FrameStatus::Good)
            Section.commons.push_back(common);
        return read == FrameStatus::Unsupported ? FrameStatus::Good : read;
    });
    if (status != FrameStatus::Good)
        return status;
    status = ForEachEntry([](const EntryBounds& e) {
        if (e.id == kCommonEntryId)
            return FrameStatus::Good;
        if (e.end - e.body < kRangeFields)
            return FrameStatus::Malformed;
        const auto common = std::find_if(Section.commons.begin(), Section.commons.end(),
                                         [&](const CommonEntry& c) { return c.offset == e.id; });
        const uint8_t* p = Section.bytes.data() + e.body;
        const uint32_t start = FileWordAt(p), range = FileWordAt(p + 4);
        // A description of no code, or of code the linker dropped.
        if (common == Section.commons.end() || range == 0 || start == 0 || start + range < start)
            return FrameStatus::Good;
        Section.entries.push_back({start, start + range, static_cast<uint32_t>(common - Section.commons.begin()),
                                   e.body + kRangeFields, e.end});
        return FrameStatus::Good;
    });
    std::sort(Section.entries.begin(), Section.entries.end(),
              [](const FrameEntry& a, const FrameEntry& b) { return a.start < b.start; });
    return status;
}

}   // namespace

void ForgetFrameDescriptions() { Section = FrameSection{}; }

void ReadFrameDescriptions()
{
    ForgetFrameDescriptions();
    const ElfSectionSpan& span = ElfSectionDirectory.frames;
    if (span.size == 0)
        return;
    Section.bytes.resize(span.size);
    LoaderSeek(kContentHandle, span.offset, 0);
    if (!LoaderReadAll(kContentHandle, Section.bytes.data(), span.size) || ListEntries() != FrameStatus::Good)
        ForgetFrameDescriptions();
}

bool FrameRowAt(uint32_t pc, FrameRow* row)
{
    const auto after = std::upper_bound(Section.entries.begin(), Section.entries.end(), pc,
                                        [](uint32_t address, const FrameEntry& e) { return address < e.start; });
    if (after == Section.entries.begin())
        return false;
    const FrameEntry& e = *(after - 1);
    if (pc >= e.end)
        return false;
    const CommonEntry& common = Section.commons[e.common];
    *row = FrameRow{};
    row->cfaRegister = kNoCfaRegister;
    row->returnColumn = common.returnColumn;
    FrameRow initial = *row;
    if (RunFrameInstructions(Section, common.instructions, common.instructionsEnd, common, e.start, pc, initial, row) !=
        FrameStatus::Good)
        return false;
    initial = *row;
    return RunFrameInstructions(Section, e.instructions, e.instructionsEnd, common, e.start, pc, initial, row) ==
        FrameStatus::Good &&
        row->cfaRegister != kNoCfaRegister;
}
