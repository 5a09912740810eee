// DWARF attribute values: every form of DWARF 2 read or passed over by its
// size, and each value the reader uses stored where the DIE's action finds
// it.
#include <cstring>

#include "program/dwarf2_internal.h"
#include "program/elf_reader.h"

namespace {

// The form codes that ReadDwarfAttribute switches on. A code not listed here reaches its default
// case, where FixedSize gives 0 and the attribute is refused as malformed.
enum DwarfForm : uint32_t {
    kFormAddr = 0x01,
    kFormBlock2 = 0x03,
    kFormBlock4 = 0x04,
    kFormData2 = 0x05,
    kFormData4 = 0x06,
    kFormData8 = 0x07,
    kFormString = 0x08,
    kFormBlock = 0x09,
    kFormBlock1 = 0x0A,
    kFormData1 = 0x0B,
    kFormFlag = 0x0C,
    kFormSdata = 0x0D,
    kFormStrp = 0x0E,
    kFormUdata = 0x0F,
    kFormRefAddr = 0x10,
    kFormRef1 = 0x11,
    kFormRef2 = 0x12,
    kFormRef4 = 0x13,
    kFormRef8 = 0x14,
    kFormRefUdata = 0x15,
    kFormIndirect = 0x16,
};

// These are the only attributes whose values are kept. The Take helpers ignore any other
// attribute, and its bytes are still stepped over according to its form.
enum DwarfAttribute : uint32_t {
    kAtLocation = 0x02,
    kAtName = 0x03,
    kAtByteSize = 0x0B,
    kAtBitOffset = 0x0C,
    kAtBitSize = 0x0D,
    kAtStmtList = 0x10,
    kAtLowPc = 0x11,
    kAtHighPc = 0x12,
    kAtCompDir = 0x1B,
    kAtConstValue = 0x1C,
    kAtInline = 0x20,
    kAtUpperBound = 0x2F,
    kAtAbstractOrigin = 0x31,
    kAtCount = 0x37,
    kAtDataMemberLocation = 0x38,
    kAtDeclaration = 0x3C,
    kAtEncoding = 0x3E,
    kAtExternal = 0x3F,
    kAtFrameBase = 0x40,
    kAtSpecification = 0x47,
    kAtType = 0x49,
    kAtVirtuality = 0x4C,
    kAtVtableElemLocation = 0x4D,
    kAtEntryPc = 0x52,
    kAtRanges = 0x55,
    kAtCallLine = 0x59,
};

// Stored in r->general when DW_AT_external is non-zero. A zero flag leaves general as it was.
constexpr uint32_t kExternalMark = 0x3F;
// The name given to a DIE that takes its type through an origin or specification and has no name
// yet. A later name attribute overwrites it, because TakeName assigns unconditionally.
const char kPlaceholderName[] = "%%S";

// Sets the bad-format status and returns null, so pointer-returning paths can end with `return
// Fail();`.
const uint8_t* Fail()
{
    Dwarf2Status = kLoadBadFormat;
    return nullptr;
}

// A reference to the DIE at the section offset `target`: the TypeId that
// its slot gives it.
bool TakeReference(uint32_t attribute, uint32_t target, DwarfAttributeRecord* r)
{
    uint32_t* slot = LoaderTypeSlot(target);
    if (!slot) {
        Dwarf2Status = kLoadBadFormat;   // outside the unit's map
        return false;
    }
    // A slot that has no TypeId is reported as a full store, not as a bad format.
    uint32_t type = SlotTypeId(slot);
    if (type == 0) {
        Dwarf2Status = kLoadStoreFull;
        return false;
    }
    r->type = type;
    if (attribute == kAtAbstractOrigin)
        DwarfDie.originOffset = target;
    // Only type, abstract origin and specification arrive here (TakeNumber filters the rest), so
    // this branch covers origin and specification.
    if (attribute != kAtType) {
        DwarfDie.typeFromOrigin = 1;
        if (!DwarfDie.name)
            DwarfDie.name = kPlaceholderName;
    }
    return true;
}

// A value of a constant form; false with the status set.
bool TakeConstant(uint32_t attribute, uint32_t v, DwarfAttributeRecord* r)
{
    switch (attribute) {
    case kAtByteSize:
    case kAtUpperBound:
        DwarfDie.sizeBound = v;
        break;
    case kAtCount:
        // A count is stored as an upper bound, so it matches kAtUpperBound. For example, count 10
        // gives 9, the same as upper bound 9. Count 0 gives 0, as count 1 would.
        DwarfDie.sizeBound = v ? v - 1 : 0;
        break;
    case kAtBitOffset:
    case kAtEncoding:
        r->general = v;
        break;
    case kAtExternal:
        if (v)
            r->general = kExternalMark;
        break;
    case kAtDeclaration:
        DwarfDie.declaration = v != 0;
        break;
    case kAtVirtuality:
        if (v)
            r->general = v;
        break;
    case kAtConstValue:
        // A constant value becomes a constant location record and is also kept in r->second.
        DwarfDie.constant = {0, kNoAddress, kLocationConstant, v, 0};
        r->second = v;
        break;
    case kAtBitSize:
        r->second = v;
        break;
    case kAtStmtList:
        DwarfDie.stmtList = v;
        break;
    case kAtInline:
        // Stored one above the attribute's value, so a value of 0 is kept as 1.
        DwarfDie.inlineFlag = static_cast<uint16_t>(v + 1);
        break;
    case kAtRanges:
        DwarfDie.rangesOffset = v;
        break;
    case kAtCallLine:
        DwarfDie.callLine = v;
        break;
    // A constant-form member location is the offset itself; locationFound marks that one was
    // given.
    case kAtDataMemberLocation:
        r->locationValue = v;
        r->locationFound = 1;
        break;
    // In a constant form, the location is an offset into a location list. The attribute fails when
    // ReadLocationList returns non-zero.
    case kAtLocation:
        return ReadLocationList(v, r, &r->locationList) == 0;
    // A scratch record takes the list's attribute side effects, so r is left untouched and only
    // DwarfDie.frameBase is set.
    case kAtFrameBase: {
        DwarfAttributeRecord ignored{};
        return ReadLocationList(v, &ignored, &DwarfDie.frameBase) == 0;
    }
    default:
        break;
    }
    return true;
}

// A constant of a block or an 8-byte form: its bytes, in the file's (the
// target's) order. One too long to be shown leaves its variable without a
// value, and the store without its bytes.
bool TakeConstantBytes(const uint8_t* bytes, uint32_t length)
{
    if (length > kMaxConstantBytes)
        return true;
    // A handle of 0 means the store could not take the bytes.
    const NameHandle stored = StoreConstantBytes(bytes, length);
    if (stored == 0) {
        Dwarf2Status = kLoadStoreFull;
        return false;
    }
    DwarfDie.constant = {0, kNoAddress, kLocationConstantBytes, stored, length};
    return true;
}

bool TakeBlock(uint32_t attribute, const uint8_t* block, uint32_t length, DwarfAttributeRecord* r)
{
    // Only a constant value is stored as raw bytes. Location-like attributes are evaluated as
    // expressions, and any other block is passed over.
    switch (attribute) {
    case kAtConstValue:
        return TakeConstantBytes(block, length);
    case kAtLocation:
        return VariableLocationBlock(block, length, r) == 0;
    case kAtDataMemberLocation:
    case kAtVtableElemLocation:
        return EvalDwarfLocation(block, length, r) == 0;
    case kAtFrameBase:
        return FrameBaseFromBlock(block, length, &DwarfDie.frameBase) == 0;
    default:
        return true;
    }
}

void TakeName(uint32_t attribute, const char* text)
{
    // Only the pointer is kept; the text is not copied here.
    if (attribute == kAtName)
        DwarfDie.name = text;
    else if (attribute == kAtCompDir)
        DwarfDie.compDir = text;
}

// The text at an offset of .debug_str, null when outside it (the copy ends
// with a NUL of its own).
const char* StringAt(uint32_t offset)
{
    if (offset >= DwarfStrings.size)
        return nullptr;
    return reinterpret_cast<const char*>(DwarfStrings.bytes + offset);
}

// Gives the byte count of each fixed-size form, and 0 for string, block, LEB128, indirect and
// unknown forms. Address and ref_addr are 4 bytes because ReadUnitHeader refuses any unit whose
// address size is not 4.
uint32_t FixedSize(uint32_t form)
{
    switch (form) {
    case kFormData1:
    case kFormFlag:
    case kFormRef1:
        return 1;
    case kFormData2:
    case kFormRef2:
        return 2;
    case kFormAddr:
    case kFormData4:
    case kFormRef4:
    case kFormRefAddr:
    case kFormStrp:
        return 4;
    case kFormData8:
    case kFormRef8:
        return 8;
    default:
        return 0;
    }
}

// Sizes 1 and 2 are read as such; any other size is read as one file-order word. Size 8 never
// reaches here, because ReadDwarfAttribute returns before calling this for 8-byte forms.
uint32_t FixedValue(const uint8_t* p, uint32_t size)
{
    return size == 1 ? *p : size == 2 ? FileHalfAt(p) : FileWordAt(p);
}

// The forms whose values are offsets from the unit's start. ref8 is absent because 8-byte values
// are skipped before this test.
bool IsUnitReference(uint32_t form)
{
    return form == kFormRef1 || form == kFormRef2 || form == kFormRef4 || form == kFormRefUdata;
}

bool IsTypeReference(uint32_t attribute)
{
    return attribute == kAtType || attribute == kAtAbstractOrigin || attribute == kAtSpecification;
}

// A value of a fixed-size, LEB128 or reference form.
bool TakeNumber(uint32_t attribute, uint32_t form, uint32_t v, DwarfAttributeRecord* r)
{
    // An address-form value is kept only for the three pc attributes; any other attribute of this
    // form is dropped.
    if (form == kFormAddr) {
        if (attribute == kAtLowPc)
            DwarfDie.lowPc = v;
        else if (attribute == kAtHighPc)
            DwarfDie.highPc = v;
        else if (attribute == kAtEntryPc)
            DwarfDie.entryPc = v;
        return true;
    }
    if (form == kFormStrp) {
        const char* text = StringAt(v);
        if (!text) {
            Dwarf2Status = kLoadBadFormat;
            return false;
        }
        TakeName(attribute, text);
        return true;
    }
    // ref_addr counts as a reference but holds a section offset, not a unit offset.
    bool reference = IsUnitReference(form) || form == kFormRefAddr;
    if (!reference)
        return TakeConstant(attribute, v, r);
    if (!IsTypeReference(attribute))
        return true;   // siblings and other references are not followed
    // A unit-relative offset is added to the unit base. For example, ref4 0x2A in the unit at
    // 0x100 refers to section offset 0x12A.
    return TakeReference(attribute, IsUnitReference(form) ? Dwarf2UnitBase + v : v, r);
}

// Reads the length (ULEB128 for block, otherwise 1, 2 or 4 bytes), bounds the data by end, and
// returns the position after it. For example, block1 with length byte 5 returns the start plus 6.
const uint8_t* ReadBlock(const uint8_t* p, const uint8_t* end, uint32_t attribute, uint32_t form,
                         DwarfAttributeRecord* r)
{
    uint32_t length = 0;
    if (form == kFormBlock) {
        if (!(p = ReadUleb128(p, end, &length)))
            return Fail();
    } else {
        uint32_t size = form == kFormBlock1 ? 1 : form == kFormBlock2 ? 2 : 4;
        if (static_cast<uint32_t>(end - p) < size)
            return Fail();
        length = FixedValue(p, size);
        p += size;
    }
    // A block that would run past end is malformed and is not handed to TakeBlock.
    if (static_cast<uint32_t>(end - p) < length)
        return Fail();
    return TakeBlock(attribute, p, length, r) ? p + length : nullptr;
}

}   // namespace

const uint8_t* ReadDwarfAttribute(const uint8_t* p, const uint8_t* end, uint32_t attribute, uint32_t form,
                                  DwarfAttributeRecord* r)
{
    switch (form) {
    case kFormBlock1:
    case kFormBlock2:
    case kFormBlock4:
    case kFormBlock:
        return ReadBlock(p, end, attribute, form, r);
    case kFormString: {
        // The NUL is searched for only within [p, end). An unterminated string fails as malformed,
        // and ReadOneDie may then read the DIE again from a window that starts with it.
        const void* nul = std::memchr(p, 0, static_cast<std::size_t>(end - p));
        if (!nul)
            return Fail();
        TakeName(attribute, reinterpret_cast<const char*>(p));
        return static_cast<const uint8_t*>(nul) + 1;
    }
    case kFormSdata:
    case kFormUdata:
    case kFormRefUdata: {
        uint32_t v;
        // An sdata value is read signed and kept as its 32-bit pattern.
        if (form == kFormSdata) {
            int32_t s;
            p = ReadSleb128(p, end, &s);
            v = static_cast<uint32_t>(s);
        } else {
            p = ReadUleb128(p, end, &v);
        }
        // When the LEB128 read fails, Fail sets the status. When TakeNumber fails, it has already
        // set its own status, which is not overwritten.
        if (!p || !TakeNumber(attribute, form, v, r))
            return p ? nullptr : Fail();
        // A negative constant: its upper word is all ones.
        if (form == kFormSdata && attribute == kAtConstValue && static_cast<int32_t>(v) < 0)
            DwarfDie.constant.baseRegister = 0xFFFFFFFF;
        return p;
    }
    // The real form comes from the data. A second indirect is refused, so this recursion goes at
    // most one level deep.
    case kFormIndirect: {
        uint32_t actual;
        if (!(p = ReadUleb128(p, end, &actual)) || actual == kFormIndirect)
            return Fail();
        return ReadDwarfAttribute(p, end, attribute, actual, r);
    }
    default: {
        uint32_t size = FixedSize(form);
        if (size == 0 || static_cast<uint32_t>(end - p) < size)
            return Fail();
        // An 8-byte constant value is kept as bytes in the file's order. Every other 8-byte value
        // is passed over.
        if (size == 8 && attribute == kAtConstValue)
            return TakeConstantBytes(p, size) ? p + size : nullptr;
        if (size == 8)
            return p + size;   // other 8-byte values are not kept
        return TakeNumber(attribute, form, FixedValue(p, size), r) ? p + size : nullptr;
    }
    }
}

// Walks the abbreviation's (attribute, form) pairs after its children byte, reading each value
// from the DIE's bytes in turn into DwarfAttributes and DwarfDie. ParseDie resets both beforehand.
// Returns the position after the DIE's last attribute.
const uint8_t* ReadDieAttributes(const uint8_t* abbreviation, const uint8_t* p, const uint8_t* end)
{
    // The abbreviation is bounded only by its section's end. LoadAbbreviations has already found a
    // (0, 0) end for each declaration it indexed.
    const uint8_t* abbreviationEnd = DwarfAbbreviations.bytes + DwarfAbbreviations.size;
    for (;;) {
        uint32_t attribute, form;
        abbreviation = ReadUleb128(abbreviation, abbreviationEnd, &attribute);
        if (abbreviation)
            abbreviation = ReadUleb128(abbreviation, abbreviationEnd, &form);
        if (!abbreviation)
            return Fail();
        if (attribute == 0 && form == 0)
            return p;
        // A form of 0 with a non-zero attribute is malformed.
        if (form == 0)
            return Fail();
        if (!(p = ReadDwarfAttribute(p, end, attribute, form, &DwarfAttributes)))
            return nullptr;
    }
}
