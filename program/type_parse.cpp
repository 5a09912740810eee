// Type names in casts and SIZEOF: a basic or tagged type, then pointer and
// array declarators up to ')'.
#include <cstring>

#include "engine/strfuncs.h"
#include "program/debug_store.h"
#include "program/evaluator.h"
#include "program/types.h"
#include "program/value_format.h"

namespace {

constexpr unsigned kMaxDimensions = 7;
constexpr std::size_t kWordSize = 64;

enum Keyword {
    kNone,
    kUnsigned,
    kSigned,
    kShort,
    kLong,
    kRegister,
    kVoid,
    kChar,
    kInt,
    kFloat,
    kDouble,
    kStruct,
    kUnion,
    kEnum,
    kUchar,
    kUint,
    kUlong
};

struct KeywordRow {
    const char* text;
    Keyword keyword;
    uint16_t valueClass;   // the class a type keyword gives
};

const KeywordRow kKeywords[] = {
    {"unsigned", kUnsigned, 0}, {"signed", kSigned, 0},  {"short", kShort, 0},   {"long", kLong, 0},
    {"register", kRegister, 0}, {"void", kVoid, 1},      {"char", kChar, 2},     {"int", kInt, 6},
    {"float", kFloat, 14},      {"double", kDouble, 15}, {"struct", kStruct, 0}, {"union", kUnion, 0},
    {"enum", kEnum, 0},         {"uchar", kUchar, 8},    {"uint", kUint, 12},    {"ulong", kUlong, 12},
};

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// The identifier at p (after blanks) into word; returns the position after it.
const char* ReadWord(const char* p, char* word)
{
    p = SkipBlanks(p);
    std::size_t n = 0;
    while (IsCIdentChar(static_cast<uint8_t>(*p))) {
        if (n + 1 < kWordSize)
            word[n++] = *p;
        ++p;
    }
    word[n] = 0;
    return p;
}

const KeywordRow* FindKeyword(const char* word)
{
    for (const KeywordRow& row : kKeywords)
        if (std::strcmp(row.text, word) == 0)
            return &row;
    return nullptr;
}

bool IsModifier(Keyword k) { return k >= kUnsigned && k <= kRegister; }

// unsigned, signed, short, long and register, then an optional char or int.
// A second long makes the type 64 bits wide.
const char* ParseModifiers(const char* p, const KeywordRow* first, uint16_t* valueClass)
{
    constexpr uint16_t kInt64Class = 7, kUnsigned64Class = 13;
    uint16_t c = 6;
    unsigned longs = 0;
    char word[kWordSize];
    const KeywordRow* row = first;
    for (;;) {
        if (row->keyword == kUnsigned && c < 10)
            c += 6;
        else if (row->keyword == kShort && c % 6 == 0)
            c -= 2;
        else if (row->keyword == kLong && ++longs == 2 && c % 6 == 0)
            c = c == 6 ? kInt64Class : kUnsigned64Class;
        const char* after = ReadWord(p, word);
        row = FindKeyword(word);
        if (!row) {
            *valueClass = c;
            return p;   // not a keyword: it ends the type and is read again
        }
        p = after;
        if (IsModifier(row->keyword))
            continue;
        if (row->keyword == kChar)
            c = c >= 8 ? 8 : 2;
        else if (row->keyword != kInt)
            return nullptr;
        *valueClass = c;
        return p;
    }
}

uint32_t ParseNumber(const char** cursor)
{
    const char* p = SkipBlanks(*cursor);
    uint32_t value = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        for (p += 2;; ++p) {
            char c = *p;
            int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'       ? c - 'a' + 10
                : c >= 'A' && c <= 'F'       ? c - 'A' + 10
                                             : -1;
            if (digit < 0)
                break;
            value = value * 16 + static_cast<uint32_t>(digit);
        }
    } else {
        for (; *p >= '0' && *p <= '9'; ++p)
            value = value * 10 + static_cast<uint32_t>(*p - '0');
    }
    *cursor = SkipBlanks(p);
    return value;
}

uint32_t MakeArrayType(uint32_t element, uint32_t count)
{
    // ELF array sizes count elements, so that every debug format gives an
    // array its count times the element size.
    uint32_t elementSize = TypeSizeBytes(element);
    uint8_t d[12] = {kArrayType};
    uint32_t n = 1 + EncodeBitSize(d + 1, DebugFormatKind == 1 ? count : count * elementSize);
    d[n++] = kTypeWord;
    std::memcpy(d + n, &element, 4);
    return AddDynamicType(d, n + 4);
}

// The dimension groups at p ('[' seen): builds the array types from the last
// group outward; null when the text is no type name.
const char* ParseDimensions(const char* p, uint32_t* type, uint16_t* flags)
{
    uint32_t counts[kMaxDimensions];
    unsigned groups = 0;
    while (*p == '[') {
        if (groups == kMaxDimensions)
            return nullptr;
        ++p;
        counts[groups++] = ParseNumber(&p);
        if (*p != ']')
            return nullptr;
        p = SkipBlanks(p + 1);
    }
    for (unsigned g = groups; g-- > 0;) {
        if (counts[g] * TypeSizeBytes(*type) == 0) {
            *type = FindOrMakePointerType(*type, kOrdinaryPointer);
            *flags = kAddressFlags;
            return p;
        }
        *type = MakeArrayType(*type, counts[g]);
    }
    return *flags == kAddressFlags ? p : nullptr;
}

// The value flags of a cast to a type named as a whole (a tag or a
// typedef name): an address for pointers, none for floating-point and
// aggregate types, a scalar otherwise.
uint16_t FlagsOfNamedType(uint32_t type)
{
    const uint32_t c = ValueClassOf(type);
    if (c == kClassFunction || c == kClassAggregate || IsRealType(type))
        return 0;
    if (c == kClassEnum)
        return kScalarFlags;
    return c & kClassPointer ? kAddressFlags : kScalarFlags;
}

// The type word at p: a basic type's class, a tagged structure or
// enumeration, or a typedef name of the program.
const char* ParseBaseType(const char* p, uint32_t* type, uint16_t* flags)
{
    char word[kWordSize];
    p = ReadWord(p, word);
    const KeywordRow* row = FindKeyword(word);
    if (!row) {
        *type = word[0] ? FindTypedefByName(word) : 0;
        *flags = FlagsOfNamedType(*type);
        return *type ? p : nullptr;
    }
    if (row->keyword == kStruct || row->keyword == kUnion || row->keyword == kEnum) {
        const bool enumeration = row->keyword == kEnum;
        p = ReadWord(p, word);
        *type = !word[0] ? 0 : enumeration ? FindEnumByTagName(word) : FindTypeByTagName(word);
        *flags = enumeration ? kScalarFlags : 0;
        return *type ? p : nullptr;
    }
    uint16_t valueClass = row->valueClass;
    if (IsModifier(row->keyword)) {
        p = ParseModifiers(p, row, &valueClass);
        if (!p)
            return nullptr;
    }
    *type = ClassToBasic(valueClass);
    *flags = valueClass == 14 || valueClass == 15 ? 0 : kScalarFlags;
    return p;
}

}   // namespace

const char* ParseTypeName(ValueRecord* out, const char* text, uint16_t mode)
{
    uint32_t type;
    uint16_t flags;
    const char* p = ParseBaseType(text, &type, &flags);
    if (!p)
        return nullptr;
    for (p = SkipBlanks(p); *p != ')'; p = SkipBlanks(p)) {
        if (*p == '*') {
            type = FindOrMakePointerType(type, kOrdinaryPointer);
            flags = kAddressFlags;
            ++p;
        } else if (*p == '[') {
            p = ParseDimensions(p, &type, &flags);
            if (!p)
                return nullptr;
        } else {
            return nullptr;
        }
        if (type == 0)
            return nullptr;   // the type table is full: the error word says so
    }
    out->type = type;
    out->flags = flags;
    return p + 1;
}
