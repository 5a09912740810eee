// DWARF location expressions, location lists (.debug_loc) and address
// range lists (.debug_ranges).
#include "program/dwarf2_internal.h"
#include "program/dwarf_expression.h"
#include "program/elf_reader.h"
#include "program/location_lists.h"

namespace {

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
int TooManyRangesToKeep(DwarfAttributeRecord* r, NameHandle* list)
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
    while (p < end) {
        uint8_t op = *p++;
        uint32_t u = 0;
        int32_t s = 0;
        if (op == dwarf_op::kAddr) {
            if (end - p < 4)
                return Malformed();
            r->locationKind = kAbsolute;
            r->locationValue = FileWordAt(p);
            p += 4;
        } else if (op == dwarf_op::kConstu || op == dwarf_op::kPlusUconst || op == dwarf_op::kRegx) {
            if (!(p = ReadUleb128(p, end, &u)))
                return Malformed();
            if (op == dwarf_op::kRegx)
                r->locationKind = kRegister;
            r->locationValue = u;
        } else if (op == dwarf_op::kConsts || op == dwarf_op::kFbreg ||
                   (op >= dwarf_op::kBreg0 && op <= dwarf_op::kBreg31)) {
            if (!(p = ReadSleb128(p, end, &s)))
                return Malformed();
            if (op >= dwarf_op::kBreg0 && op <= dwarf_op::kBreg31)
                r->baseRegister = op - dwarf_op::kBreg0 + 1u;
            r->locationValue = static_cast<uint32_t>(s);
        } else if (op >= dwarf_op::kReg0 && op <= dwarf_op::kReg31) {
            r->locationKind = kRegister;
            r->locationValue = op - dwarf_op::kReg0;
        } else if (op == dwarf_op::kNop) {
            continue;
        } else {
            return NoPlainPlace(r);   // a computed value or a place of another kind
        }
        r->locationFound = 1;
    }
    return 0;
}

namespace {

// An operation that names a plain place: an address, a register, or a
// register or the frame base plus an offset.
bool IsPlainOperation(uint8_t op)
{
    return op == dwarf_op::kAddr || op == dwarf_op::kRegx || op == dwarf_op::kFbreg ||
        (op >= dwarf_op::kReg0 && op <= dwarf_op::kBreg31);
}

// One part of a variable's location, [p, end) (the whole expression or one
// piece's): a plain place as the reader fixes it now; else the expression,
// kept for the frame to run where the stack machine takes it; else no
// place. An empty part has no place, nor one longer than a pool entry
// keeps.
int EvalVariablePart(const uint8_t* p, const uint8_t* end, DwarfAttributeRecord* r)
{
    if (p == end || static_cast<uint32_t>(end - p) > kMaxPoolEntry)
        return NoPlainPlace(r);
    if (IsPlainOperation(*p) && SkipExpressionOperation(p, end) == end)
        return EvalDwarfLocation(p, static_cast<uint32_t>(end - p), r);
    const NameHandle expression = NamePoolAppend(0, static_cast<uint32_t>(end - p), p);
    if (expression == 0) {
        Dwarf2Status = kLoadStoreFull;
        return 1;
    }
    r->locationKind = kLocationComputed;
    r->locationValue = expression;
    r->baseRegister = 0;
    r->locationFound = 1;
    return 0;
}

// A variable's or frame base's location expression into the record: its
// place, or its pieces (DW_OP_piece ends each part) as a piece list. An
// operation the stack machine does not take leaves the whole without a
// place.
int EvalVariableLocation(const uint8_t* p, uint32_t length, DwarfAttributeRecord* r)
{
    const uint8_t *end = p + length, *part = p;
    LocationPiece pieces[kMaxLocationPieces];
    uint32_t count = 0;
    while (p < end) {
        if (*p != dwarf_op::kPiece) {
            const uint8_t* next = SkipExpressionOperation(p, end);
            if (next == nullptr)   // cut short, or an operation not taken
                return IsPlainOperation(*p) ? Malformed() : NoPlainPlace(r);
            p = next;
            continue;
        }
        uint32_t size;
        const uint8_t* next = ReadUleb128(p + 1, end, &size);
        if (next == nullptr)
            return Malformed();
        if (EvalVariablePart(part, p, r))
            return 1;
        if (count == kMaxLocationPieces)
            return NoPlainPlace(r);   // more pieces than are kept
        pieces[count++] = TakePiece(r, size);
        part = p = next;
    }
    return count ? TakePieces(pieces, count, r) : EvalVariablePart(part, end, r);
}

}   // namespace

int VariableLocationBlock(const uint8_t* p, uint32_t length, DwarfAttributeRecord* r)
{
    if (EvalVariableLocation(p, length, r))
        return 1;
    if (r->locationKind != kLocationPieces && r->locationKind != kLocationComputed)
        return 0;
    // Pieces and computed values are read where a range's place is: a list
    // of one range over all code, and no place of the variable's own.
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
        if (EvalVariableLocation(p + 2, length, &entry))
            return 1;
        p += 2 + length;
        if (count == kMaxLocationRanges)
            return TooManyRangesToKeep(r, list);
        ListBuffer[count] = RangeFrom(entry, base + begin, base + finish);
        if (!placed && entry.locationFound && entry.locationKind != kLocationPieces &&
            entry.locationKind != kLocationComputed) {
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
    if (EvalVariableLocation(p, length, &base))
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
