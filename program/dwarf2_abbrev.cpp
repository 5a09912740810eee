// The abbreviation tables of .debug_abbrev, kept in memory for the load,
// with an index from abbreviation code to its tag for the current unit.
#include <cstring>

#include "engine/options.h"
#include "engine/strfuncs.h"
#include "program/dwarf2_internal.h"
#include "program/elf_reader.h"

namespace {

constexpr uint32_t kIndexStep = 4096;
// Codes are numbered from 1; an index beyond this size is refused as
// malformed rather than allocated.
constexpr uint32_t kMaxAbbreviationCode = 1u << 20;

uint32_t* AbbreviationIndex;   // position + 1 of each code's tag, 0 none
uint32_t AbbreviationIndexSize;

int Fail(LoadErrorCode status)
{
    Dwarf2Status = status;
    return 1;
}

bool GrowIndex(uint32_t code)
{
    if (code < AbbreviationIndexSize)
        return true;
    uint32_t size = (code / kIndexStep + 1) * kIndexStep;
    auto* grown = static_cast<uint32_t*>(AllocMem(size * sizeof(uint32_t)));
    if (!grown)
        return false;
    std::memset(grown, 0, size * sizeof(uint32_t));
    if (AbbreviationIndex)
        std::memcpy(grown, AbbreviationIndex, AbbreviationIndexSize * sizeof(uint32_t));
    FreeMem(AbbreviationIndex);
    AbbreviationIndex = grown;
    AbbreviationIndexSize = size;
    return true;
}

// Past the tag, the children byte and the attribute pairs up to (0, 0).
const uint8_t* SkipDeclaration(const uint8_t* p, const uint8_t* end)
{
    uint32_t tag, attribute, form;
    if (!(p = ReadUleb128(p, end, &tag)) || p == end)
        return nullptr;
    for (++p;;) {
        if (!(p = ReadUleb128(p, end, &attribute)) || !(p = ReadUleb128(p, end, &form)))
            return nullptr;
        if (attribute == 0 && form == 0)
            return p;
    }
}

}   // namespace

int LoadAbbreviations(uint32_t offset)
{
    if (offset >= DwarfAbbreviations.size)
        return Fail(kLoadBadFormat);
    if (AbbreviationIndex)
        std::memset(AbbreviationIndex, 0, AbbreviationIndexSize * sizeof(uint32_t));
    const uint8_t* begin = DwarfAbbreviations.bytes;
    const uint8_t* end = begin + DwarfAbbreviations.size;
    uint32_t previous = 0;
    for (const uint8_t* p = begin + offset; p < end;) {
        uint32_t code;
        if (!(p = ReadUleb128(p, end, &code)))
            return Fail(kLoadBadFormat);
        if (code == 0 || (ToolchainKind != kToolchainGreenHills && code <= previous))
            break;
        if (code >= kMaxAbbreviationCode)
            return Fail(kLoadBadFormat);
        if (!GrowIndex(code))
            return Fail(kLoadStoreFull);
        AbbreviationIndex[code] = static_cast<uint32_t>(p - begin) + 1;
        if (!(p = SkipDeclaration(p, end)))
            return Fail(kLoadBadFormat);
        previous = code;
    }
    return 0;
}

const uint8_t* FindAbbreviation(uint32_t code)
{
    if (code >= AbbreviationIndexSize || AbbreviationIndex[code] == 0)
        return nullptr;
    return DwarfAbbreviations.bytes + AbbreviationIndex[code] - 1;
}

void FreeAbbreviationIndex()
{
    FreeMem(AbbreviationIndex);
    AbbreviationIndex = nullptr;
    AbbreviationIndexSize = 0;
}
