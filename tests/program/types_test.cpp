/*
 * Builds raw type descriptors byte by byte, registers each with AddDynamicType, and checks what
 * the type table gives back: ids, sizes, typedef resolution, equality, member lookup, dereference,
 * cast parsing and printed declarations. Word, Name and Join assemble descriptors from tagged
 * items, Add returns the id a descriptor received, and Declaration captures the console text of
 * PrintTypeDeclaration. Tests that set DebugInfoIncompleteFlag, PendingErrorCode or
 * EngineErrorWord set them back to 0 before ending, because these globals outlive a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/interpreter.h"
#include "engine/task.h"
#include "program/evaluator.h"
#include "program/store_fixture.h"

namespace {

// Emits the tag byte and then the 32-bit value, least significant byte first: Word(kTypeWord,
// 0x82) gives kTypeWord, 0x82, 0, 0, 0.
std::vector<uint8_t> Word(uint8_t tag, uint32_t value)
{
    return {tag, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

// Emits kNameItem, a one-byte length and the characters with no terminator, so "pt" takes four
// bytes.
std::vector<uint8_t> Name(const std::string& text)
{
    std::vector<uint8_t> bytes(text.size() + 2);
    bytes[0] = kNameItem;
    bytes[1] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 2);
    return bytes;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Returns the id the table gave the descriptor; tests compare it with ids predicted from TypeCount
// or kFirstDescriptorType.
uint32_t Add(const std::vector<uint8_t>& bytes)
{
    return AddDynamicType(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// struct tag { int a; char b; } in the ELF interleaved member form, with
// the given member offsets.
uint32_t Struct(const std::string& tag, uint32_t size, uint8_t offsetA, uint8_t offsetB)
{
    // The size is stored in one byte as a bit count, so size must be at most 31 (31 * 8 = 248).
    // Each member is its type word, its name, and then 0x88 with a byte offset that MemberAccess
    // adds to the record's location.
    return Add(Join({{kStructType, static_cast<uint8_t>(size * 8), 2},
                     Name(tag),
                     Word(kTypeWord, 0x82),
                     Name("a"),
                     {0x88, offsetA},
                     Word(kTypeWord, 0x80),
                     Name("b"),
                     {0x88, offsetB}}));
}

// Prints the declaration of a record that carries only the type and returns the captured text,
// parentheses included, e.g. "(int [3])".
std::string Declaration(uint32_t type)
{
    char line[kCaptureBufferSize];
    BeginConsoleCapture(line);
    ValueRecord v{};
    v.type = type;
    PrintTypeDeclaration(&v);
    EndConsoleCapture();
    return line;
}

}   // namespace

using TypeTest = StoreFixture;

struct SizeCase {
    std::vector<uint8_t> descriptor;
    uint16_t format;
    uint32_t size;
};

class DescriptorSizeTest : public StoreFixture, public ::testing::WithParamInterface<SizeCase> { };

TEST_P(DescriptorSizeTest, SizeFromTheDescriptorBytes)
{
    DebugFormatKind = GetParam().format;
    EXPECT_EQ(TypeSizeBytes(Add(GetParam().descriptor)), GetParam().size);
}

// A single size byte holds bits, so 16*8 reads back as 16 bytes. The two longer struct forms carry
// the bit count in following little-endian bytes: 0x0100 bits give 32 bytes and 0x00010000 bits
// give 8192. Under ELF the array's 10*8 becomes 10 four-byte ints, 40 bytes. Enumerations default
// to 4 bytes unless a type word names the underlying type.
INSTANTIATE_TEST_SUITE_P(
    Constructors, DescriptorSizeTest,
    ::testing::Values(SizeCase{Join({{kStructType, 16 * 8, 0}, Name("s")}), 1, 16},   // one size byte of 0x80
                      SizeCase{Join({{kStructType, 31 * 8, 0}, Name("s")}), 1, 31},
                      SizeCase{Join({{kStructType, 0x85, 0x00, 0x01, 0}, Name("s")}), 1, 32},
                      SizeCase{Join({{kStructType, 0x8A, 0x00, 0x00, 0x01, 0x00, 0}, Name("s")}), 1, 8192},
                      SizeCase{Join({{kArrayType, 10 * 8}, Word(kTypeWord, 0x82)}), 1, 40},   // ELF: a count
                      SizeCase{Join({{kArrayType, 10 * 8}, Word(kTypeWord, 0x82)}), 0, 10},   // COFF: bytes
                      SizeCase{Join({{kPointerType, 's'}, Word(kTypeWord, 0x89)}), 1, 4},
                      SizeCase{Join({{kPointerType, 't'}, Word(kTypeWord, 0x89)}), 1, 2},
                      SizeCase{Join({{kPointerType, 'u'}, Word(kTypeWord, 0x89)}), 1, 8},   // a reference
                      SizeCase{Join({{kEnumType}, Name("e")}), 1, 4},
                      SizeCase{Join({Word(kEnumType, 0), Name("e")}), 1, 4},
                      SizeCase{Join({{kEnumType}, Word(kTypeWord, 0x81), Name("e")}), 1, 2},
                      SizeCase{{kFunctionType, 0x80, 0x81, 'd', 0}, 1, 0}, SizeCase{{kBitFieldType, 3}, 1, 0},
                      SizeCase{Word(kTypeWord, 0x89), 1, 8}));   // a typedef of double

TEST_F(TypeTest, BasicTypesAndPointerBits)
{
    EXPECT_EQ(TypeSizeBytes(0x80), 1u);
    EXPECT_EQ(TypeSizeBytes(0x89), 8u);
    // Setting 0x60 on a basic type makes a pointer to it, which is why the char pointer below uses
    // 0x80 | 0x60; the size is the pointer's 4.
    EXPECT_EQ(TypeSizeBytes(0x80 | 0x60), 4u);
    EXPECT_EQ(TypeSizeBytes(0), 0u);
    EXPECT_EQ(ResolveTypedef(kUntypedValue), 0u);
    EXPECT_EQ(BasicToClass(2), 6);
    EXPECT_EQ(ClassToBasic(12), 0x86u);
    // 99 is a class ClassToBasic does not know, so it falls back to 0x81.
    EXPECT_EQ(ClassToBasic(99), 0x81u);
}

TEST_F(TypeTest, DynamicTypesStartAfterTheReservedIds)
{
    // In a fresh fixture the first made type gets the first dynamic id, 544. An identical second
    // request is not merged and gets 545.
    uint32_t p = MakePointerType(0x82, kOrdinaryPointer);
    EXPECT_EQ(p, 544u);
    EXPECT_EQ(MakePointerType(0x82, kOrdinaryPointer), 545u);
    EXPECT_EQ(*GetTypeSlot(512), 0u);
}

TEST_F(TypeTest, TypedefChainsResolveAndIncompleteStoresHaveNoSizes)
{
    uint32_t s = Struct("pt", 8, 0, 4);
    uint32_t t1 = Add(Word(kTypeWord, s));
    uint32_t t2 = Add(Word(kTypeWord, t1));
    EXPECT_EQ(ResolveTypedef(t2), s);
    EXPECT_EQ(TypeSizeBytes(t2), 8u);
    // With the debug information marked incomplete the same chain reports size 0.
    DebugInfoIncompleteFlag = 1;
    EXPECT_EQ(TypeSizeBytes(t2), 0u);
    DebugInfoIncompleteFlag = 0;
}

// A damaged table can hold a descriptor whose element, target or result type
// is the descriptor itself: sizes and declarations end with the internal
// error instead of recursing for ever.
struct SelfCase {
    std::vector<uint8_t> head;   // the descriptor up to its type word, which names itself
    std::vector<uint8_t> tail;
    bool size;   // TypeSizeBytes recurses (else the declaration does)
};

class SelfReferenceTest : public StoreFixture, public ::testing::WithParamInterface<SelfCase> { };

TEST_P(SelfReferenceTest, EndsWithTheInternalError)
{
    uint32_t self = kFirstDescriptorType + kReservedDynamicTypes;   // the first dynamic id
    // The assertion proves that the descriptor's own type word names it, because Add must hand out
    // exactly the id predicted before the descriptor existed.
    ASSERT_EQ(Add(Join({GetParam().head, Word(kTypeWord, self), GetParam().tail})), self);
    // The size or declaration call runs inside GuardedRegion, after which the pending error code
    // must be 115; the code is then cleared.
    GuardedRegion([&] {
        if (GetParam().size)
            TypeSizeBytes(self);
        else
            Declaration(self);
    });
    EXPECT_EQ(PendingErrorCode, 115);
    PendingErrorCode = 0;
}

INSTANTIATE_TEST_SUITE_P(Descriptors, SelfReferenceTest,
                         ::testing::Values(SelfCase{{kArrayType, 8}, {}, true}, SelfCase{{kArrayType, 8}, {}, false},
                                           SelfCase{{kPointerType, kReferencePointer}, {}, true},
                                           SelfCase{{kPointerType, kOrdinaryPointer}, {}, false},
                                           SelfCase{{kEnumType}, Name("e"), true},
                                           SelfCase{{kFunctionType, 0x80}, {'d', 0}, false}));

TEST_F(TypeTest, EqualityIsStructural)
{
    uint32_t a = Struct("pt", 8, 0, 4);
    uint32_t b = Struct("pt", 8, 0, 4);
    uint32_t c = Add(Join({{kStructType, 8 * 8, 2},
                           Name("pt"),
                           Word(kTypeWord, 0x82),
                           Name("a"),
                           {0x88, 0},
                           Word(kTypeWord, 0x82),
                           Name("b"),
                           {0x88, 4}}));
    EXPECT_EQ(TypesEqual(a, b, 0), 1);
    EXPECT_EQ(TypesEqual(a, c, 0), 0);   // the second member's type differs
    EXPECT_EQ(TypesEqual(0x82, a, 0), 0);
    EXPECT_EQ(TypesEqual(MakePointerType(a, 's'), MakePointerType(b, 's'), 0), 1);
    // A structure holding a pointer to itself compares equal at the depth limit.
    uint32_t self1 = TypeCount() + kFirstDescriptorType;
    Add(Join({{kStructType, 4 * 8, 1}, Name("n"), Word(kTypeWord, self1 + 1), Name("p"), {0x88, 0}}));
    Add(Join({{kPointerType, 's'}, Word(kTypeWord, self1)}));
    // A second, separately built copy of the same cycle, so comparing self1 with self2 must follow
    // the cycle until the depth limit.
    uint32_t self2 = TypeCount() + kFirstDescriptorType;
    Add(Join({{kStructType, 4 * 8, 1}, Name("n"), Word(kTypeWord, self2 + 1), Name("p"), {0x88, 0}}));
    Add(Join({{kPointerType, 's'}, Word(kTypeWord, self2)}));
    EXPECT_EQ(TypesEqual(self1, self2, 0), 1);
}

TEST_F(TypeTest, MembersAndTagLookup)
{
    uint32_t s = Struct("pt", 8, 0, 4);
    EXPECT_EQ(FindTypeByTagName("pt"), s);
    EXPECT_EQ(FindTypeByTagName("PT"), 0u);
    ValueRecord v{};
    v.flags = 6;
    v.location = 0x1000;
    v.type = s;
    // Member b sits at offset 4, so the record moves from 0x1000 to 0x1004 and takes b's char
    // type.
    ASSERT_EQ(MemberAccess(&v, "b"), 1);
    EXPECT_EQ(v.location, 0x1004u);
    EXPECT_EQ(v.type, 0x80u);
    EXPECT_EQ(MemberAccess(&v, "a"), 0);   // char has no members
}

TEST_F(TypeTest, ListFormMembersAndBitFields)
{
    // In format 0 both member type words come right after the tag, then each name with its item; f
    // takes the first type word, 0x86.
    DebugFormatKind = 0;
    uint32_t s = Add(Join({{kStructType, 8 * 8, 2},
                           Name("bits"),
                           Word(kTypeWord, 0x86),
                           Word(kTypeWord, 0x82),
                           Name("f"),
                           {kBitFieldType, 3, 5},
                           Name("g"),
                           {0x88, 4}}));
    ValueRecord v{};
    v.type = s;
    ASSERT_EQ(MemberAccess(&v, "f"), 1);
    // The bit-field item's two bytes, 3 and 5, come back packed as 3 << 8 | 5 = 0x0305.
    EXPECT_EQ(v.extra, 0x0305u);
    EXPECT_EQ(v.type, 0x86u);
    v = {};
    v.type = s;
    ASSERT_EQ(MemberAccess(&v, "g"), 1);
    EXPECT_EQ(v.location, 4u);
}

TEST_F(TypeTest, StaticMembersAreGlobalSymbols)
{
    // The static member resolves to the global symbol named by the tag and the member joined with
    // "::", so its location becomes 0x8000 and not an offset from v.
    AddSymbolSorted("cls::count", 0x8000, 0x82);
    uint32_t c =
        Add(Join({{kClassType, 4 * 8, 1}, Name("cls"), Word(kTypeWord, 0x82), Name("count"), {kStaticMember, 0}}));
    ValueRecord v{};
    v.type = c;
    ASSERT_EQ(MemberAccess(&v, "count"), 1);
    EXPECT_EQ(v.flags, 3);
    EXPECT_EQ(v.location, 0x8000u);
}

TEST_F(TypeTest, DereferenceArraysAndPointers)
{
    // Element 3 of ints at 0x2000 lies at 0x2000 + 3 * 4 = 0x200C.
    uint32_t array = Add(Join({{kArrayType, 10 * 8}, Word(kTypeWord, 0x82)}));
    ValueRecord v{};
    v.flags = 6;
    v.location = 0x2000;
    v.type = array;
    ASSERT_EQ(Dereference(&v, 3), 1);
    EXPECT_EQ(v.location, 0x200Cu);
    EXPECT_EQ(v.type, 0x82u);
    v = {};
    // A pointer held as a value: index -1 reads from 0x3000 - 4 = 0x2FFC and leaves a record at a
    // location, with flags 6.
    v.flags = kAddressFlags;
    v.value = 0x3000;
    v.type = MakePointerType(0x82, kOrdinaryPointer);
    ASSERT_EQ(Dereference(&v, -1), 1);
    EXPECT_EQ(v.location, 0x2FFCu);
    EXPECT_EQ(v.flags, 6);
    v = {};
    v.flags = kScalarFlags;
    v.value = 0x100;
    v.type = 0x80 | 0x60;   // a basic char pointer
    ASSERT_EQ(Dereference(&v, 2), 1);
    EXPECT_EQ(v.type, 0x80u);
    EXPECT_EQ(v.location, 0x102u);
    v.type = 0x82;
    EXPECT_EQ(Dereference(&v, 0), 0);
}

struct ParseCase {
    const char* text;
    bool isType;
    uint32_t size;
    std::string declaration;
    uint16_t flags;
};

class ParseTypeNameTest : public StoreFixture, public ::testing::WithParamInterface<ParseCase> { };

TEST_P(ParseTypeNameTest, CastsAndTheirDeclarations)
{
    Struct("pt", 8, 0, 4);
    for (uint16_t format : {0, 1}) {
        DebugFormatKind = format;
        ValueRecord v{};
        const char* end = ParseTypeName(&v, GetParam().text, 0);
        ASSERT_EQ(end != nullptr, GetParam().isType) << GetParam().text;
        if (!end)
            continue;
        EXPECT_EQ(*end, 0);
        EXPECT_EQ(TypeSizeBytes(v.type), GetParam().size) << GetParam().text;
        EXPECT_EQ(Declaration(v.type), GetParam().declaration);
        EXPECT_EQ(v.flags, GetParam().flags);
    }
}

// Worked sizes: int *[2][3] is 2 * 3 * 4 = 24 bytes, and the dimension 0x10 prints as 16 with 64
// bytes. int [] becomes a pointer. A bare array, an unknown tag, unsigned float, a plain name,
// eight dimensions and a stray operator are all rejected.
INSTANTIATE_TEST_SUITE_P(Casts, ParseTypeNameTest,
                         ::testing::Values(ParseCase{"char *)", true, 4, "(char *)", kAddressFlags},
                                           ParseCase{"unsigned char *)", true, 4, "(uchar *)", kAddressFlags},
                                           ParseCase{"unsigned)", true, 4, "(uint )", kScalarFlags},
                                           ParseCase{"short)", true, 2, "(short )", kScalarFlags},
                                           ParseCase{"unsigned short int)", true, 2, "(ushort )", kScalarFlags},
                                           ParseCase{" double )", true, 8, "(double )", 0},
                                           ParseCase{"ulong)", true, 4, "(uint )", kScalarFlags},
                                           ParseCase{"int *[10])", true, 40, "(int *[10])", kAddressFlags},
                                           ParseCase{"int *[2][3])", true, 24, "(int *[2][3])", kAddressFlags},
                                           ParseCase{"int [])", true, 4, "(int *)", kAddressFlags},
                                           ParseCase{"int *[0x10])", true, 64, "(int *[16])", kAddressFlags},
                                           ParseCase{"struct pt)", true, 8, "(struct pt)", 0},
                                           ParseCase{"struct pt *)", true, 4, "(struct pt*)", kAddressFlags},
                                           ParseCase{"int [10])", false, 0, "", 0},
                                           ParseCase{"struct none)", false, 0, "", 0},
                                           ParseCase{"unsigned float)", false, 0, "", 0},
                                           ParseCase{"x)", false, 0, "", 0},
                                           ParseCase{"int *[1][1][1][1][1][1][1][1])", false, 0, "", 0},
                                           ParseCase{"int +)", false, 0, "", 0}));

TEST_F(TypeTest, DeclarationsOfUnionsFunctionsAndPointersToArrays)
{
    // Both members at offset 0 make the declaration print as a union; the single-member structure
    // below stays a struct.
    EXPECT_EQ(Declaration(Struct("u", 4, 0, 0)), "(union u)");
    uint32_t one = Add(Join({{kStructType, 4 * 8, 1}, Name("one"), Word(kTypeWord, 0x82), Name("a"), {0x88, 0}}));
    EXPECT_EQ(Declaration(one), "(struct one)");
    // The result type prints before the empty parameter list; without a type word the result
    // prints as void.
    EXPECT_EQ(Declaration(Add(Join({{kFunctionType, 0x80}, Word(kTypeWord, 0x82), {'d', 0}}))), "(int )()");
    EXPECT_EQ(Declaration(Add({kFunctionType, 0x80, 0x81, 'd', 0})), "(void )()");
    uint32_t array = Add(Join({{kArrayType, 3 * 8}, Word(kTypeWord, 0x82)}));
    EXPECT_EQ(Declaration(array), "(int [3])");
    // A pointer to an array shows as its empty outer dimension.
    EXPECT_EQ(Declaration(MakePointerType(array, 's')), "(int [][3])");
}

TEST_F(TypeTest, AFullTypeTableSetsTheErrorWord)
{
    EngineErrorWord = 0;
    uint32_t made = 0;
    // Pointers are made until the table refuses with id 0. The error word must then report a full
    // table, and more than 1000 types must have fitted first.
    while (MakePointerType(0x82, kOrdinaryPointer) != 0)
        ++made;
    EXPECT_EQ(EngineErrorWord, kTypeTableFullError);
    EXPECT_GT(made, 1000u);
    EngineErrorWord = 0;
}

TEST_F(TypeTest, PlaceholderNamesComeFromTheTypedefTag)
{
    NameHandle tag = MakeNameHandle("record_tag");
    uint32_t t = Add(Join({Word(kTypeWord, 0x82), Word(kTagNameWord, tag)}));
    // The "%%S" placeholder is replaced by the typedef's tag name; a name without the placeholder
    // is left as it was.
    char name[64] = "%%S";
    ResolvePlaceholderName(name, sizeof name, t);
    EXPECT_STREQ(name, "record_tag");
    char other[64] = "plain";
    ResolvePlaceholderName(other, sizeof other, t);
    EXPECT_STREQ(other, "plain");
}
