// DWARF 1 attributes: each value read by its form and bounded by its
// entry, what the reader keeps of it, the location atoms and the
// fundamental types.
#include <cstring>

#include "engine/options.h"
#include "program/dwarf1_internal.h"
#include "program/elf_reader.h"
#include "program/scopes.h"

namespace {

// A form is the low four bits of an attribute code: kName 0x0038 has form 8, a NUL-terminated
// string.
enum class Dwarf1Form : uint16_t {
    kAddr = 1,
    kRef = 2,
    kBlock2 = 3,
    kBlock4 = 4,
    kData2 = 5,
    kData4 = 6,
    kData8 = 7,
    kString = 8,
};

// DEREF2, DEREF4 and ADD take no operand; every other atom is followed by a 4-byte word.
enum class LocationAtom : uint8_t {
    kReg = 0x01,
    kBaseReg = 0x02,
    kAddr = 0x03,
    kConst = 0x04,
    kDeref2 = 0x05,
    kDeref4 = 0x06,
    kAdd = 0x07,
    kFloatReg = 0x80,
    kFloatReg2 = 0x81,
};

// A base-register location on the stack or frame pointer stays a frame variable.
constexpr uint32_t kStackPointer = 29, kFramePointer = 30;
// Float register n is numbered after the general registers: f2 becomes 34.
constexpr uint32_t kFirstFloatRegister = 32;
// Codes from here up are not taken as the last general code.
constexpr uint16_t kFirstUserCode = 0x8000;
constexpr uint16_t kFormMask = 0xF;

// Fundamental type codes to basic TypeIds; codes from 0x18 are user types.
constexpr uint8_t kFundamentalTypes[] = {
    0,    0x80, 0x80, 0x84, 0x81, 0x81, 0x85, 0x82,   // 0 to 7
    0x82, 0x86, 0x82, 0x82, 0x86, 0,    0x88, 0x89,   // 8 to 0x0F
    0x89, 0,    0,    0,    0x8F, 0x8E, 0,    0,      // 0x10 to 0x17
};
constexpr uint8_t kUserFundamentalType = 0x80;

// Sets the shared status and returns null, so pointer-returning readers can end with `return
// Malformed()`.
const uint8_t* Malformed()
{
    Dwarf2Status = kLoadBadFormat;
    return nullptr;
}

bool HasForm(uint16_t code, Dwarf1Form form) { return (code & kFormMask) == static_cast<uint16_t>(form); }

// What the reader does with a value of the addr, ref or data4 form.
void TakeWord(uint16_t code, uint32_t v)
{
    Dwarf1Entry& e = Dwarf1Current;
    // The cases compare the whole code, form included, so a name written with an unexpected form
    // falls to the default.
    switch (static_cast<Dwarf1Attribute>(code)) {
    case Dwarf1Attribute::kSibling:
        e.sibling = v;
        break;
    case Dwarf1Attribute::kUserDefType:
        e.record.type = ReferencedType(v);
        break;
    case Dwarf1Attribute::kByteSize:
        e.byteSize = v;
        // Also kept as the general value.
        e.generalValue = v;
        break;
    case Dwarf1Attribute::kStmtList:
        e.stmtList = v;
        e.lastGeneralCode = code;
        break;
    case Dwarf1Attribute::kLowPc:
        e.record.location = v;
        e.hasLowPc = true;
        break;
    case Dwarf1Attribute::kHighPc:
        e.highPc = v;
        break;
    case Dwarf1Attribute::kLanguage:
        // Read and ignored, so it does not overwrite the general code.
        break;
    case Dwarf1Attribute::kAbstractOrigin:
        e.abstractOrigin = v;
        // The origin offset is kept, and the entry's type is resolved through it as well.
        e.record.type = ReferencedType(v);
        break;
    case Dwarf1Attribute::kUserLowPc:
        e.userLowPc = v;
        break;
    case Dwarf1Attribute::kUserHighPc:
        e.userHighPc = v;
        break;
    default:
        // Each such attribute overwrites the last one, so only the final general attribute of an
        // entry survives.
        if (code < kFirstUserCode) {
            e.lastGeneralCode = code;
            e.generalValue = v;
        }
        break;
    }
}

void TakeBlock(uint16_t code, const uint8_t* block, uint32_t length)
{
    Dwarf1Entry& e = Dwarf1Current;
    switch (static_cast<Dwarf1Attribute>(code)) {
    case Dwarf1Attribute::kLocation:
        EvalDwarf1Location(block, length, &e.record);
        break;
    case Dwarf1Attribute::kModFundType:
        // The base length is 2 for a fundamental-type code and 4 for a reference to a user type.
        Dwarf1ModifiedType(block, length, 2);
        break;
    case Dwarf1Attribute::kModUserDefType:
        Dwarf1ModifiedType(block, length, 4);
        break;
    case Dwarf1Attribute::kSubscrData:
        Dwarf1SubscriptData(block, length);
        break;
    case Dwarf1Attribute::kElementList:
        e.elementList = block;
        e.elementListLength = length;
        // For an element list, the record's location holds the list's byte length.
        e.record.location = length;
        break;
    case Dwarf1Attribute::kVirtualBase: {
        // Evaluated into a scratch record so that the entry's own location and kind stay
        // untouched; only the offset is kept.
        ScopeRecord place{};
        EvalDwarf1Location(block, length, &place);
        e.isVirtual = true;
        e.virtualBaseOffset = place.location;
        break;
    }
    default:
        break;
    }
}

void TakeText(uint16_t code, const char* text)
{
    Dwarf1Entry& e = Dwarf1Current;
    switch (static_cast<Dwarf1Attribute>(code)) {
    case Dwarf1Attribute::kName:
        e.name = text;
        break;
    case Dwarf1Attribute::kCompDir:
        e.compDir = text;
        break;
    // The presence of the attribute is enough; its text is not used.
    case Dwarf1Attribute::kVirtual:
        e.isVirtual = true;
        break;
    default:
        break;
    }
}

}   // namespace

// Clears v first, so at most one of text and block is set, and word stays 0 for forms that carry
// none. Each case checks that its bytes lie before end before reading them.
const uint8_t* ReadDwarf1Value(uint16_t code, const uint8_t* p, const uint8_t* end, Dwarf1Value* v)
{
    *v = {};
    const auto left = static_cast<uint32_t>(end - p);
    switch (static_cast<Dwarf1Form>(code & kFormMask)) {
    case Dwarf1Form::kAddr:
    case Dwarf1Form::kRef:
    case Dwarf1Form::kData4:
        if (left < 4)
            return Malformed();
        v->word = FileWordAt(p);
        return p + 4;
    case Dwarf1Form::kData2:
        if (left < 2)
            return Malformed();
        v->word = FileHalfAt(p);
        return p + 2;
    case Dwarf1Form::kData8:
        // Skipped; no value is kept.
        return left < 8 ? Malformed() : p + 8;
    case Dwarf1Form::kBlock2:
    case Dwarf1Form::kBlock4: {
        uint32_t size = HasForm(code, Dwarf1Form::kBlock2) ? 2 : 4;
        if (left < size)
            return Malformed();
        v->blockLength = size == 2 ? FileHalfAt(p) : FileWordAt(p);
        // Compared against `left - size` rather than summed, so a length near 2^32 cannot wrap
        // past the check.
        if (v->blockLength > left - size)
            return Malformed();
        v->block = p + size;
        return v->block + v->blockLength;
    }
    case Dwarf1Form::kString: {
        // The string must end inside the entry. The text points into the section window and is not
        // copied.
        const void* nul = std::memchr(p, 0, left);
        if (!nul)
            return Malformed();
        v->text = reinterpret_cast<const char*>(p);
        return static_cast<const uint8_t*>(nul) + 1;
    }
    default:
        return Malformed();
    }
}

// Each attribute is a 2-byte code followed by its value. The loop ends at the entry end, on a null
// position, or once any status is set, including a status set by an earlier entry.
void ReadDwarf1Attributes()
{
    Dwarf1Entry& e = Dwarf1Current;
    const uint8_t* p = e.attributes;
    while (p && p < e.end && !Dwarf2Status) {
        if (e.end - p < 2) {
            Malformed();
            break;
        }
        uint16_t code = FileHalfAt(p);
        Dwarf1Value v;
        if (!(p = ReadDwarf1Value(code, p + 2, e.end, &v)))
            break;
        // An empty block still has a non-null position, so it reaches TakeBlock. A zero-length
        // location becomes the empty-location case.
        if (v.text) {
            TakeText(code, v.text);
        } else if (v.block) {
            TakeBlock(code, v.block, v.blockLength);
        } else if (code == static_cast<uint16_t>(Dwarf1Attribute::kFundType)) {
            // Fundamental type and bit offset use the data2 form, so they are matched by exact
            // code before the word forms. Other data2 values are dropped.
            e.record.type = FundamentalType(v.word);
        } else if (code == static_cast<uint16_t>(Dwarf1Attribute::kBitOffset)) {
            // The record's size holds the bit offset, unless a low and a high pc later replace it.
            e.record.size = v.word;
            e.hasBitOffset = true;
        } else if (HasForm(code, Dwarf1Form::kAddr) || HasForm(code, Dwarf1Form::kRef) ||
                   HasForm(code, Dwarf1Form::kData4)) {
            TakeWord(code, v.word);
        }
    }
    // For example, low 0x1000 and high 0x1040 give size 0x40; a high pc not above the low pc gives
    // 0.
    if (e.hasLowPc && e.highPc != kNoAddress)
        e.record.size = e.highPc > e.record.location ? e.highPc - e.record.location : 0;
    // An entry at 0x100 of length 0x20 with sibling 0x140 has children in 0x120 to 0x140. A
    // sibling at 0x120 means it has none.
    e.hasChildren = e.sibling != kNoValue && e.sibling > e.offset + e.length;
}

// Atoms are read in order, and each one with an operand overwrites the kind or the location, so
// the last one decides. BASEREG 30, CONST 8, ADD gives a frame variable at 8.
void EvalDwarf1Location(const uint8_t* p, uint32_t length, ScopeRecord* record)
{
    // An empty block marks the entry and makes it a frame variable at offset 0.
    if (length == 0) {
        record->kind = kScopeFrameVariable;
        record->location = 0;
        Dwarf1Current.emptyLocation = true;
        return;
    }
    const uint8_t* end = p + length;
    while (p < end) {
        auto atom = static_cast<LocationAtom>(*p++);
        if (atom == LocationAtom::kDeref2 || atom == LocationAtom::kDeref4 || atom == LocationAtom::kAdd)
            continue;
        // A truncated operand leaves whatever earlier atoms wrote.
        if (end - p < 4) {
            Malformed();
            return;
        }
        uint32_t v = FileWordAt(p);
        p += 4;
        switch (atom) {
        case LocationAtom::kReg:
            record->kind = kScopeRegisterVariable;
            record->location = v;
            break;
        case LocationAtom::kBaseReg:
            record->kind = kScopeFrameVariable;
            record->location = 0;
            // Only a base register other than sp and fp that ends the block becomes a register
            // variable: the variable lives in that register itself.
            if (v != kStackPointer && v != kFramePointer && p == end) {
                record->kind = kScopeRegisterVariable;
                record->location = v;
            }
            break;
        case LocationAtom::kAddr:
            record->kind = kScopeAddress;
            record->location = v;
            break;
        case LocationAtom::kFloatReg:
        case LocationAtom::kFloatReg2:
            // With other tool chains, only the location is set, and the kind stays as earlier
            // atoms left it.
            if (ToolchainKind == kToolchainCw) {
                record->kind = kScopeRegisterVariable;
                record->location = v + kFirstFloatRegister;
                break;
            }
            record->location = v;
            break;
        default:
            // CONST and any unlisted atom: the operand becomes the location.
            record->location = v;
            break;
        }
    }
}

// Bad format when the offset lies beyond the section's map. A zero TypeId means no type could be
// given, and the store-full status is set.
uint32_t ReferencedType(uint32_t offset)
{
    uint32_t* slot = LoaderTypeSlot(offset);
    if (!slot) {
        Dwarf2Status = kLoadBadFormat;   // beyond the section's map
        return 0;
    }
    uint32_t type = SlotTypeId(slot);
    if (type == 0)
        Dwarf2Status = kLoadStoreFull;
    return type;
}

// Codes 0 to 0x17 use the table: code 7 gives 0x82. Entries of 0 are codes with no basic type.
// Codes from 0x18 up give kUserFundamentalType.
uint32_t FundamentalType(uint32_t code)
{
    return code < sizeof kFundamentalTypes ? kFundamentalTypes[code] : kUserFundamentalType;
}
