// DWARF 1 type entries into type descriptors: modified types as pointer
// levels, arrays from their subscript data, structures, unions and classes
// with their members, enumerations from their element lists, typedefs and
// references into the type-table file.
#include <cstring>

#include "engine/options.h"
#include "program/dwarf1_internal.h"
#include "program/elf_reader.h"
#include "program/type_table_file.h"
#include "program/types.h"
#include "target/memory_layer.h"

namespace {

// The item formats of subscript data: constant low and high bounds, a variable high bound in a
// location block, and the element type.
enum class SubscriptFormat : uint8_t { kConstantBounds = 0x00, kVariableHigh = 0x01, kElementType = 0x08 };
enum class Modifier : uint8_t { kPointerTo = 0x01, kReferenceTo = 0x02 };

constexpr int kMaxDimensions = 8;
// Index types accepted for constant bounds and, narrower, for a variable high bound.
constexpr uint32_t kFirstIndexType = 0x07, kLastIndexType = 0x0C, kLastVariableIndexType = 0x09;
constexpr uint8_t kIncompleteRecord[] = {kTypeWord, 0x86, 0, 0, 0};   // a uint
constexpr uint8_t kMemberCountCode = 0x85;
// Room for the largest member item, with two counted names of up to 255 bytes plus the fixed
// bytes: 5 + 514 + 8 = 527.
constexpr uint32_t kMaxItem = 1 + 4 + 2 * (1 + 1 + 255) + 1 + 5 + 2;

bool Refuse()
{
    // Unlike the line reader's check, this sets the bad-format status whether or not a cancel is
    // pending.
    Dwarf2Status = kLoadBadFormat;
    return false;
}

// A descriptor of constructor, qualifier and target type under a new
// TypeId: 0 when the store is full.
uint32_t NewPointerType(uint8_t qualifier, uint32_t target)
{
    // Seven bytes: constructor, qualifier and the 5-byte type word of the target.
    uint8_t d[7] = {kPointerType, qualifier};
    PutTypeWord(d + 2, target);
    return StoreNewTypeDescriptor(d, sizeof d);
}

// Strips one leading underscore, so "_red" becomes "red". A null name passes through.
const char* WithoutUnderscore(const char* name) { return name && name[0] == '_' ? name + 1 : name; }

OpenDescriptor* TopDescriptor() { return OpenDescriptorCount ? &OpenDescriptors[OpenDescriptorCount - 1] : nullptr; }

// Appends an item to the open descriptor: status 2 when it would not fit.
bool AppendItem(OpenDescriptor& d, const uint8_t* item, uint32_t length)
{
    // The check keeps the item within the descriptor's scratch bytes; a refused item leaves the
    // descriptor unchanged.
    if (d.length + length > kDescriptorScratchSize)
        return Refuse();
    std::memcpy(d.bytes + d.length, item, length);
    d.length += length;
    return true;
}

// One dimension's array level over element: the entry's own type for the
// outermost level of an array entry, else a new one; 0 (status 3) when the
// store is full.
uint32_t ArrayLevel(const uint8_t* d, uint32_t length, bool ownType)
{
    uint32_t type;
    if (ownType) {
        // The outermost level goes under the array entry's own slot, so references to the entry
        // reach the whole array. The inner levels get fresh TypeIds.
        uint32_t* slot = LoaderTypeSlot(Dwarf1Current.offset);
        type = slot ? StoreSlotDescriptor(slot, d, length) : 0;
    } else {
        type = StoreNewTypeDescriptor(d, length);
    }
    if (type == 0)
        Dwarf2Status = kLoadStoreFull;
    return type;
}

void BuildArray(const uint32_t* counts, int dimensions, bool variableBound)
{
    ScopeRecord& r = Dwarf1Current.record;
    const bool arrayEntry = Dwarf1Current.tag == Dwarf1Tag::kArray;
    uint8_t d[11];
    // A variable bound turns the whole array into one ordinary pointer to the element type, and
    // the dimension counts are ignored.
    if (variableBound) {
        d[0] = kPointerType;
        d[1] = kOrdinaryPointer;
        r.type = ArrayLevel(d, 2 + PutTypeWord(d + 2, r.type), arrayEntry);
        return;
    }
    // Built from the last dimension inward. For counts {2, 3} of int, the first level is an array
    // of 3 ints; the next, an array of 2 of those, is the outermost and takes the entry's slot.
    for (int i = dimensions - 1; i >= 0 && !Dwarf2Status; --i) {
        uint32_t n = 0;
        d[n++] = kArrayType;
        n += EncodeBitSize(d + n, counts[i]);
        n += PutTypeWord(d + n, r.type);
        r.type = ArrayLevel(d, n, i == 0 && arrayEntry);
    }
}

// An element type item: one of the four type attributes and its value.
const uint8_t* ElementType(const uint8_t* p, const uint8_t* end)
{
    // The two-byte attribute code must fit before its value is read.
    if (end - p < 2)
        return nullptr;
    auto code = static_cast<Dwarf1Attribute>(FileHalfAt(p));
    Dwarf1Value v;
    if (!(p = ReadDwarf1Value(static_cast<uint16_t>(code), p + 2, end, &v)))
        return nullptr;
    ScopeRecord& r = Dwarf1Current.record;
    switch (code) {
    case Dwarf1Attribute::kFundType:
        r.type = FundamentalType(v.word);
        break;
    case Dwarf1Attribute::kUserDefType:
        r.type = ReferencedType(v.word);
        break;
    case Dwarf1Attribute::kModFundType:
        // The last argument is the size of the base: a 2-byte fundamental type code, or a 4-byte
        // reference for user types.
        Dwarf1ModifiedType(v.block, v.blockLength, 2);
        break;
    case Dwarf1Attribute::kModUserDefType:
        Dwarf1ModifiedType(v.block, v.blockLength, 4);
        break;
    default:
        // Any other attribute ends the subscript parse as malformed.
        return nullptr;
    }
    return p;
}

// The storage width in bits of a bit field's type.
uint32_t StorageBits(uint32_t type)
{
    switch (type) {
    case 0x80:
    case 0x84:
        return 8;
    case 0x81:
    case 0x85:
        return 16;
    default:
        return 32;
    }
}

// A member's place: its byte offset, or a bit field. The value reader
// takes a bit field from the 32-bit word at the member's byte offset, in
// which a big-endian target holds the storage unit in its top bits; the
// bit offset counts from the unit's most significant bit.
uint32_t PutMemberPlace(uint8_t* out)
{
    const Dwarf1Entry& e = Dwarf1Current;
    const uint32_t offset = e.record.location;
    if (!e.hasBitOffset)
        return EncodeDescriptorNumber(out, offset);
    // A little-endian target counts in the storage unit of the field's type; a big-endian one
    // counts in the whole 32-bit word. The bits left below the field are width minus bit size
    // minus bit offset, never negative. Example: a 16-bit unit with size 3 at offset 5 leaves 16 -
    // 8 = 8.
    uint32_t width = TargetLittleEndian ? StorageBits(e.record.type) : 32;
    uint32_t used = e.record.size + e.generalValue;
    return EncodeBitField(out, offset, e.generalValue, used < width ? width - used : 0);
}

void AddMember()
{
    OpenDescriptor* d = TopDescriptor();
    if (!d || SkippingInPlace())
        return;
    Dwarf1Entry& e = Dwarf1Current;
    ReadDwarf1Attributes();
    if (Dwarf2Status)
        return;
    // Under CW, a member with children that comes before any member is added is skipped together
    // with its subtree.
    if (ToolchainKind == kToolchainCw && e.hasChildren && d->members == 0) {
        Dwarf1Walk.skipOffset = e.sibling;
        return;
    }
    const bool inheritance = e.tag == Dwarf1Tag::kInheritance;
    uint8_t item[kMaxItem];
    uint32_t n = PutTypeWord(item, e.record.type);
    if (e.isVirtual) {
        // Of virtual members, only a virtual base under the D tool chain is kept. The type word's
        // first byte is replaced by the base marker.
        if (!inheritance || ToolchainKind != kToolchainD)
            return;
        item[0] = kVirtualBaseWord;
    } else if (inheritance) {
        item[0] = kBaseClassWord;
    }
    item[n++] = kNameItem;
    if (inheritance) {
        // A base class has an empty name, followed by its offset: the virtual base offset, or the
        // member location.
        item[n++] = 0;
        n += EncodeDescriptorNumber(item + n, e.isVirtual ? e.virtualBaseOffset : uint32_t{e.record.location});
    } else {
        n += EncodeCountedName(item + n, e.name);
        n += PutMemberPlace(item + n);
    }
    if (AppendItem(*d, item, n))
        ++d->members;
}

// The descriptor of the current entry, open above the others; its TypeId
// is given now. Null with the status set.
OpenDescriptor* OpenEntryDescriptor()
{
    if (ReferencedType(Dwarf1Current.offset) == 0)
        return nullptr;
    return PushPendingDescriptor(Dwarf1Current.offset);
}

void OpenRecord()
{
    Dwarf1Entry& e = Dwarf1Current;
    e.record.type = 0;
    ReadDwarf1Attributes();
    if (Dwarf2Status)
        return;
    // Without children or a byte size the record stays incomplete, and a plain type word is stored
    // for it instead.
    if (!e.hasChildren || e.byteSize == kNoValue) {
        PutScratch(kIncompleteRecord, sizeof kIncompleteRecord);
        return;
    }
    OpenDescriptor* d = OpenEntryDescriptor();
    if (!d)
        return;
    uint8_t* b = d->bytes;
    uint32_t n = 0;
    // Unions use the structure code as well; only classes differ.
    b[n++] = e.tag == Dwarf1Tag::kClass ? kClassType : kStructType;
    n += EncodeBitSize(b + n, e.byteSize);
    b[n++] = kMemberCountCode;
    // countOffset marks the two zero bytes that CloseTypeLevel overwrites with the member count.
    d->countOffset = n;
    b[n++] = 0;
    b[n++] = 0;
    b[n++] = kNameItem;
    n += EncodeCountedName(b + n, e.name);
    d->length = n;
    // The flag makes CloseTypeLevel store and pop this descriptor when the level ends at the
    // entry's sibling.
    if (Dwarf1Level* level = PushLevel(e.tag))
        level->hasDescriptor = true;
}

// The enumerators of the element list: {value of the byte size, name}.
bool AddEnumerators(OpenDescriptor& d)
{
    const Dwarf1Entry& e = Dwarf1Current;
    const uint8_t* p = e.elementList;
    const uint8_t* end = p + e.elementListLength;
    while (p < end) {
        // Each element is a value of byteSize bytes followed by a NUL-terminated name. Two bytes
        // FF FF sign-extend to 0xFFFFFFFF, while a single byte 0xFF stays 255.
        if (static_cast<uint32_t>(end - p) < e.byteSize)
            return Refuse();
        uint32_t value = e.byteSize == 1 ? *p
            : e.byteSize == 2            ? static_cast<uint32_t>(static_cast<int16_t>(FileHalfAt(p)))
                                         : FileWordAt(p);
        p += e.byteSize;
        // The terminator search is bounded by the list end, so a name without one refuses the
        // entry.
        const void* nul = std::memchr(p, 0, static_cast<std::size_t>(end - p));
        if (!nul)
            return Refuse();
        uint8_t item[1 + 256 + 5];
        uint32_t n = 0;
        item[n++] = kNameItem;
        n += EncodeCountedName(item + n, WithoutUnderscore(reinterpret_cast<const char*>(p)));
        n += EncodeDescriptorNumber(item + n, value);
        NoteEnumeratorSign(d.bytes, value);
        if (!AppendItem(d, item, n))
            return false;
        p = static_cast<const uint8_t*>(nul) + 1;
    }
    return true;
}

void ReadEnumeration()
{
    Dwarf1Entry& e = Dwarf1Current;
    // Four bytes unless a byte-size attribute says otherwise.
    e.byteSize = 4;
    ReadDwarf1Attributes();
    if (Dwarf2Status)
        return;
    if (!e.elementList) {
        const uint8_t plain[] = {kTypeWord, 0x82, 0, 0, 0};
        PutScratch(plain, sizeof plain);
        return;
    }
    if (e.byteSize != 1 && e.byteSize != 2 && e.byteSize != 4) {
        Refuse();
        return;
    }
    // An enumeration has no member children, so its descriptor is stored and popped here instead
    // of at a level close.
    uint32_t* slot = LoaderTypeSlot(e.offset);
    OpenDescriptor* d = OpenEntryDescriptor();
    if (!d)
        return;
    uint8_t* b = d->bytes;
    uint32_t n = PutEnumHead(b, e.byteSize);
    b[n++] = kNameItem;
    n += EncodeCountedName(b + n, WithoutUnderscore(e.name));
    d->length = n;
    if (AddEnumerators(*d) && StoreSlotDescriptor(slot, d->bytes, d->length) == 0)
        Dwarf2Status = kLoadStoreFull;
    PopPendingDescriptor();
}

void ReadTypedef()
{
    ReadDwarf1Attributes();
    uint8_t d[5];
    if (!Dwarf2Status)
        PutScratch(d, PutTypeWord(d, Dwarf1Current.record.type));
}

// A TypeId of the type-table file, in the u32 after the entry's header.
void ReadTypeTableReference()
{
    const Dwarf1Entry& e = Dwarf1Current;
    // The reference must fit in the entry and must not exceed the type-table file's limit.
    if (e.end - e.attributes < 4 || FileWordAt(e.attributes) > TypeTableFileLimit) {
        Refuse();
        return;
    }
    uint8_t d[5];
    PutScratch(d, PutTypeWord(d, FileWordAt(e.attributes)));
}

}   // namespace

void Dwarf1ModifiedType(const uint8_t* block, uint32_t length, uint32_t baseLength)
{
    if (length < baseLength) {
        Refuse();
        return;
    }
    uint32_t pointers = 0, references = 0;
    // Only the counts of modifiers are kept, not their order. Modifiers {01, 02, 01} give two
    // pointer levels, with one reference on top.
    for (uint32_t i = 0; i < length - baseLength; ++i) {
        pointers += block[i] == static_cast<uint8_t>(Modifier::kPointerTo);
        references += block[i] == static_cast<uint8_t>(Modifier::kReferenceTo);
    }
    const uint8_t* base = block + length - baseLength;
    uint32_t type = baseLength == 2 ? FundamentalType(FileHalfAt(base)) : ReferencedType(FileWordAt(base));
    if (Dwarf2Status)
        return;
    type = WrapPointerLevels(pointers, type);
    // When the store is full, the reference level is dropped and the pointer type stays.
    if (references)
        if (uint32_t reference = NewPointerType(kReferencePointer, type))
            type = reference;
    Dwarf1Current.record.type = type;
}

uint32_t WrapPointerLevels(uint32_t levels, uint32_t type)
{
    // A full store at any level gives kBasicInt for the whole chain.
    for (uint32_t i = 0; i < levels; ++i)
        if ((type = NewPointerType(kOrdinaryPointer, type)) == 0)
            return kBasicInt;
    return type;
}

void Dwarf1SubscriptData(const uint8_t* p, uint32_t length)
{
    const uint8_t* end = p + length;
    uint32_t counts[kMaxDimensions];
    int dimensions = 0;
    bool variableBound = false;
    while (p && p < end) {
        auto format = static_cast<SubscriptFormat>(*p++);
        const auto left = static_cast<uint32_t>(end - p);
        // The index type is read only when two bytes are left; otherwise it is 0 and fails the
        // range checks.
        uint32_t index = left >= 2 ? FileHalfAt(p) : 0;
        bool bounds = format == SubscriptFormat::kConstantBounds || format == SubscriptFormat::kVariableHigh;
        // More than eight bounded dimensions end the parse as malformed.
        if (bounds && dimensions == kMaxDimensions) {
            p = nullptr;
        } else if (format == SubscriptFormat::kConstantBounds) {
            // A constant-bounds item is a 2-byte index type, a 4-byte low bound and a 4-byte high
            // bound. The count is high + 1, so a high bound of 9 gives 10 elements and the low
            // bound is not used.
            bool fits = left >= 10 && index >= kFirstIndexType && index <= kLastIndexType;
            if (fits)
                counts[dimensions++] = FileWordAt(p + 6) + 1;
            p = fits ? p + 10 : nullptr;
        } else if (format == SubscriptFormat::kVariableHigh) {
            // A variable-high item is a 2-byte index type, a 4-byte low bound and a 2-byte block
            // length, then the block. It counts as one element; a non-empty block makes the bound
            // variable.
            uint32_t block = left >= 8 ? FileHalfAt(p + 6) : 0;
            bool fits = left >= 8 && block <= left - 8 && index >= kFirstIndexType && index <= kLastVariableIndexType;
            if (fits) {
                counts[dimensions++] = 1;
                variableBound = variableBound || block != 0;
            }
            p = fits ? p + 8 + block : nullptr;
        } else if (format == SubscriptFormat::kElementType) {
            p = ElementType(p, end);
        } else {
            p = nullptr;
        }
    }
    if (!p) {
        // A status already set, such as a full store inside ElementType, is kept.
        if (!Dwarf2Status)
            Dwarf2Status = kLoadBadFormat;
        Dwarf1Current.record.type = 0;
        return;
    }
    BuildArray(counts, dimensions, variableBound);
}

void ActOnTypeEntry()
{
    switch (Dwarf1Current.tag) {
    case Dwarf1Tag::kStructure:
    case Dwarf1Tag::kUnion:
    case Dwarf1Tag::kClass:
        OpenRecord();
        break;
    case Dwarf1Tag::kMember:
    case Dwarf1Tag::kInheritance:
        AddMember();
        break;
    case Dwarf1Tag::kEnumeration:
        ReadEnumeration();
        break;
    case Dwarf1Tag::kArray:
        ReadDwarf1Attributes();
        break;
    case Dwarf1Tag::kTypedef:
        ReadTypedef();
        break;
    case Dwarf1Tag::kTypeTableReference:
        ReadTypeTableReference();
        break;
    default:
        break;
    }
}

void AddStaticMember()
{
    Dwarf1Entry& e = Dwarf1Current;
    ReadDwarf1Attributes();
    OpenDescriptor* d = TopDescriptor();
    // ActOnVariable calls this only while a descriptor is open, so d is set there. Only entries
    // whose last general attribute is kMember and that have a name become static members.
    if (Dwarf2Status || e.lastGeneralCode != static_cast<uint16_t>(Dwarf1Attribute::kMember) || !e.name)
        return;
    uint32_t classLength;
    const uint8_t* className = DescriptorTagName(d->bytes, d->length, &classLength);
    // Capped at 255 so that the name length fits its counted byte.
    const auto nameLength = static_cast<uint32_t>(strnlen(e.name, 255));
    // The class must have a tag name, and StaticMemberAddress must accept the class and member
    // names; otherwise nothing is added.
    if (classLength == 0 ||
        !StaticMemberAddress(className, classLength, reinterpret_cast<const uint8_t*>(e.name), nameLength))
        return;
    uint8_t item[kMaxItem];
    uint32_t n = PutTypeWord(item, e.record.type);
    item[n++] = kNameItem;
    n += EncodeCountedName(item + n, e.name);
    // After the static marker come the class name's length byte and the class name itself.
    item[n++] = kStaticMember;
    item[n++] = static_cast<uint8_t>(classLength);
    std::memcpy(item + n, className, classLength);
    n += classLength;
    if (AppendItem(*d, item, n))
        ++d->members;
}

void CloseTypeLevel(const Dwarf1Level& level)
{
    OpenDescriptor* d = TopDescriptor();
    if (!level.hasDescriptor || !d)
        return;
    // Writes the member count over the two zero bytes that OpenRecord reserved at countOffset.
    std::memcpy(d->bytes + d->countOffset, &d->members, 2);
    // Stored under the slot of the entry that opened the descriptor, not under the entry now being
    // read.
    uint32_t* slot = LoaderTypeSlot(d->die);
    if (!slot || StoreSlotDescriptor(slot, d->bytes, d->length) == 0)
        Dwarf2Status = kLoadStoreFull;
    PopPendingDescriptor();
}
