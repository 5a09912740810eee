// DWARF type DIEs into type descriptors: basic types, pointers, typedefs
// and qualifiers, arrays with their dimensions, structures, unions and
// classes with their members, and enumerations.
#include <cstring>

#include "program/dwarf2_internal.h"
#include "program/elf_reader.h"
#include "program/types.h"
#include "target/memory_layer.h"

namespace {

constexpr uint8_t kIncompleteRecord[] = {kTypeWord, 0x86, 0, 0, 0};   // a uint

uint32_t OrInt(uint32_t type) { return type == kNoType ? kBasicInt : type; }

const char* WithoutUnderscore(const char* name) { return name && name[0] == '_' ? name + 1 : name; }

// The basic TypeId of a base type by encoding and size; kNoType (status 2)
// for an encoding without one.
uint32_t BasicTypeOf(uint32_t encoding, uint32_t size)
{
    switch (encoding) {
    case 0:
        return kBasicVoid;
    case 1:
    case 3:
        return 0;   // address, complex float
    case 2:
        return 0x8E;
    case 4:
        return size == 4 ? 0x88 : 0x89;
    case 5:
        return size == 2 ? 0x81 : size == 4 ? 0x82 : size == 8 ? 0x83 : 0;
    case 6:
        return 0x80;
    case 7:
        return size == 2 ? 0x85 : size == 4 ? 0x86 : size == 8 ? 0x87 : 4;
    case 8:
        return 0x84;
    default:
        Dwarf2Status = kLoadBadFormat;
        return kNoType;
    }
}

int StoreSimple(const OpenDie& die, uint8_t first, uint8_t second, uint32_t type)
{
    uint8_t d[7];
    uint32_t n = 0;
    if (first)
        d[n++] = first;
    if (second)
        d[n++] = second;
    n += PutTypeWord(d + n, type);
    return StoreDieDescriptor(die.offset, d, n);
}

OpenDescriptor* DescriptorOf(const OpenDie* die)
{
    return die && die->hasDescriptor ? &OpenDescriptors[OpenDescriptorCount - 1] : nullptr;
}

// A member that would not fit in the scratch makes the descriptor invalid.
void Append(OpenDescriptor& d, const uint8_t* bytes, uint32_t length)
{
    if (d.length + length > kDescriptorScratchSize) {
        Dwarf2Status = kLoadBadFormat;
        return;
    }
    std::memcpy(d.bytes + d.length, bytes, length);
    d.length += length;
}

void OpenRecord(OpenDie& die)
{
    OpenDescriptor* d = PushPendingDescriptor(die.offset);
    if (!d)
        return;
    uint8_t* b = d->bytes;
    uint32_t n = 0;
    b[n++] = die.tag == kTagClass ? kClassType : kStructType;
    n += EncodeBitSize(b + n, DwarfDie.sizeBound);
    b[n++] = 0x85;
    d->countOffset = n;
    b[n++] = 0;
    b[n++] = 0;
    b[n++] = kNameItem;
    n += EncodeCountedName(b + n, DwarfDie.name);
    d->length = n;
    die.hasDescriptor = 1;
}

void OpenEnumeration(OpenDie& die)
{
    OpenDescriptor* d = PushPendingDescriptor(die.offset);
    if (!d)
        return;
    uint8_t* b = d->bytes;
    uint32_t n = PutEnumHead(b, DwarfDie.sizeBound);
    b[n++] = kNameItem;
    n += EncodeCountedName(b + n, WithoutUnderscore(DwarfDie.name));
    d->length = n;
    die.hasDescriptor = 1;
}

// Where a bit field lies, from the least significant bit of the aligned
// 32-bit word that holds it: the member's storage unit of DW_AT_byte_size
// bytes starts at its byte offset, and DW_AT_bit_offset counts from the
// unit's most significant bit.
int BitFieldPosition(uint32_t offset, uint32_t unitBytes, uint32_t bitOffset, uint32_t bitSize)
{
    int inWord = static_cast<int>(offset & 3) * 8;
    int unitBits = static_cast<int>(unitBytes) * 8;
    int fromTop = TargetLittleEndian ? 32 - inWord - unitBits : inWord;
    return 32 - fromTop - static_cast<int>(bitOffset) - static_cast<int>(bitSize);
}

// The place of a member: a byte offset, or a bit field.
uint32_t PutMemberPlace(uint8_t* out)
{
    uint32_t offset = DwarfAttributes.locationValue;
    uint32_t bitSize = DwarfAttributes.second, bitOffset = DwarfAttributes.general;
    uint32_t unitBytes = DwarfDie.sizeBound == kNoValue ? 4 : DwarfDie.sizeBound;
    if (bitSize == 0 || (bitOffset == 0 && bitSize == unitBytes * 8))
        return EncodeDescriptorNumber(out, offset);
    int position = BitFieldPosition(offset, unitBytes, bitOffset, bitSize);
    uint32_t word = offset & ~3u;
    if (position < 0) {   // a packed field across words: from its own byte
        position = 32 - static_cast<int>(bitOffset + bitSize);
        word = offset;
    }
    uint32_t n = 0;
    out[n++] = kBitFieldType;
    if (word != 0) {
        out[n++] = 0x90;
        std::memcpy(out + n, &word, 4);
        n += 4;
    }
    out[n++] = static_cast<uint8_t>(bitSize);
    out[n++] = static_cast<uint8_t>(position < 0 ? 0 : position);
    return n;
}

void AddMember(uint32_t tag)
{
    OpenDescriptor* d = DescriptorOf(InnermostDie());
    if (!d || d->countOffset == 0 || d->length >= kMemberRecordLimit)
        return;
    bool base = tag == kTagInheritance;
    if (base && DwarfAttributes.general != 0)
        return;   // a virtual base class is not described
    uint8_t item[5 + 2 + 255 + 11];
    uint32_t n = PutTypeWord(item, DwarfAttributes.type);
    if (base)
        item[0] = kBaseClassWord;
    item[n++] = kNameItem;
    if (base) {
        item[n++] = 0;
        n += EncodeDescriptorNumber(item + n, DwarfAttributes.locationValue);
    } else {
        n += EncodeCountedName(item + n, DwarfDie.name);
        n += PutMemberPlace(item + n);
    }
    Append(*d, item, n);
    ++d->members;
}

void AddEnumerator()
{
    const OpenDie* enumeration = InnermostDie();
    OpenDescriptor* d = DescriptorOf(enumeration);
    if (!d || enumeration->tag != kTagEnumeration || d->length >= kMemberRecordLimit)
        return;
    uint8_t item[1 + 256 + 5];
    uint32_t n = 0;
    item[n++] = kNameItem;
    n += EncodeCountedName(item + n, WithoutUnderscore(DwarfDie.name));
    // gcc writes a negative constant as sdata, the others as unsigned data.
    n += EncodeDescriptorNumber(item + n, DwarfAttributes.second);
    NoteEnumeratorSign(d->bytes, DwarfAttributes.second);
    Append(*d, item, n);
}

void AddDimension()
{
    const OpenDie* array = InnermostDie();
    if (!array || array->tag != kTagArray)
        return;
    if (DieReader.dimensionCount == kMaxArrayDimensions) {
        Dwarf2Status = kLoadBadFormat;
        return;
    }
    DieReader.dimensions[DieReader.dimensionCount++] = DwarfDie.sizeBound + 1;
}

// From the last dimension to the first, each level an array of the one
// before; the outermost is the array DIE's own type.
void CloseArray(const OpenDie& die)
{
    uint32_t element = DieReader.arrayElement;
    int count = DieReader.dimensionCount ? DieReader.dimensionCount : 1;
    for (int i = count - 1; i >= 0 && !Dwarf2Status; --i) {
        uint8_t d[11];
        uint32_t n = 0;
        d[n++] = kArrayType;
        n += EncodeBitSize(d + n, DieReader.dimensionCount ? DieReader.dimensions[i] : 0);
        n += PutTypeWord(d + n, element);
        if (i == 0) {
            StoreDieDescriptor(die.offset, d, n);
            break;
        }
        element = kFirstDescriptorType + TypeCount();
        if (NewLoaderTypeId() || StoreTypeDescriptor(element - kFirstDescriptorType, d + n, d, 0))
            Dwarf2Status = kLoadStoreFull;
    }
    DieReader.dimensionCount = 0;
}

void CloseDescriptor(const OpenDie& die)
{
    OpenDescriptor* d = DescriptorOf(&die);
    if (!d)
        return;
    if (d->countOffset)
        std::memcpy(d->bytes + d->countOffset, &d->members, 2);
    StoreDieDescriptor(d->die, d->bytes, d->length);
    PopPendingDescriptor();
}

// The type a descriptor is made from (its target, element or result), or
// kNoType for one that is made from none.
uint32_t InnerType(uint32_t type)
{
    uint32_t length, item;
    const uint8_t* d = type >= kFirstDescriptorType ? TypeDescriptorBytes(type, &length) : nullptr;
    if (!d || length < kTypeWordBytes)
        return kNoType;
    const uint8_t* word = nullptr;
    if (d[0] == kTypeWord) {
        word = d;
    } else if (d[0] == kPointerType) {
        word = d + 2;
    } else if (d[0] == kFunctionType) {
        word = d + 1 + (d[1] == 0x80);
    } else if (d[0] == kArrayType) {
        ReadDescriptorSize(d + 1, &item);
        word = d + 1 + item;
    }
    if (!word || word + kTypeWordBytes > d + length || word[0] != kTypeWord)
        return kNoType;
    return ReadU32(word + 1);
}

}   // namespace

uint32_t OrVoid(uint32_t type) { return type == kNoType ? kBasicVoid : type; }

bool TypeChainsEnd(uint32_t first)
{
    for (uint32_t type = kFirstDescriptorType + first; type < kFirstDescriptorType + TypeCount(); ++type) {
        uint32_t inner = type;
        for (unsigned depth = 0; inner != kNoType; ++depth) {
            if (depth == kTypeNestingLimit)
                return false;
            inner = InnerType(inner);
        }
    }
    return true;
}

uint32_t PutTypeWord(uint8_t* out, uint32_t type)
{
    out[0] = kTypeWord;
    std::memcpy(out + 1, &type, 4);
    return 5;
}

namespace {

// The basic types of short enumerations; the signed one of each lies
// kUnsignedOffset below the unsigned.
constexpr uint32_t kBasicUnsignedChar = 0x84, kBasicUnsignedShort = 0x85;
constexpr uint32_t kUnsignedOffset = 4;
constexpr uint32_t kSignBit = 0x80000000;

}   // namespace

uint32_t PutEnumHead(uint8_t* out, uint32_t size)
{
    out[0] = kEnumType;
    return 1 + PutTypeWord(out + 1, size == 1 ? kBasicUnsignedChar : size == 2 ? kBasicUnsignedShort : kBasicInt);
}

void NoteEnumeratorSign(uint8_t* descriptor, uint32_t constant)
{
    uint32_t type;
    std::memcpy(&type, descriptor + 2, 4);
    if ((constant & kSignBit) && (type == kBasicUnsignedChar || type == kBasicUnsignedShort))
        PutTypeWord(descriptor + 1, type - kUnsignedOffset);
}

int StoreDieDescriptor(uint32_t die, const uint8_t* bytes, uint32_t length)
{
    uint32_t* slot = LoaderTypeSlot(die);
    if (!slot) {
        Dwarf2Status = kLoadBadFormat;
        return 1;
    }
    uint32_t type = SlotTypeId(slot);
    if (type == 0 || StoreTypeDescriptor(type - kFirstDescriptorType, bytes + length, bytes, 0)) {
        Dwarf2Status = kLoadStoreFull;
        return 1;
    }
    return 0;
}

void ActOnTypeDie(OpenDie& die, bool hasChildren)
{
    const uint32_t type = DwarfAttributes.type;
    switch (die.tag) {
    case kTagBaseType: {
        uint32_t basic = BasicTypeOf(DwarfAttributes.general, DwarfDie.sizeBound);
        if (!Dwarf2Status)
            StoreSimple(die, 0, 0, basic);
        break;
    }
    case kTagPointer:
        StoreSimple(die, kPointerType, kOrdinaryPointer, OrVoid(type));
        break;
    case kTagReference:
        StoreSimple(die, kPointerType, kReferencePointer, OrInt(type));
        break;
    case kTagTypedef:
        StoreTypedef(die, type);
        break;
    case kTagConst:
    case kTagVolatile:
    case kTagRestrict:
        StoreSimple(die, 0, 0, OrVoid(type));
        break;   // qualifiers are transparent
    case kTagArray:
        DieReader.arrayElement = type;
        DieReader.dimensionCount = 0;
        break;
    case kTagSubrange:
        AddDimension();
        break;
    case kTagStructure:
    case kTagUnion:
    case kTagClass:
        if (!hasChildren || DwarfDie.sizeBound == kNoValue)
            StoreDieDescriptor(die.offset, kIncompleteRecord, sizeof kIncompleteRecord);
        else
            OpenRecord(die);
        break;
    case kTagMember:
    case kTagInheritance:
        AddMember(die.tag);
        break;
    case kTagEnumeration:
        OpenEnumeration(die);
        break;
    case kTagEnumerator:
        AddEnumerator();
        break;
    default:
        break;   // labels, unspecified parameters, user tags
    }
}

void CloseTypeDie(const OpenDie& die)
{
    switch (die.tag) {
    case kTagArray:
        CloseArray(die);
        break;
    case kTagStructure:
    case kTagUnion:
    case kTagClass:
    case kTagEnumeration:
        CloseDescriptor(die);
        break;
    default:
        break;
    }
}
