// A common information entry of .debug_frame: its version, alignment
// factors, return-address column and where its initial instructions lie.
#include "program/dwarf2_frame_internal.h"
#include "program/dwarf2_reader.h"

namespace {
constexpr uint8_t kFirstVersion = 1;   // DWARF 2
constexpr uint8_t kLastVersion = 3;    // DWARF 3: the return-address column as ULEB128
}   // namespace

FrameStatus ReadCommonEntry(const FrameSection& section, uint32_t at, uint32_t end, CommonEntry* entry)
{
    const uint8_t* base = section.bytes.data();
    const uint8_t* p = base + at;
    const uint8_t* stop = base + end;
    if (p >= stop)
        return FrameStatus::Malformed;
    const uint8_t version = *p++;
    if (version != kFirstVersion && version != kLastVersion)
        return FrameStatus::Unsupported;
    // No augmentation: anything after it would need to be understood.
    if (p >= stop || *p++ != 0)
        return FrameStatus::Unsupported;
    p = ReadUleb128(p, stop, &entry->codeAlignment);
    p = p ? ReadSleb128(p, stop, &entry->dataAlignment) : nullptr;
    if (p == nullptr || p >= stop)
        return FrameStatus::Malformed;
    if (version == kFirstVersion)
        entry->returnColumn = *p++;
    else if ((p = ReadUleb128(p, stop, &entry->returnColumn)) == nullptr)
        return FrameStatus::Malformed;
    if (entry->returnColumn >= kFrameGeneralRegisters)
        return FrameStatus::Unsupported;
    entry->instructions = static_cast<uint32_t>(p - base);
    entry->instructionsEnd = end;
    return FrameStatus::Good;
}
