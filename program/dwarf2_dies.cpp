// The DIE pass over .debug_info: units, the abbreviation of each DIE, its
// attributes parsed in place in the debug-section window, and the nesting
// of DIEs with children. Every DIE is bounded by its unit and the section.
#include <algorithm>
#include <cstring>

#include "engine/strfuncs.h"
#include "program/debug_section_buffer.h"
#include "program/debug_store.h"
#include "program/dwarf2_internal.h"
#include "program/elf_reader.h"
#include "program/load_command.h"
#include "program/type_table_file.h"
#include "program/types.h"
#include "target/memory_layer.h"

DieReaderState DieReader;

namespace {

constexpr uint32_t kUnitHeaderSize = 11;
constexpr uint32_t kTypeTableReference = 0x1FFFFF;
constexpr uint16_t kFirstVersion = 2, kLastVersion = 3;
constexpr uint8_t kAddressSize = 4;

uint32_t UnitEnd;   // section offset after the unit being read

struct UnitHeader {
    uint32_t length;
    uint16_t version;
    uint32_t abbreviations;
    uint8_t addressSize;
};

bool Fail(LoadErrorCode status)
{
    Dwarf2Status = status;
    return false;
}

const uint8_t* Malformed()
{
    Dwarf2Status = kLoadBadFormat;
    return nullptr;
}

// A section read whole into memory, with a NUL after it.
bool CopySection(const ElfSectionSpan& span, DwarfSectionCopy& copy)
{
    if (span.size == 0)
        return true;
    copy.bytes = static_cast<uint8_t*>(AllocMem(span.size + 1));
    if (!copy.bytes)
        return Fail(kLoadStoreFull);
    LoaderSeek(kContentHandle, span.offset, 0);
    if (!LoaderReadAll(kContentHandle, copy.bytes, span.size))
        return Fail(TransferCancelFlag ? kLoaded : kLoadBadFormat);
    copy.bytes[span.size] = 0;
    copy.size = span.size;
    return true;
}

bool CopySections()
{
    const ElfSectionDirectoryRecord& d = ElfSectionDirectory;
    return CopySection(d.locations, DwarfLocations) && CopySection(d.ranges, DwarfRanges) &&
        CopySection(d.strings, DwarfStrings) && CopySection(d.abbreviations, DwarfAbbreviations);
}

bool VersionTaken(uint16_t version) { return version >= kFirstVersion && version <= kLastVersion; }

// The header of the unit at `at`; of a version the reader does not take,
// only its length and version count.
bool ReadUnitHeader(uint32_t at, UnitHeader* h)
{
    const ElfSectionSpan& info = ElfSectionDirectory.debug;
    if (info.size - at < kUnitHeaderSize)
        return Fail(kLoadBadFormat);
    const uint8_t* p = DbgBufAt(info.offset + at);
    *h = {FileWordAt(p), FileHalfAt(p + 4), FileWordAt(p + 6), p[10]};
    if (h->length > info.size - at - 4 || h->length < kUnitHeaderSize - 4 ||
        (VersionTaken(h->version) && h->addressSize != kAddressSize))
        return Fail(kLoadBadFormat);
    return true;
}

void BeginUnit(uint32_t base)
{
    Dwarf2UnitBase = base;
    DwarfUnitLowPc = 0;
    DieReader.depth = 0;
    DieReader.skipLevel = -1;
    DieReader.unitScope = 0;
    DieReader.dimensionCount = 0;
    OpenDescriptorCount = 0;
}

bool Skipping() { return DieReader.skipLevel >= 0; }

void CloseInnermostDie()
{
    if (DieReader.depth == 0)
        return;   // padding after the unit's last DIE
    const OpenDie& die = DieReader.open[--DieReader.depth];
    if (DieReader.skipLevel == DieReader.depth)
        DieReader.skipLevel = -1;
    else if (!Skipping())
        CloseDie(die);
}

// A reference into the type-table file: its TypeId follows the code.
const uint8_t* TypeTableReference(const uint8_t* p, const uint8_t* end, uint32_t at)
{
    if (end - p < 4 || FileWordAt(p) > TypeTableFileLimit)
        return Malformed();
    uint32_t type = FileWordAt(p);
    uint8_t d[5] = {kTypeWord};
    std::memcpy(d + 1, &type, 4);
    return StoreDieDescriptor(at, d, sizeof d) ? nullptr : p + 4;
}

struct ParsedDie {
    uint32_t code;
    uint32_t tag;
    bool children;
};

// The DIE's code and attributes within [p, end): the position after it, or
// null with the status set.
const uint8_t* ParseDie(const uint8_t* p, const uint8_t* end, ParsedDie* die)
{
    if (!(p = ReadUleb128(p, end, &die->code)))
        return Malformed();
    if (die->code == 0 || die->code == kTypeTableReference)
        return p;
    const uint8_t* abbreviation = FindAbbreviation(die->code);
    const uint8_t* abbreviationEnd = DwarfAbbreviations.bytes + DwarfAbbreviations.size;
    if (!abbreviation || !(abbreviation = ReadUleb128(abbreviation, abbreviationEnd, &die->tag)) ||
        abbreviation == abbreviationEnd)
        return Malformed();
    die->children = *abbreviation++ != 0;
    DwarfAttributes = {4, 0, kNoType, 0, 0, 0, 0, 0};
    DwarfDie = {nullptr, nullptr, kNoAddress, kNoAddress, kNoValue, 0, 0, kNoValue, 0, 0, 0, {}, 0, kNoAddress, 0};
    return ReadDieAttributes(abbreviation, p, end);
}

void ActAndNest(const ParsedDie& parsed, uint32_t at)
{
    OpenDie* parent = InnermostDie();
    OpenDie die{parsed.tag, at, 0, 0, 0, static_cast<uint16_t>(parent ? parent->inFunctionCode : 0), 0, 0};
    bool skipping = Skipping() && parsed.tag != kTagCompileUnit;
    if (!skipping) {
        if (parsed.tag == kTagCompileUnit)
            DieReader.skipLevel = -1;
        ActOnDie(die, parsed.children);
    }
    if (Dwarf2Status)
        return;
    if (!parsed.children) {
        if (!skipping)
            CloseDie(die);
    } else if (DieReader.depth == kMaxDieNesting) {
        Dwarf2Status = kLoadBadFormat;
    } else {
        DieReader.open[DieReader.depth++] = die;
    }
}

// One DIE at section offset `at`; the bytes it took, or 0 on failure. A
// DIE that runs past the window is read again from a window that starts
// with it.
uint32_t ReadOneDie(uint32_t at, uint32_t unitEnd)
{
    const uint32_t fileBase = ElfSectionDirectory.debug.offset;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint8_t* p = DbgBufAt(fileBase + at);
        const uint8_t* windowEnd = DbgBuf + kDbgBufWindow;
        bool windowBound = static_cast<uint32_t>(windowEnd - p) < unitEnd - at;
        const uint8_t* end = windowBound ? windowEnd : p + (unitEnd - at);
        ParsedDie parsed{};
        const uint8_t* next = ParseDie(p, end, &parsed);
        if (!next) {
            if (Dwarf2Status != kLoadBadFormat || !windowBound || attempt)
                return 0;
            Dwarf2Status = kLoaded;
            DbgBufSeek(fileBase + at);
            continue;
        }
        if (parsed.code == 0)
            CloseInnermostDie();
        else if (parsed.code == kTypeTableReference)
            next = TypeTableReference(next, end, at);
        else
            ActAndNest(parsed, at);
        return next && !Dwarf2Status ? static_cast<uint32_t>(next - p) : 0;
    }
    return 0;
}

void ReadUnit(uint32_t base, const UnitHeader& h)
{
    BeginUnit(base);
    if (LoadAbbreviations(h.abbreviations))
        return;
    // The unit's loader type map: one slot per byte of the unit.
    if (!OpenLoaderTypeMap(h.length)) {
        Dwarf2Status = kLoadStoreFull;
        return;
    }
    uint32_t end = base + 4 + h.length;
    UnitEnd = end;
    const uint32_t firstType = TypeCount();
    for (uint32_t at = base + kUnitHeaderSize; at < end && !TransferCancelFlag;) {
        uint32_t used = ReadOneDie(at, end);
        if (used == 0)
            return;
        at += used;
    }
    while (DieReader.depth > 0 && !Dwarf2Status)
        CloseInnermostDie();
    if (!Dwarf2Status && !TypeChainsEnd(firstType))
        Dwarf2Status = kLoadBadFormat;
}

}   // namespace

void ReadOriginStaticsAhead(uint32_t at, uint32_t origin)
{
    const uint32_t fileBase = ElfSectionDirectory.debug.offset;
    const DwarfAttributeRecord attributes = DwarfAttributes;
    const DwarfDieValues values = DwarfDie;
    int depth = 0;
    while (at < UnitEnd && !Dwarf2Status) {
        // Only what the window holds: the DIE pass is not moved.
        const uint32_t distance = fileBase + at - DbgBufFilePosition;
        if (fileBase + at < DbgBufFilePosition || distance >= kDbgBufWindow)
            break;
        const uint8_t* p = DbgBuf + distance;
        const uint8_t* end = p + std::min(kDbgBufWindow - distance, UnitEnd - at);
        ParsedDie parsed{};
        const uint8_t* next = ParseDie(p, end, &parsed);
        if (!next || parsed.code == kTypeTableReference)
            break;
        at += static_cast<uint32_t>(next - p);
        if (parsed.code == 0) {
            if (--depth <= 0)
                break;
            continue;
        }
        const DwarfAttributeRecord& a = DwarfAttributes;
        if (depth > 0 && parsed.tag == kTagVariable && a.locationFound && a.locationKind == kScopeAddress &&
            DwarfDie.name)
            RememberOriginStatic(origin, DwarfDie.name, true);
        if (parsed.children)
            ++depth;
        else if (depth == 0)
            break;
    }
    // What could not be read ahead is left to the DIE pass.
    if (Dwarf2Status == kLoadBadFormat)
        Dwarf2Status = kLoaded;
    DwarfAttributes = attributes;
    DwarfDie = values;
}

OpenDie* InnermostDie() { return DieReader.depth ? &DieReader.open[DieReader.depth - 1] : nullptr; }

int16_t Dwarf2Reader()
{
    const ElfSectionSpan& info = ElfSectionDirectory.debug;
    if (info.size == 0)
        return 0;
    Dwarf2Status = kLoaded;
    DbgBufSeek(info.offset);   // the window holds nothing of an earlier file
    UnitHeader h;
    bool copied = CopySections();
    for (uint32_t at = 0; copied && at < info.size && !TransferCancelFlag; at += 4 + h.length) {
        if (!ReadUnitHeader(at, &h))
            break;
        // A unit of another version (a file built with gcc's default DWARF)
        // is left out alone: its length still leads to the next unit.
        if (!VersionTaken(h.version)) {
            NoteUnitLeftOut(at, h.length, h.version);
            continue;
        }
        ReadUnit(at, h);
        if (Dwarf2Status)
            break;
    }
    ReleaseDwarfSections();
    return Dwarf2Status;
}
