// The DWARF readers' per-load state: the sections kept in memory, LEB128
// numbers, names and the stack of open structure descriptors.
#include <cstring>

#include "engine/strfuncs.h"
#include "program/dwarf2_internal.h"

// Set to kLoadBadFormat or kLoadStoreFull by a failing step; ResetDwarfLoadState puts it back to
// kLoaded.
LoadErrorCode Dwarf2Status;
uint32_t Dwarf2UnitBase;
DwarfAttributeRecord DwarfAttributes;
DwarfDieValues DwarfDie;
DwarfSectionCopy DwarfLocations, DwarfRanges, DwarfStrings, DwarfAbbreviations;
uint32_t DwarfUnitLowPc;
// A stack of descriptors still being built, OpenDescriptorCount deep. An entry keeps its scratch
// buffer after a pop, so the next push reuses it.
OpenDescriptor OpenDescriptors[kMaxOpenDescriptors];
int OpenDescriptorCount;

namespace {

void FreeCopy(DwarfSectionCopy& copy)
{
    FreeMem(copy.bytes);
    // Zeroing the whole copy after the free leaves no stale pointer or size behind.
    copy = {};
}

// Joins 7-bit groups, lowest first, until a byte without the high bit; bits past 32 are dropped,
// and null means end came first. E.g. E5 8E 26 gives 0x65 + (0x0E << 7) + (0x26 << 14) = 624485;
// signed, a lone 7F gives -1 because bit 0x40 fills everything above bit 7.
template <class T> const uint8_t* ReadLeb(const uint8_t* p, const uint8_t* end, T* value, bool isSigned)
{
    uint32_t result = 0;
    unsigned shift = 0;
    for (; p < end; shift += 7) {
        uint8_t byte = *p++;
        if (shift < 32)
            result |= static_cast<uint32_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) {
            if (isSigned && (byte & 0x40) && shift + 7 < 32)
                result |= ~0u << (shift + 7);
            *value = static_cast<T>(result);
            return p;
        }
    }
    return nullptr;
}

}   // namespace

void ResetDwarfLoadState()
{
    // Frees the previous load's buffers first; the descriptor stack is only emptied, not freed.
    ReleaseDwarfLoadState();
    Dwarf2Status = kLoaded;
    Dwarf2UnitBase = 0;
    DwarfUnitsLeftOut[0] = 0;
    OpenDescriptorCount = 0;
}

void ReleaseDwarfSections()
{
    FreeCopy(DwarfLocations);
    FreeCopy(DwarfRanges);
    FreeCopy(DwarfStrings);
    FreeCopy(DwarfAbbreviations);
    FreeAbbreviationIndex();
    ForgetOrigins();
}

void ReleaseDwarfLoadState()
{
    ReleaseDwarfSections();
    FreeCompilationDirectories();
}

const uint8_t* ReadUleb128(const uint8_t* p, const uint8_t* end, uint32_t* value)
{
    return ReadLeb(p, end, value, false);
}

const uint8_t* ReadSleb128(const uint8_t* p, const uint8_t* end, int32_t* value)
{
    return ReadLeb(p, end, value, true);
}

OpenDescriptor* PushPendingDescriptor(uint32_t die)
{
    // A full stack fails with kLoadBadFormat, and missing scratch fails with kLoadStoreFull; the
    // count rises only once the scratch exists.
    if (OpenDescriptorCount == kMaxOpenDescriptors) {
        Dwarf2Status = kLoadBadFormat;
        return nullptr;
    }
    OpenDescriptor& d = OpenDescriptors[OpenDescriptorCount];
    if (!d.bytes)
        d.bytes = static_cast<uint8_t*>(AllocMem(kDescriptorScratchSize));
    if (!d.bytes) {
        Dwarf2Status = kLoadStoreFull;
        return nullptr;
    }
    ++OpenDescriptorCount;
    d.length = 0;
    d.countOffset = 0;
    d.members = 0;
    d.die = die;
    return &d;
}

void PopPendingDescriptor()
{
    if (OpenDescriptorCount > 0)
        --OpenDescriptorCount;
}
