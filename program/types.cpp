// Basic types, the type table and the sizes of types.
#include "program/types.h"

#include <cstring>

#include "engine/interpreter.h"
#include "program/debug_store.h"

namespace {

struct BasicType {
    const char* name;
    uint8_t size;
    uint8_t valueClass;   // 0 = none
};

const BasicType kBasicTypes[16] = {
    {"char", 1, 2},   {"short", 2, 4},   {"int", 4, 6},   {"long long", 8, 7},
    {"uchar", 1, 8},  {"ushort", 2, 10}, {"uint", 4, 12}, {"unsigned long long", 8, 13},
    {"float", 4, 14}, {"double", 8, 15}, {"", 0, 0},      {"", 0, 0},
    {"", 0, 0},       {"", 0, 0},        {"bool", 1, 3},  {"void", 0, 1},
};

constexpr unsigned kTypedefDepthLimit = 64;

uint32_t SizeAtDepth(uint32_t type, unsigned depth);

bool IsSizeCode16(uint8_t b) { return b == 0x85 || b == 0x89; }
bool IsSizeCode32(uint8_t b) { return b == 0x86 || b == 0x8A; }

uint32_t ArraySize(const uint8_t* d, unsigned depth)
{
    uint32_t item;
    uint32_t size = ReadDescriptorSize(d + 1, &item);
    if (DebugFormatKind != 1)
        return size;
    const uint8_t* word = d + 1 + item;
    return *word == kTypeWord ? size * SizeAtDepth(ReadU32(word + 1), depth + 1) : 0;
}

uint32_t SizeAtDepth(uint32_t type, unsigned depth)
{
    CheckTypeDepth(depth);
    type = ResolveTypedef(type);
    if (type < kFirstDescriptorType) {
        if (type == 0)
            return 0;
        return type & kPointerBits ? 4 : BasicTypeSize(type);
    }
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(type, &length);
    if (DebugInfoIncompleteFlag || !d)
        return 0;
    uint32_t item;
    switch (d[0]) {
    case kBitFieldType:
    case kFunctionType:
        return 0;
    case kArrayType:
        return ArraySize(d, depth);
    case kStructType:
    case kClassType:
        return ReadDescriptorSize(d + 1, &item);
    case kPointerType:
        if (d[1] == kReferencePointer)
            return SizeAtDepth(ReadU32(d + 3), depth + 1);
        return d[1] >= 't' ? 2 : 4;
    case kEnumType:
        return d[1] == kTypeWord ? SizeAtDepth(ReadU32(d + 2), depth + 1) : 4;
    default:
        InternalErrorAbort();
    }
}

}   // namespace

void CheckTypeDepth(unsigned depth)
{
    if (depth > kTypeNestingLimit)
        InternalErrorAbort();
}

uint16_t BasicToClass(uint32_t code)
{
    uint8_t c = kBasicTypes[code & 0xF].valueClass;
    if (c == 0)
        InternalErrorAbort();
    return c;
}

uint32_t ClassToBasic(uint16_t valueClass)
{
    for (uint32_t code = 0; code < 16; ++code)
        if (kBasicTypes[code].valueClass == valueClass)
            return 0x80 | code;
    return 0x81;
}

uint32_t BasicTypeSize(uint32_t code) { return kBasicTypes[code & 0xF].size; }
const char* BasicTypeName(uint32_t code) { return kBasicTypes[code & 0xF].name; }

uint32_t EncodeBitSize(uint8_t* out, uint32_t bytes)
{
    uint32_t bits = bytes * 8;
    if (bytes < 32) {
        out[0] = static_cast<uint8_t>(bits);
        return 1;
    }
    if (bytes < 8192) {
        out[0] = 0x85;
        std::memcpy(out + 1, &bits, 2);   // host order, as the store keeps it
        return 3;
    }
    out[0] = 0x86;
    std::memcpy(out + 1, &bits, 4);
    return 5;
}

uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint32_t ReadDescriptorSize(const uint8_t* p, uint32_t* itemLength)
{
    // A single byte is a size in bits unless it is one of the size codes,
    // which no multiple of 8 is.
    uint32_t bits;
    if (IsSizeCode16(*p)) {
        uint16_t v;
        std::memcpy(&v, p + 1, 2);
        bits = v;
        *itemLength = 3;
    } else if (IsSizeCode32(*p)) {
        bits = ReadU32(p + 1);
        *itemLength = 5;
    } else {
        bits = *p;
        *itemLength = 1;
    }
    return bits / 8;
}

uint32_t ReadDescriptorNumber(const uint8_t** cursor)
{
    const uint8_t* p = *cursor;
    uint32_t value = 0;
    if (*p == 0x88) {
        value = p[1];
        *cursor = p + 2;
    } else if (*p == 0x89) {
        uint16_t v;
        std::memcpy(&v, p + 1, 2);
        value = v;
        *cursor = p + 3;
    } else if (*p == 0x90) {
        value = ReadU32(p + 1);
        *cursor = p + 5;
    }
    return value;
}

uint32_t TypeCount() { return TypeTablePages.count; }

NameHandle* GetTypeSlot(uint32_t type)
{
    if (type < kFirstDescriptorType || type == kUntypedValue)
        return nullptr;
    uint32_t n = type - kFirstDescriptorType;
    if (n / kTypesPerPage >= TypeTablePages.used)
        return nullptr;
    return reinterpret_cast<NameHandle*>(TypeTablePages.pages[n / kTypesPerPage]) + n % kTypesPerPage;
}

bool SetTypeSlot(uint32_t type, NameHandle descriptor)
{
    if (type < kFirstDescriptorType || type == kUntypedValue)
        return false;
    uint32_t n = type - kFirstDescriptorType;
    while (n / kTypesPerPage >= TypeTablePages.used)
        if (!OpenTablePage(TypeTablePages, true))
            return false;
    *GetTypeSlot(type) = descriptor;
    if (n >= TypeTablePages.count)
        TypeTablePages.count = n + 1;
    TypeTablePages.fill = (TypeTablePages.count - (TypeTablePages.used - 1) * kTypesPerPage) * 4;
    return true;
}

const uint8_t* TypeDescriptorBytes(uint32_t type, uint32_t* length)
{
    const NameHandle* slot = GetTypeSlot(type);
    if (!slot || *slot == 0)
        return nullptr;
    const uint8_t* p = GetNamePoolPointer(*slot);
    return p ? ReadLengthPrefix(p, length) : nullptr;
}

uint32_t AddDynamicType(const uint8_t* bytes, uint32_t length)
{
    uint32_t first = TypeCount() ? TypeCount() : kReservedDynamicTypes;
    uint32_t type = kFirstDescriptorType + first;
    NameHandle handle = NamePoolAdd(length, bytes);
    if (handle == 0 || !SetTypeSlot(type, handle)) {
        EngineErrorWord = kTypeTableFullError;
        return 0;
    }
    return type;
}

uint32_t MakePointerType(uint32_t target, uint8_t qualifier)
{
    uint8_t d[7] = {kPointerType, qualifier, kTypeWord};
    std::memcpy(d + 3, &target, 4);
    return AddDynamicType(d, sizeof d);
}

uint32_t FindOrMakePointerType(uint32_t target, uint8_t qualifier)
{
    constexpr unsigned kRecentPointerTypes = 16;
    static uint32_t recent[kRecentPointerTypes];
    uint8_t d[7] = {kPointerType, qualifier, kTypeWord};
    std::memcpy(d + 3, &target, 4);
    uint32_t& slot = recent[(target ^ qualifier) % kRecentPointerTypes];
    uint32_t length;
    const uint8_t* made = slot ? TypeDescriptorBytes(slot, &length) : nullptr;
    if (made && length == sizeof d && std::memcmp(made, d, sizeof d) == 0)
        return slot;
    uint32_t type = MakePointerType(target, qualifier);
    if (type)
        slot = type;
    return type;
}

uint32_t ResolveTypedef(uint32_t type)
{
    if (type == kUntypedValue)
        return 0;
    for (unsigned depth = 0; depth < kTypedefDepthLimit; ++depth) {
        uint32_t length;
        const uint8_t* d = TypeDescriptorBytes(type, &length);
        if (!d || length < 5 || d[0] != kTypeWord)
            return type;
        type = ReadU32(d + 1);
    }
    return type;
}

uint32_t TypeSizeBytes(uint32_t type) { return SizeAtDepth(type, 0); }
