// Structural equality of types, and types by their tag or name.
#include <cstring>

#include "program/types.h"

namespace {

// Beyond 16 nested comparisons types count as equal, which ends the recursion on a structure that
// points to itself.
constexpr unsigned kEqualDepthLimit = 16;
constexpr std::size_t kTypedefNameSize = 256;

// a and b have the same length.
bool RecordsEqual(const uint8_t* a, const uint8_t* b, uint32_t length, unsigned depth)
{
    uint32_t item;
    // Compares the two Size values; item is only scratch.
    if (ReadDescriptorSize(a + 1, &item) != ReadDescriptorSize(b + 1, &item))
        return false;
    MemberCursor ca, cb;
    uint32_t na, nb;
    // Results are unchecked: TypesEqual already saw the same kind and length in both.
    MemberListStart(a, length, &ca, &na);
    MemberListStart(b, length, &cb, &nb);
    if (na != nb)
        return false;
    MemberInfo ma, mb;
    // Member tags and types are compared, names and offsets not; the loop also ends at the first
    // member either cursor cannot read, and that still counts as equal.
    while (NextMember(&ca, &ma) && NextMember(&cb, &mb))
        if (ma.tag != mb.tag || !TypesEqual(ma.type, mb.type, depth + 1))
            return false;
    return true;
}

}   // namespace

int TypesEqual(uint32_t a, uint32_t b, unsigned depth)
{
    // Typedefs resolve first, so an alias equals what it names.
    a = ResolveTypedef(a);
    b = ResolveTypedef(b);
    if (a == b)
        return 1;
    uint32_t la, lb;
    const uint8_t* da = TypeDescriptorBytes(a, &la);
    const uint8_t* db = TypeDescriptorBytes(b, &lb);
    // Unequal when either has no descriptor bytes or their lengths or kinds differ.
    if (!da || !db || la != lb || da[0] != db[0])
        return 0;
    // Only reached after the cheap checks, so deep types differing there are still told apart.
    if (depth >= kEqualDepthLimit)
        return 1;
    uint32_t item;
    switch (da[0]) {
    case kArrayType: {
        if (ReadDescriptorSize(da + 1, &item) != ReadDescriptorSize(db + 1, &item))
            return 0;
        // The element types are compared only when a type word lies inside the descriptor;
        // otherwise equal Sizes suffice.
        if (item < la && da[1 + item] == kTypeWord)
            return TypesEqual(ReadU32(da + 2 + item), ReadU32(db + 2 + item), depth + 1);
        return 1;
    }
    case kPointerType:
        // The two pointer bytes after the kind must match before the targets are compared.
        if (da[1] != db[1] || da[2] != db[2])
            return 0;
        return TypesEqual(ReadU32(da + 3), ReadU32(db + 3), depth + 1);
    case kStructType:
    case kClassType:
        return RecordsEqual(da, db, la, depth) ? 1 : 0;
    default:
        // Other kinds count as equal once length and kind match; their bytes are not compared.
        return 1;
    }
}

namespace {

// The first descriptor that `named` says has the name.
template <class Named> uint32_t FirstTypeNamed(Named named)
{
    // Descriptor types are numbered from kFirstDescriptorType in table order; the first match
    // wins, 0 when none does.
    for (uint32_t i = 0; i < TypeCount(); ++i) {
        uint32_t type = kFirstDescriptorType + i;
        uint32_t length;
        const uint8_t* d = TypeDescriptorBytes(type, &length);
        if (d && named(d, length))
            return type;
    }
    return 0;
}

bool TagIs(const uint8_t* d, uint32_t length, const char* tag)
{
    uint32_t tagLength;
    const uint8_t* name = DescriptorTagName(d, length, &tagLength);
    // Lengths are compared first, so memcmp never reads past the shorter name; the match is
    // case-sensitive.
    return tagLength == std::strlen(tag) && std::memcmp(name, tag, tagLength) == 0;
}

}   // namespace

uint32_t FindTypeByTagName(const char* tag)
{
    return FirstTypeNamed([tag](const uint8_t* d, uint32_t length) {
        return (d[0] == kStructType || d[0] == kClassType) && TagIs(d, length, tag);
    });
}

uint32_t FindEnumByTagName(const char* tag)
{
    return FirstTypeNamed(
        [tag](const uint8_t* d, uint32_t length) { return d[0] == kEnumType && TagIs(d, length, tag); });
}

uint32_t FindTypedefByName(const char* name)
{
    return FirstTypeNamed([name](const uint8_t* d, uint32_t length) {
        NameHandle handle;
        char text[kTypedefNameSize];
        // The name is copied into a 256-byte buffer and compared exactly, case included.
        return TypedefOwnName(d, length, &handle) && GetNameText(handle, text) && std::strcmp(text, name) == 0;
    });
}
