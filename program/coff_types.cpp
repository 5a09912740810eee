// COFF types: a symbol's n_type as a basic type under up to six derived
// types, and the structure, union and enumeration tags whose members fill
// a descriptor, a structure's in two passes (the member types, then their
// names and places).
#include <cstring>

#include "program/coff_internal.h"
#include "program/elf_reader.h"
#include "program/types.h"
#include "target/memory_layer.h"

namespace {

// The low four bits of n_type are the basic type; the derived types take two bits each at bits 4
// to 15, which CoffTypeToTypeId reads from shift 14 down to shift 4.
constexpr uint16_t kBasicMask = 0xF;
constexpr uint16_t kCoffStruct = 8, kCoffUnion = 9, kCoffEnum = 10;
// Indexed by the basic type. The zero entries at 8, 9 and 10 are replaced from the tag's slot in
// CoffTypeToTypeId. A zero left in t skips the derived-type loop, and the result is 0.
constexpr uint8_t kBasicTypes[16] = {0, 0x82, 0x80, 0x81, 0x82, 0x82, 0x88, 0x89, 0, 0, 0, 0, 0x84, 0x85, 0x86, 0x86};
// Byte sizes by basic type, used by CoffTypeSize only when the type has no derived type and is not
// a record.
constexpr uint8_t kBasicSizes[16] = {0, 0, 1, 2, 4, 4, 4, 8, 0, 0, 0, 0, 1, 2, 4, 4};
constexpr int kMaxDimensions = 4;
// Returned when a tag's slot holds no TypeId, or when a derived-type constructor gives 0.
constexpr uint32_t kStoreFull = 0xFFFFFFFF;
constexpr uint8_t kMemberCountCode = 0x85;
constexpr uint32_t kWordBits = 32;

// A structure goes from kMemberTypes to kMemberPlaces; an enumeration uses kEnumerators alone.
// EndTag sets kNone once a descriptor is stored.
enum class TagMode : uint8_t {
    kNone,
    kMemberTypes,    // a structure's first pass
    kMemberPlaces,   // its second pass: names and offsets
    kEnumerators,
};

struct OpenTag {
    uint32_t type;
    uint32_t firstMember;   // the index its members start at
};

// One shared state for the whole symbol walk. `open` is a stack of at most kMaxOpenTags tags,
// while mode, offset and position are kept once for all of them.
struct TagState {
    TagMode mode;
    OpenTag open[kMaxOpenTags];
    int depth;
    uint32_t offset;     // where the next member goes, in bytes
    // Little-endian counts bits used from bit 0 upward. Big-endian holds the lowest bit taken so
    // far, counting down from 32.
    uint32_t position;   // bits of the current word: used from the top (big-endian) or the bottom
};
TagState Tags;

bool IsRecordType(uint16_t basic) { return basic == kCoffStruct || basic == kCoffUnion || basic == kCoffEnum; }

// Runs when a tag opens and again when a structure's second pass starts, so the placing pass lays
// out bit fields from offset 0.
void ResetBitFields()
{
    Tags.offset = 0;
    Tags.position = TargetLittleEndian ? 0 : kWordBits;
}

// The tag's own TypeId, from its slot.
uint32_t TagType(const CoffSymbol& s)
{
    uint32_t* slot = LoaderTypeSlot(s.index);
    uint32_t type = slot ? SlotTypeId(slot) : 0;
    // CoffFailed gets 2 when the symbol has no slot, 3 when its slot holds no TypeId, and 0 when
    // the TypeId was found.
    CoffFailed(slot ? (type ? 0 : 3) : 2);
    return type;
}

bool PushTag(const CoffSymbol& s, TagMode mode)
{
    // At the depth limit the tag is not opened; the result is false whenever CoffFailed(2) returns
    // nonzero.
    if (Tags.depth == kMaxOpenTags)
        return !CoffFailed(2);
    uint32_t type = TagType(s);
    if (!type)
        return false;
    // s.next, the index just after the tag symbol, is where EndTag sends the walk back for a
    // structure's second pass.
    Tags.open[Tags.depth++] = {type, s.next};
    Tags.mode = mode;
    StartCoffDescriptor();
    ResetBitFields();
    return true;
}

void AppendName(const CoffSymbol& s, uint8_t* item, uint32_t* n)
{
    char name[kMaxStringLength + 1];
    CoffSymbolName(s, name, sizeof name);
    item[(*n)++] = kNameItem;
    *n += EncodeCountedName(item + *n, name);
}

void StartStructure(const CoffSymbol& s)
{
    if (!PushTag(s, TagMode::kMemberTypes))
        return;
    // Sized as written below: the type byte, up to 5 bytes of bit size, the count code and its two
    // bytes, the name item byte and 256 bytes of name.
    uint8_t head[1 + 5 + 3 + 1 + 256];
    uint32_t n = 0;
    head[n++] = kStructType;
    n += EncodeBitSize(head + n, AuxSize(s));
    head[n++] = kMemberCountCode;
    // The two zero bytes reserve the member count, and countOffset keeps their place in the head.
    // The first pass counts members in CoffBuilt.members.
    CoffBuilt.countOffset = n;
    head[n++] = 0;
    head[n++] = 0;
    AppendName(s, head, &n);
    AppendCoffItem(head, n);
}

void StartEnumeration(const CoffSymbol& s)
{
    if (!PushTag(s, TagMode::kEnumerators))
        return;
    uint8_t head[1 + 1 + 256];
    uint32_t n = 0;
    head[n++] = kEnumType;
    AppendName(s, head, &n);
    AppendCoffItem(head, n);
}

// A bit field's place from the running layout of the structure's words.
uint32_t PutBitField(uint8_t* out, uint32_t width)
{
    TagState& t = Tags;
    // Rounds up to a word, e.g. 6 becomes 8, so a field after a 2-byte member at offset 4 starts a
    // fresh word. An offset that is already aligned is left unchanged.
    t.offset = (t.offset + 3) & ~3u;
    bool little = TargetLittleEndian != 0;
    if (little ? t.position + width > kWordBits : width > t.position) {
        t.offset += 4;
        t.position = little ? 0 : kWordBits;
    }
    uint32_t position = little ? t.position : t.position - width;
    t.position = little ? t.position + width : position;
    return EncodeBitField(out, t.offset, width, position);
}

void AddMember(const CoffSymbol& s)
{
    if (Tags.depth == 0)
        return;
    // Room for the largest item: a type word (1 + 4 bytes), or a name (1 + 256 bytes) followed by
    // up to 8 bytes of place.
    uint8_t item[5 + 1 + 256 + 8];
    uint32_t n = 0;
    switch (Tags.mode) {
    case TagMode::kMemberTypes: {
        uint32_t type = CoffTypeToTypeId(s.type, s);
        if (CoffStatus)
            return;
        item[n++] = kTypeWord;
        // A TypeId of 0 is written as 0x82, the same value CoffTypeToTypeId gives a record type
        // that has no auxiliary entry.
        type = type ? type : 0x82;
        std::memcpy(item + n, &type, 4);
        n += 4;
        // Only members whose item was appended are counted.
        if (AppendCoffItem(item, n))
            ++CoffBuilt.members;
        return;
    }
    case TagMode::kMemberPlaces:
        AppendName(s, item, &n);
        if (static_cast<CoffStorageClass>(s.storageClass) == CoffStorageClass::kField) {
            // The bit width is the low byte of the auxiliary size.
            n += PutBitField(item + n, AuxSize(s) & 0xFF);
        } else {
            n += EncodeDescriptorNumber(item + n, s.value);
            // The running offset moves past a plain member, and the word is emptied, so the next
            // bit field begins after it.
            Tags.offset = s.value + CoffTypeSize(s.type, s);
            Tags.position = TargetLittleEndian ? 0 : kWordBits;
        }
        break;
    case TagMode::kEnumerators:
        AppendName(s, item, &n);
        n += EncodeDescriptorNumber(item + n, s.value);
        break;
    case TagMode::kNone:
        return;
    }
    AppendCoffItem(item, n);
}

// The end of a tag: a structure's second pass starts, or the descriptor is
// stored. The index the walk goes on from.
uint32_t EndTag(const CoffSymbol& s)
{
    TagState& t = Tags;
    if (t.mode == TagMode::kMemberTypes) {
        t.mode = TagMode::kMemberPlaces;
        ResetBitFields();
        return t.open[t.depth - 1].firstMember;
    }
    if (t.mode == TagMode::kNone || t.depth == 0) {
        CoffFailed(2);   // the end of a tag with no open tag
        return s.next;
    }
    StoreCoffDescriptor(t.open[--t.depth].type);
    t.mode = TagMode::kNone;
    return s.next;
}

void ReadTypedef(const CoffSymbol& s)
{
    uint32_t target = CoffTypeToTypeId(s.type, s);
    // The typedef's slot is written only when the conversion succeeded.
    if (!CoffStatus)
        StoreCoffTypedef(LoaderTypeSlot(s.index), target);
}

}   // namespace

// Everything is zeroed: depth 0 and mode kNone. The bit position is set again by ResetBitFields
// when the next tag opens.
void ResetCoffTags() { Tags = {}; }

uint32_t CoffTypeToTypeId(uint16_t type, const CoffSymbol& s)
{
    const uint16_t basic = type & kBasicMask;
    uint32_t t = kBasicTypes[basic];
    if (IsRecordType(basic)) {
        // A record type without an auxiliary entry becomes 0x82. With one, it takes its tag slot's
        // TypeId. A missing slot gives 0, and the loop below then does nothing.
        uint32_t* slot = s.hasAux ? LoaderTypeSlot(AuxTagIndex(s)) : nullptr;
        t = !s.hasAux ? 0x82 : slot ? SlotTypeId(slot) : 0;
        if (slot && t == 0) {
            CoffFailed(3);
            return kStoreFull;
        }
    }
    // Arrays are counted first so that each dimension gets its index in the auxiliary entry. The
    // innermost array (highest bits) takes the last index, and bits 4-5 take index 0.
    int arraysBelow = 0;
    for (int shift = 4; shift <= 14; shift += 2)
        arraysBelow += ((type >> shift) & 3) == 3;
    // Builds from the basic type outward. Example: two arrays with the dimensions listed as 2 then
    // 3 over a 4-byte element give 4 × 3 = 12 at shift 6, then 12 × 2 = 24 at shift 4.
    for (int shift = 14; t && shift >= 4; shift -= 2) {
        switch ((type >> shift) & 3) {
        case 1:
            t = CoffPointerTo(t);
            break;
        case 2:
            t = CoffFunctionReturning(t);
            break;
        case 3: {
            // With five arrays, the first array met gets index 4 and fails.
            if (--arraysBelow >= kMaxDimensions) {
                CoffFailed(2);   // more dimensions than the auxiliary entry holds
                return 0;
            }
            uint32_t bytes = TypeSizeBytes(t) * AuxDimension(s, arraysBelow);
            // An element or dimension of size zero gives 0 without a failure report.
            if (bytes == 0)
                return 0;
            t = CoffArrayOf(t, bytes);
            break;
        }
        default:
            // A 00 field is no derivation and skips the zero check below.
            continue;
        }
        if (t == 0)
            return kStoreFull;
    }
    return t;
}

uint32_t CoffTypeSize(uint16_t type, const CoffSymbol& s)
{
    // The codes are those of the loop above: 1, built by CoffPointerTo, is 4 bytes; 2, built by
    // CoffFunctionReturning, is 0; 3, an array, takes the auxiliary size.
    switch (CoffFirstDerived(type)) {
    case 1:
        return 4;
    case 2:
        return 0;
    case 3:
        return AuxSize(s);
    default:
        return IsRecordType(type & kBasicMask) ? AuxSize(s) : kBasicSizes[type & kBasicMask];
    }
}

// Returns the index the walk continues from: s.next, or a structure's first member when EndTag
// starts the second pass.
uint32_t ReadCoffTagSymbol(const CoffSymbol& s)
{
    const uint16_t basic = s.type & kBasicMask;
    switch (static_cast<CoffStorageClass>(s.storageClass)) {
    case CoffStorageClass::kStructTag:
    case CoffStorageClass::kUnionTag:
        // A structure or union tag opens only when its basic type is 8 or 9.
        if (basic == kCoffStruct || basic == kCoffUnion)
            StartStructure(s);
        break;
    case CoffStorageClass::kEnumTag:
        StartEnumeration(s);
        break;
    case CoffStorageClass::kMemberOfStruct:
    case CoffStorageClass::kMemberOfUnion:
    case CoffStorageClass::kField:
    case CoffStorageClass::kMemberOfEnum:
        AddMember(s);
        break;
    case CoffStorageClass::kEndOfStruct:
        return EndTag(s);
    case CoffStorageClass::kTypedef:
        ReadTypedef(s);
        break;
    default:
        break;
    }
    return s.next;
}
