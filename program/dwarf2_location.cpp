// DWARF location expressions, location lists (.debug_loc) and address
// range lists (.debug_ranges).
#include "program/dwarf2_internal.h"
#include "program/elf_reader.h"
#include "program/location_lists.h"

namespace {

constexpr uint8_t kOpAddr = 0x03, kOpConstu = 0x10, kOpConsts = 0x11, kOpPlusUconst = 0x23;
constexpr uint8_t kOpReg0 = 0x50, kOpReg31 = 0x6F, kOpBreg0 = 0x70, kOpBreg31 = 0x8F;
constexpr uint8_t kOpRegx = 0x90, kOpFbreg = 0x91, kOpPiece = 0x93, kOpNop = 0x96;
constexpr uint16_t kFrameRelative = 4, kAbsolute = 3, kRegister = 5;
constexpr uint32_t kBaseSelection = 0xFFFFFFFF;

int Malformed()
{
    Dwarf2Status = kLoadBadFormat;
    return 1;
}

LocationRange RangeFrom(const DwarfAttributeRecord& r, uint32_t start, uint32_t end)
{
    if (!r.locationFound)
        return {start, end, kLocationNotPlain, 0, 0};
    return {start, end, r.locationKind, r.locationValue, r.baseRegister};
}

void TakePlace(const LocationRange& range, DwarfAttributeRecord* r)
{
    r->locationKind = range.kind;
    r->locationValue = range.value;
    r->baseRegister = range.baseRegister;
    r->locationFound = 1;
}

LocationRange ListBuffer[kMaxLocationRanges];

// The variable has no plain place where the expression applies.
int NoPlainPlace(DwarfAttributeRecord* r)
{
    r->locationFound = 0;
    return 0;
}

// The place read so far as a piece of `size` bytes; the next piece starts
// with no place.
LocationPiece TakePiece(DwarfAttributeRecord* r, uint32_t size)
{
    const LocationPiece piece{r->locationFound ? r->locationKind : kLocationNotPlain, r->locationValue, r->baseRegister,
                              static_cast<uint16_t>(size > 0xFFFF ? 0xFFFF : size)};
    r->locationKind = kFrameRelative;
    r->locationValue = 0;
    r->baseRegister = 0;
    r->locationFound = 0;
    return piece;
}

// A value in pieces: the location is the stored piece list. A single
// piece is the value's place, as for a double in a floating-point register
// (DW_OP_regx 32; DW_OP_piece 8).
int TakePieces(const LocationPiece* pieces, uint32_t count, DwarfAttributeRecord* r)
{
    if (count == 1) {
        r->locationKind = pieces[0].kind;
        r->locationValue = pieces[0].value;
        r->baseRegister = pieces[0].baseRegister;
        r->locationFound = pieces[0].kind != kLocationNotPlain;
        return 0;
    }
    const NameHandle list = StoreLocationPieces(pieces, count);
    if (list == 0) {
        Dwarf2Status = kLoadStoreFull;
        return 1;
    }
    r->locationKind = kLocationPieces;
    r->locationValue = list;
    r->locationFound = 1;
    return 0;
}

int StoreList(const LocationRange* ranges, uint32_t count, NameHandle* list)
{
    *list = count ? StoreLocationList(ranges, count) : 0;
    if (count && *list == 0) {
        Dwarf2Status = kLoadStoreFull;
        return 1;
    }
    return 0;
}

// A list longer than a pool entry holds: the variable has no place.
int BeyondTheLimit(DwarfAttributeRecord* r, NameHandle* list)
{
    r->locationKind = kFrameRelative;
    r->locationValue = 0;
    r->baseRegister = 0;
    r->locationFound = 0;
    return NowhereList(list);
}

}   // namespace

int EvalDwarfLocation(const uint8_t* p, uint32_t length, DwarfAttributeRecord* r)
{
    const uint8_t* end = p + length;
    LocationPiece pieces[kMaxLocationPieces];
    uint32_t count = 0;
    while (p < end) {
        uint8_t op = *p++;
        uint32_t u = 0;
        int32_t s = 0;
        if (op == kOpAddr) {
            if (end - p < 4)
                return Malformed();
            r->locationKind = kAbsolute;
            r->locationValue = FileWordAt(p);
            p += 4;
        } else if (op == kOpConstu || op == kOpPlusUconst || op == kOpRegx) {
            if (!(p = ReadUleb128(p, end, &u)))
                return Malformed();
            if (op == kOpRegx)
                r->locationKind = kRegister;
            r->locationValue = u;
        } else if (op == kOpConsts || op == kOpFbreg || (op >= kOpBreg0 && op <= kOpBreg31)) {
            if (!(p = ReadSleb128(p, end, &s)))
                return Malformed();
            if (op >= kOpBreg0 && op <= kOpBreg31)
                r->baseRegister = op - kOpBreg0 + 1u;
            r->locationValue = static_cast<uint32_t>(s);
        } else if (op >= kOpReg0 && op <= kOpReg31) {
            r->locationKind = kRegister;
            r->locationValue = op - kOpReg0;
        } else if (op == kOpPiece) {
            if (!(p = ReadUleb128(p, end, &u)))
                return Malformed();
            if (count == kMaxLocationPieces)
                return NoPlainPlace(r);   // more pieces than are kept
            pieces[count++] = TakePiece(r, u);
            continue;
        } else if (op == kOpNop) {
            continue;
        } else {
            return NoPlainPlace(r);   // a computed value or a place of another kind
        }
        r->locationFound = 1;
    }
    return count ? TakePieces(pieces, count, r) : 0;
}

int VariableLocationBlock(const uint8_t* p, uint32_t length, DwarfAttributeRecord* r)
{
    if (EvalDwarfLocation(p, length, r))
        return 1;
    if (r->locationKind != kLocationPieces)
        return 0;
    // Pieces are read where a range's place is: a list of one range over
    // all code, and no place of the variable's own.
    const LocationRange everywhere = RangeFrom(*r, 0, kNoAddress);
    r->locationKind = kFrameRelative;
    r->locationFound = 0;
    return StoreList(&everywhere, 1, &r->locationList);
}

int ReadLocationList(uint32_t offset, DwarfAttributeRecord* r, NameHandle* list)
{
    if (offset >= DwarfLocations.size)
        return Malformed();
    const uint8_t* p = DwarfLocations.bytes + offset;
    const uint8_t* end = DwarfLocations.bytes + DwarfLocations.size;
    uint32_t base = DwarfUnitLowPc;
    uint32_t count = 0;
    bool placed = false;
    for (;;) {
        if (end - p < 8)
            return Malformed();
        uint32_t begin = FileWordAt(p), finish = FileWordAt(p + 4);
        p += 8;
        if (begin == 0 && finish == 0)
            break;
        if (begin == kBaseSelection) {
            base = finish;
            continue;
        }
        if (end - p < 2 || end - p - 2 < FileHalfAt(p))
            return Malformed();
        uint32_t length = FileHalfAt(p);
        DwarfAttributeRecord entry{kFrameRelative, 0, kNoType, 0, 0, 0, 0, 0};
        if (EvalDwarfLocation(p + 2, length, &entry))
            return 1;
        p += 2 + length;
        if (count == kMaxLocationRanges)
            return BeyondTheLimit(r, list);
        ListBuffer[count] = RangeFrom(entry, base + begin, base + finish);
        if (!placed && entry.locationFound && entry.locationKind != kLocationPieces) {
            TakePlace(ListBuffer[count], r);
            placed = true;
        }
        ++count;
    }
    return StoreList(ListBuffer, count, list);
}

int FrameBaseFromBlock(const uint8_t* p, uint32_t length, NameHandle* list)
{
    DwarfAttributeRecord base{kFrameRelative, 0, kNoType, 0, 0, 0, 0, 0};
    if (EvalDwarfLocation(p, length, &base))
        return 1;
    LocationRange everywhere = RangeFrom(base, 0, kNoAddress);
    return StoreList(&everywhere, 1, list);
}

int NowhereList(NameHandle* list)
{
    const LocationRange nowhere{0, kNoAddress, kLocationNotPlain, 0, 0};
    return StoreList(&nowhere, 1, list);
}

int ForEachListedRange(uint32_t offset, const std::function<int(uint32_t, uint32_t)>& take)
{
    if (offset >= DwarfRanges.size)
        return Malformed();
    const uint8_t* p = DwarfRanges.bytes + offset;
    const uint8_t* end = DwarfRanges.bytes + DwarfRanges.size;
    uint32_t base = DwarfUnitLowPc;
    for (;; p += 8) {
        if (end - p < 8)
            return Malformed();
        uint32_t begin = FileWordAt(p), finish = FileWordAt(p + 4);
        if (begin == 0 && finish == 0)
            return 0;
        if (begin == kBaseSelection)
            base = finish;
        else if (int result = take(base + begin, base + finish))
            return result;
    }
}
