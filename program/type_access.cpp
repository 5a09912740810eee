// Indexing, dereferencing and member access on evaluator values.
#include <cstring>

#include "program/evaluator.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"
#include "program/value_internal.h"
#include "target/memory_layer.h"

namespace {

// The low byte of the flags is the value's kind; the three kinds below are compared against it.
constexpr uint16_t kKindMask = 0x00FF;
constexpr uint16_t kObjectInMemory = 6;
constexpr uint16_t kStaticAddress = 3;
constexpr uint16_t kRegisterKind = 5;
constexpr uint32_t kStaticNameSize = 256;

// The pointer's value: false when it could not be read.
bool PointerValue(const ValueRecord* v, uint32_t* pointer)
{
    // Address and scalar values already carry the pointer in value, with no read.
    if (v->flags & (kAddressFlags | kScalarFlags)) {
        *pointer = v->value;
        return true;
    }
    if (IsUnreadable(v) || (v->flags & kKindMask) == kValuePieces)
        return false;   // a pointer in pieces that was not fetched: no word to read
    uint16_t isRegister = 0;
    // For a register value no memory read follows: the result is whatever VariableLocation left in
    // *pointer.
    uint32_t address = VariableLocation(v, pointer, &isRegister);
    return (v->flags & kKindMask) == kRegisterKind || ReadFieldWord(address, pointer);
}

// The target of a pointer type (not a reference), or 0.
uint32_t PointerTarget(uint32_t type)
{
    // A basic type with pointer bits points at type & 0x9F; a basic non-pointer gives 0.
    if (type < kFirstDescriptorType)
        return type & kPointerBits ? type & 0x9F : 0;
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(type, &length);
    // References are refused, so Dereference fails on them.
    if (!d || d[0] != kPointerType || d[1] == kReferencePointer)
        return 0;
    // The target type word follows the kind byte and the two pointer bytes.
    return ReadU32(d + 3);
}

}   // namespace

int Dereference(ValueRecord* v, int32_t index)
{
    uint32_t type = ResolveTypedef(v->type);
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(type, &length);
    // Arrays need no read: element i lies at location + i * element size, so for 4-byte elements
    // index 3 adds 12.
    if (d && d[0] == kArrayType) {
        uint32_t item;
        ReadDescriptorSize(d + 1, &item);
        // The element type word follows the Size item and one byte.
        uint32_t element = ReadU32(d + 2 + item);
        v->location += static_cast<uint32_t>(index) * TypeSizeBytes(element);
        v->type = element;
        // Only the kind and the unreadable mark survive: the element is an object at the new
        // location, not an address or scalar value.
        v->flags &= kKindMask | kValueUnreadable;
        return 1;
    }
    uint32_t target = PointerTarget(type);
    if (target == 0)
        return 0;
    uint32_t pointer = 0;
    // What an unreadable pointer points at is not known either.
    v->flags = PointerValue(v, &pointer) ? kObjectInMemory : kValueUnreadable;
    // Unsigned wrap makes a negative index step back: index -1 with a 4-byte target subtracts 4.
    v->location = pointer + static_cast<uint32_t>(index) * TypeSizeBytes(target);
    v->type = target;
    // Clears any bit-field description left by a member access.
    v->extra = 0;
    return 1;
}

int MemberAccess(ValueRecord* v, const char* name)
{
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(ResolveTypedef(v->type), &length);
    MemberCursor cursor;
    uint32_t count;
    // Types with no member list, anything but a structure or class, have no members to find.
    if (!d || !MemberListStart(d, length, &cursor, &count))
        return 0;
    std::size_t n = std::strlen(name);
    NamedMemberWalk walk(cursor);
    MemberInfo m;
    // The walk enters unnamed structure members, so their members are found by name with offsets
    // from this object's start.
    while (walk.Next(&m)) {
        // Names match only with equal length and bytes, case included.
        if (m.nameLength != n || std::memcmp(m.name, name, n) != 0)
            continue;
        if (m.isStatic) {
            uint32_t tagLength;
            const uint8_t* tag = DescriptorTagName(d, length, &tagLength);
            // A static member is a global: the old location is replaced by its symbol's address.
            v->flags = kStaticAddress;
            v->location = StaticMemberAddress(tag, tagLength, m.name, m.nameLength);
        } else {
            v->flags &= kKindMask | kValueUnreadable;
            v->location += m.offset;
            // Carries the bit field's width and position, 0 for an ordinary member.
            v->extra = m.bitField;
        }
        v->type = m.type;
        return 1;
    }
    return 0;
}

uint32_t StaticMemberAddress(const uint8_t* className, uint32_t classLength, const uint8_t* memberName,
                             uint32_t memberLength)
{
    // Three bytes cover "::" and the NUL; a 200-byte class and a 54-byte member need 257 and give
    // 0.
    if (classLength + memberLength + 3 > kStaticNameSize)
        return 0;
    char symbol[kStaticNameSize];
    std::memcpy(symbol, className, classLength);
    std::memcpy(symbol + classLength, "::", 2);
    std::memcpy(symbol + classLength + 2, memberName, memberLength);
    symbol[classLength + 2 + memberLength] = 0;
    uint32_t address = 0;
    // Looked up in mode 0, so compiler underscores are allowed; 0 when no symbol has that name.
    return GetSymbolAddress(symbol, &address) ? address : 0;
}
