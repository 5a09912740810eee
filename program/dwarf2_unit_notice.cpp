// The units of .debug_info in a DWARF version the reader does not take:
// each is left out and named in the load's notice by its compile unit's
// DW_AT_name, read from its first DIE through the forms of DWARF 2 to 5,
// else by its section offset. Its line program, which gas writes in
// version 3 whatever the unit's version, is still read.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/strfuncs.h"
#include "program/debug_section_buffer.h"
#include "program/dwarf2_internal.h"
#include "program/elf_reader.h"

char DwarfUnitsLeftOut[kUnitsLeftOutSize];

namespace {

constexpr uint32_t kAtName = 0x03;
constexpr uint32_t kFormString = 0x08, kFormStrp = 0x0E, kFormImplicitConst = 0x21;
// The first DIE of a DWARF 5 unit follows a header whose size its unit
// type gives: compile and partial units, skeleton and split compile units
// (a unit id), type units (a signature and a type offset).
constexpr uint16_t kHeaderLayout5 = 5;
constexpr uint8_t kDwarf5HeaderSizes[] = {0, 12, 24, 12, 20, 20, 24};
constexpr uint32_t kOlderHeaderSize = 11;
// How a value of each form (index) is laid out: its size in bytes, or one
// of the kinds below; DWARF 2 to 5, up to DW_FORM_addrx4.
constexpr int8_t kLeb = -1, kText = -2, kUlebBlock = -3, kBlock1 = -4, kBlock2 = -5, kBlock4 = -6, kUnknown = -7;
constexpr int8_t kFormLayout[] = {
    kUnknown, 4, kUnknown, kBlock2, kBlock4, 2,    4,    8,        kText, kUlebBlock, kBlock1, 1,    1,    kLeb, 4,
    kLeb,     4, 1,        2,       4,       8,    kLeb, kUnknown, 4,     kUlebBlock, 0,       kLeb, kLeb, 4,    4,
    16,       4, 8,        0,       kLeb,    kLeb, 8,    1,        2,     3,          4,       1,    2,    3,    4};

// Past one value of `form` within [p, end); null when it runs past end or
// the form is unknown.
const uint8_t* SkipValue(const uint8_t* p, const uint8_t* end, uint32_t form)
{
    const int8_t layout = form < sizeof kFormLayout ? kFormLayout[form] : kUnknown;
    uint32_t length = 0;
    if (layout == kUnknown)
        return nullptr;
    if (layout == kLeb || layout == kUlebBlock) {
        if (!(p = ReadUleb128(p, end, &length)))
            return nullptr;
        length = layout == kLeb ? 0 : length;
    } else if (layout == kText) {
        const void* nul = std::memchr(p, 0, static_cast<std::size_t>(end - p));
        return nul ? static_cast<const uint8_t*>(nul) + 1 : nullptr;
    } else if (layout <= kBlock1) {
        const uint32_t size = layout == kBlock1 ? 1 : layout == kBlock2 ? 2 : 4;
        if (static_cast<uint32_t>(end - p) < size)
            return nullptr;
        length = size + (size == 1 ? *p : size == 2 ? FileHalfAt(p) : FileWordAt(p));
    } else {
        length = static_cast<uint32_t>(layout);
    }
    return static_cast<uint32_t>(end - p) < length ? nullptr : p + length;
}

// The attribute list of abbreviation `code` in the table at `offset`; null
// when there is none.
const uint8_t* FindDeclaration(uint32_t offset, uint32_t code)
{
    if (offset >= DwarfAbbreviations.size)
        return nullptr;
    const uint8_t* p = DwarfAbbreviations.bytes + offset;
    const uint8_t* end = DwarfAbbreviations.bytes + DwarfAbbreviations.size;
    for (uint32_t found, tag, attribute, form; (p = ReadUleb128(p, end, &found)) && found != 0;) {
        if (!(p = ReadUleb128(p, end, &tag)) || p == end)
            return nullptr;
        if (found == code)
            return p + 1;   // past the children byte
        for (++p; (p = ReadUleb128(p, end, &attribute)) && (p = ReadUleb128(p, end, &form));) {
            int32_t constant;
            if (form == kFormImplicitConst && !(p = ReadSleb128(p, end, &constant)))
                return nullptr;
            if (attribute == 0 && form == 0)
                break;
        }
        if (!p)
            return nullptr;
    }
    return nullptr;
}

// The text of a string or strp value at die, null for any other form.
const char* TextValue(const uint8_t* die, const uint8_t* end, uint32_t form)
{
    if (form == kFormString && std::memchr(die, 0, static_cast<std::size_t>(end - die)))
        return reinterpret_cast<const char*>(die);
    if (form == kFormStrp && end - die >= 4 && FileWordAt(die) < DwarfStrings.size)
        return reinterpret_cast<const char*>(DwarfStrings.bytes + FileWordAt(die));
    return nullptr;
}

// The name of the unit's first DIE when it is inline text or in .debug_str.
const char* UnitName(const uint8_t* die, const uint8_t* end, uint32_t abbreviations)
{
    uint32_t code, attribute, form;
    if (!(die = ReadUleb128(die, end, &code)))
        return nullptr;
    const uint8_t* declaration = FindDeclaration(abbreviations, code);
    const uint8_t* declarationEnd = DwarfAbbreviations.bytes + DwarfAbbreviations.size;
    while (declaration && (declaration = ReadUleb128(declaration, declarationEnd, &attribute)) &&
           (declaration = ReadUleb128(declaration, declarationEnd, &form)) && attribute != 0) {
        int32_t constant;
        if (form == kFormImplicitConst) {
            declaration = ReadSleb128(declaration, declarationEnd, &constant);
            continue;
        }
        if (attribute == kAtName)
            return TextValue(die, end, form);
        if (!(die = SkipValue(die, end, form)))
            return nullptr;
    }
    return nullptr;
}

}   // namespace

void NoteUnitLeftOut(uint32_t at, uint32_t length, uint16_t version)
{
    const ElfSectionSpan& info = ElfSectionDirectory.debug;
    const uint8_t* p = DbgBufAt(info.offset + at);
    const uint32_t reach = std::min({4 + length, kDbgBufAhead, static_cast<uint32_t>(DbgBuf + kDbgBufWindow - p)});
    const uint8_t* end = p + reach;
    uint32_t header = 0, abbreviations = 0;
    if (version == kHeaderLayout5 && reach >= 12 && p[6] < sizeof kDwarf5HeaderSizes) {
        header = kDwarf5HeaderSizes[p[6]];
        abbreviations = FileWordAt(p + 8);
    } else if (version < kHeaderLayout5) {
        header = kOlderHeaderSize;
        abbreviations = FileWordAt(p + 6);
    }
    const char* name = header && header < reach ? UnitName(p + header, end, abbreviations) : nullptr;
    char entry[kUnitsLeftOutSize];
    if (name)
        std::snprintf(entry, sizeof entry, "%s%s (DWARF %u)", DwarfUnitsLeftOut[0] ? ", " : "", name, version);
    else
        std::snprintf(entry, sizeof entry, "%s.debug_info+0x%X (DWARF %u)", DwarfUnitsLeftOut[0] ? ", " : "", at,
                      version);
    StrCat(DwarfUnitsLeftOut, entry);
}
