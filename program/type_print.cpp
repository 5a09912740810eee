// Type declarations in C order: "(int *[10])", "(struct tag)", "(void )()".
#include "engine/console.h"
#include "program/evaluator.h"
#include "program/types.h"
#include "target/memory_layer.h"

namespace {

constexpr unsigned kMaxPrintedDimensions = 8;

struct Declarator {
    uint32_t dimensions[kMaxPrintedDimensions];
    unsigned count = 0;
    bool function = false;
    unsigned depth = 0;   // descriptors followed so far
};

void Remember(Declarator& decl, uint32_t dimension)
{
    if (decl.count < kMaxPrintedDimensions)
        decl.dimensions[decl.count++] = dimension;
}

void PrintTag(const char* keyword, const uint8_t* d, uint32_t length)
{
    ConPuts(keyword);
    uint32_t tagLength;
    const uint8_t* tag = DescriptorTagName(d, length, &tagLength);
    for (uint32_t i = 0; i < tagLength; ++i)
        ConPutChar(tag[i]);
}

// Whether a member begins at the structure's first bit: at offset 0, and a
// bit field at the end of its word that comes first in memory.
bool StartsTheStructure(const MemberInfo& m)
{
    if (m.offset != 0 || m.isStatic)
        return false;
    if (m.bitField == 0)
        return true;
    const uint32_t width = m.bitField >> 8, position = m.bitField & 0xFF;
    return TargetLittleEndian ? position == 0 : position + width == 32;
}

// A 'y' whose members all begin at its start, with more than one member.
// Bit fields that share a word lie at offset 0 too, beside each other.
bool IsUnion(const uint8_t* d, uint32_t length)
{
    MemberCursor cursor;
    uint32_t count;
    if (!MemberListStart(d, length, &cursor, &count) || count < 2)
        return false;
    MemberInfo m;
    while (NextMember(&cursor, &m))
        if (!StartsTheStructure(m))
            return false;
    return true;
}

void PrintPrefix(uint32_t type, Declarator& decl);

void PrintDescriptorPrefix(uint32_t type, const uint8_t* d, uint32_t length, Declarator& decl)
{
    switch (d[0]) {
    case kBitFieldType:
        ConPuts("uint ");
        break;
    case kFunctionType:
        if (d[1] == 0x80 && d[2] == kTypeWord)
            PrintPrefix(ReadU32(d + 3), decl);
        else
            ConPuts("void ");
        decl.function = true;
        break;
    case kArrayType: {
        uint32_t item;
        ReadDescriptorSize(d + 1, &item);
        uint32_t element = ReadU32(d + 2 + item);
        PrintPrefix(element, decl);
        uint32_t elementSize = TypeSizeBytes(element);
        Remember(decl, elementSize ? TypeSizeBytes(type) / elementSize : 0);
        break;
    }
    case kPointerType:
        PrintPrefix(ReadU32(d + 3), decl);
        if (decl.count)
            Remember(decl, 0);
        else
            ConPutChar('*');
        break;
    case kEnumType:
        PrintTag("enum ", d, length);
        break;
    case kStructType:
        PrintTag(IsUnion(d, length) ? "union " : "struct ", d, length);
        break;
    case kClassType:
        PrintTag("class ", d, length);
        break;
    default:
        break;
    }
}

void PrintPrefix(uint32_t type, Declarator& decl)
{
    CheckTypeDepth(decl.depth++);
    type = ResolveTypedef(type);
    if (type < kFirstDescriptorType) {
        ConPuts(BasicTypeName(type));
        ConPutChar(' ');
        if (type & kPointerBits)
            ConPutChar('*');
        return;
    }
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(type, &length);
    if (d)
        PrintDescriptorPrefix(type, d, length, decl);
}

}   // namespace

void PrintTypeDeclaration(const ValueRecord* v)
{
    Declarator decl;
    ConPutChar('(');
    PrintPrefix(v->type, decl);
    for (unsigned i = decl.count; i-- > 0;) {
        if (decl.dimensions[i])
            ConsolePrintf("[%lu]", decl.dimensions[i]);
        else
            ConPuts("[]");
    }
    ConPuts(decl.function ? ")()" : ")");
}
