// Arrays and structures, always in the compact form on one line: strings
// for arrays of characters, {a,b,...} for other arrays, {name=value,...}
// for structures with the members of their base classes after their own.
#include <cstring>

#include "engine/console.h"
#include "engine/strfuncs.h"
#include "program/value_internal.h"

namespace {

constexpr unsigned kMaxBaseDepth = 8;   // base classes of base classes, unnamed members in unnamed ones
constexpr std::size_t kQualifierSize = 256;
constexpr uint32_t kClassBool = 3;

// An element or member at an absolute address.
ValueRecord ObjectAt(uint32_t address, uint32_t type, uint32_t bitField)
{
    ValueRecord v{};
    v.flags = kValueMemory;
    v.location = address;
    v.type = type;
    v.extra = bitField;
    return v;
}

bool InPieces(const ValueRecord& v) { return (v.flags & kKindBits) == kValuePieces; }

// The element or member at offset in the object `whole`: in memory, or a
// part of the same value in pieces.
ValueRecord PartAt(const ValueRecord& whole, uint32_t offset, uint32_t type, uint32_t bitField)
{
    if (!InPieces(whole))
        return ObjectAt(PlaceOf(&whole).address + offset, type, bitField);
    ValueRecord v = ObjectAt(whole.location + offset, type, bitField);
    v.flags = kValuePieces;
    v.baseRegister = whole.baseRegister;
    return v;
}

uint32_t ElementType(const uint8_t* d)
{
    uint32_t item;
    ReadDescriptorSize(d + 1, &item);
    return ReadU32(d + 2 + item);
}

void PrintArray(ValueRecord* v, const ValueRecord& whole, uint32_t type, const uint8_t* d)
{
    const uint32_t element = ElementType(d);
    const uint32_t elementSize = TypeSizeBytes(element);
    const uint32_t size = TypeSizeBytes(type);
    const uint32_t count = elementSize ? size / elementSize : 0;
    if (RememberShown(v, kShownArray)) {
        FirstShownItem.size = size;
        FirstShownItem.elementSize = elementSize;
    }
    // Characters in memory as a string; in pieces one by one, where each
    // has a place or none.
    if (elementSize == 1 && ValueClassOf(element) != kClassBool && !InPieces(whole)) {
        PrintQuotedString(PlaceOf(&whole).address, static_cast<int16_t>(count > 0x7FFF ? 0x7FFF : count));
        return;
    }
    ConPutChar('{');
    for (uint32_t i = 0; i < count && !AtRightEdge(); ++i) {
        if (i)
            ConPutChar(',');
        ValueRecord e = PartAt(whole, i * elementSize, element, 0);
        FormatTypedValue(&e, kFormatCompact);
    }
    ConPutChar('}');
}

void PrintName(const uint8_t* name, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        ConPutChar(name[i]);
}

void PrintMembers(const ValueRecord& record, const char* qualifier, bool asBase, unsigned depth, unsigned* printed);

// An unnamed structure or union member in its place: its own members in
// braces.
void PrintUnnamedMember(const ValueRecord& record, const MemberInfo& m, const char* qualifier, unsigned depth,
                        unsigned* printed)
{
    if (*printed)
        ConPutChar(',');
    ++*printed;
    ConPutChar('{');
    unsigned inner = 0;
    PrintMembers(PartAt(record, m.offset, m.type, 0), qualifier, false, depth + 1, &inner);
    ConPutChar('}');
}

// The members of the structure `record`, named members first (an unnamed
// structure or union member in braces), then those of each base class
// qualified by its tag; `printed` counts the members written, for the
// separators.
void PrintMembers(const ValueRecord& record, const char* qualifier, bool asBase, unsigned depth, unsigned* printed)
{
    uint32_t length, count;
    const uint8_t* d = TypeDescriptorBytes(ResolveTypedef(record.type), &length);
    MemberCursor cursor;
    if (d == nullptr || !MemberListStart(d, length, &cursor, &count))
        return;
    MemberCursor bases = cursor;
    MemberInfo m;
    while (NextMember(&cursor, &m) && !AtRightEdge()) {
        MemberCursor unnamed;
        if (depth < kMaxBaseDepth && IsUnnamedRecordMember(m, &unnamed))
            PrintUnnamedMember(record, m, qualifier, depth, printed);
        if (m.nameLength == 0)
            continue;
        PrintMemberValue(&record, m, kFormatCompact, qualifier, *printed == 0);
        ++*printed;
    }
    if (depth >= kMaxBaseDepth)
        return;
    while (NextMember(&bases, &m)) {
        const bool virtualBase = m.tag == kVirtualBaseWord;
        if ((m.tag != kBaseClassWord && !virtualBase) || (virtualBase && asBase))
            continue;
        uint32_t baseLength, tagLength;
        const uint8_t* base = TypeDescriptorBytes(ResolveTypedef(m.type), &baseLength);
        if (base == nullptr)
            continue;
        const uint8_t* tag = DescriptorTagName(base, baseLength, &tagLength);
        char nested[kQualifierSize];
        if (std::strlen(qualifier) + tagLength + 3 > sizeof nested)
            continue;
        StrCopyLen(nested, qualifier);
        std::size_t n = std::strlen(nested);
        std::memcpy(nested + n, tag, tagLength);
        std::memcpy(nested + n + tagLength, "::", 3);
        PrintMembers(PartAt(record, m.offset, m.type, 0), nested, true, depth + 1, printed);
    }
}

void PrintStructure(ValueRecord* v, const ValueRecord& whole, const uint8_t* d, uint32_t length)
{
    uint32_t count;
    if (RememberShown(v, kShownStructure))
        MemberListStart(d, length, &FirstShownItem.members, &count);
    ConPutChar('{');
    unsigned printed = 0;
    PrintMembers(whole, "", false, 0, &printed);
    ConPutChar('}');
}

}   // namespace

void FormatAggregate(ValueRecord* v, uint32_t address, uint32_t type, uint16_t mode)
{
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(type, &length);
    // The object itself, in memory or in pieces.
    const ValueRecord whole = InPieces(*v) ? PartAt(*v, 0, type, 0) : ObjectAt(address, type, 0);
    if (mode == kFormatFetch) {
        // An array stands for its address, which one in pieces has not.
        if (d[0] == kArrayType) {
            FetchedValue = address;
            FetchedKind = InPieces(whole) ? kFetchedUnreadable : kFetchedAddress;
        }
        return;
    }
    ConPutChar(' ');
    OneLineValue line;
    if (d[0] == kArrayType)
        PrintArray(v, whole, type, d);
    else
        PrintStructure(v, whole, d, length);
    line.Print();
}

bool MemberObject(const ValueRecord* record, const MemberInfo& member, ValueRecord* value)
{
    if (!member.isStatic) {
        *value = PartAt(*record, member.offset, member.type, member.bitField);
        return true;
    }
    uint32_t length, tagLength;
    const uint8_t* d = TypeDescriptorBytes(ResolveTypedef(record->type), &length);
    const uint8_t* tag = d ? DescriptorTagName(d, length, &tagLength) : nullptr;
    const uint32_t address = tag ? StaticMemberAddress(tag, tagLength, member.name, member.nameLength) : 0;
    if (address == 0)
        return false;
    *value = ObjectAt(address, member.type, member.bitField);
    return true;
}

void PrintMemberValue(const ValueRecord* record, const MemberInfo& member, uint16_t mode, const char* qualifier,
                      bool first)
{
    ValueRecord value;
    if (!MemberObject(record, member, &value))
        return;
    if (mode == kFormatCompact) {
        if (!first)
            ConPutChar(',');
        ConPuts(qualifier);
        PrintName(member.name, member.nameLength);
        ConPutChar('=');
        FormatTypedValue(&value, kFormatCompact);
        return;
    }
    if (VariableListMode != kListParameters)
        ConPutChar('\n');
    ConPuts("  ");
    PrintTypeDeclaration(&value);
    ConPuts(qualifier);
    PrintName(member.name, member.nameLength);
    ConPuts(" = ");
    FormatTypedValue(&value, kFormatFull);
}
