// C expressions without variables: every operator with its precedence and
// the C rules for types, signedness and pointers, casts and SIZEOF, the
// error words, and the register pseudo-variables of both languages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/interpreter.h"
#include "program/evaluator.h"
#include "program/store_fixture.h"
#include "target/registers.h"

namespace {

constexpr uint32_t kUntyped = kUntypedNumber;
constexpr uint32_t kInt = 0x82;         // what arithmetic on numbers gives, as in C
constexpr uint16_t kAnyType = 0xFFFF;   // the case does not look at the type

struct CCase {
    const char* text;
    uint32_t value;   // expected when error is 0
    uint32_t type;    // kAnyType: not checked
    uint16_t error;
    bool assign = false;
    uint32_t high = 0;   // the upper word of an 8-byte value
};

void PrintTo(const CCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CExpressionTest : public StoreFixture, public ::testing::WithParamInterface<CCase> {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        EngineErrorWord = 0;
        RegisterCache = {};
    }
    void TearDown() override { EngineErrorWord = 0; }
};

TEST_P(CExpressionTest, EvaluatesToValueTypeOrError)
{
    const CCase& c = GetParam();
    ValueRecord v;
    EXPECT_EQ(EvalCExpression(&v, 0, c.text, c.assign), c.error);
    EXPECT_EQ(EvaluatorMode, kEvalModeCommand) << "the mode goes back to the command language";
    if (c.error != 0)
        return;
    EXPECT_EQ(v.value, c.value);
    EXPECT_EQ(v.high, c.high);
    if (c.type != kAnyType) {
        EXPECT_EQ(v.type, c.type);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Precedence, CExpressionTest,
    ::testing::Values(CCase{"1+2*3", 7, kInt, 0}, CCase{"(1+2)*3", 9, kInt, 0}, CCase{"10-2-3", 5, kInt, 0},
                      CCase{"1<<2+1", 8, kInt, 0}, CCase{"1<2==1", 1, 2, 0}, CCase{"6&3==3", 0, kAnyType, 0},
                      CCase{"6^3|8", 13, kAnyType, 0}, CCase{"1|2&&0", 0, 2, 0}, CCase{"0||2&&3", 1, 2, 0},
                      CCase{"1,2+3", 5, kAnyType, 0}, CCase{"1 ? 2 : 3", 2, kAnyType, 0},
                      CCase{"0 ? 2 : 3", 3, kAnyType, 0},
                      CCase{"0 ? 1/0 : 4", 4, kAnyType, 0},   // only the chosen branch is evaluated
                      CCase{"1 ? 4 : 1/0", 4, kAnyType, 0}, CCase{"-2*3", 0xFFFFFFFA, kAnyType, 0},
                      CCase{"!0+1", 2, kAnyType, 0}, CCase{"~0&0xF", 15, kAnyType, 0}, CCase{"5 & ~1", 4, kAnyType, 0},
                      CCase{"2 + +3", 5, kAnyType, 0}, CCase{"2 - -3", 5, kAnyType, 0}));

INSTANTIATE_TEST_SUITE_P(
    TypesAndSigns, CExpressionTest,
    ::testing::Values(CCase{"-7/2", 0xFFFFFFFD, kInt, 0}, CCase{"-7%2", 0xFFFFFFFF, kInt, 0},
                      CCase{"(unsigned)-8/2", 0x7FFFFFFC, 0x86, 0}, CCase{"(unsigned)-7%2", 1, 0x86, 0},
                      CCase{"-1<0", 1, 2, 0}, CCase{"(unsigned)-1<0", 0, 2, 0},
                      CCase{"(unsigned short)3>(short)-1", 1, 2, 0},          // both become int
                      CCase{"(unsigned)3>(short)-1", 0, 2, 0},                // the short becomes unsigned
                      CCase{"(-2147483647-1)/-1", 0x80000000, kAnyType, 0},   // wraps, no trap
                      CCase{"3L", 3, 2, 0}, CCase{"010", 8, kUntyped, 0}, CCase{"0x1F", 31, kUntyped, 0},
                      CCase{"12", 12, kUntyped, 0}, CCase{"'ab'", 0x6162, kUntyped, 0}, CCase{"(char)300", 44, 0x80, 0},
                      CCase{"(short)1+(int)2", 3, 0x82, 0}, CCase{"(char)1+(unsigned)2", 3, 0x86, 0},
                      CCase{"(int)1+2", 3, 0x82, 0}, CCase{"-8>>1", 0xFFFFFFFC, kInt, 0},   // keeps the sign
                      CCase{"(unsigned)-8>>1", 0x7FFFFFFC, 0x86, 0}, CCase{"1<<33", 2, kAnyType, 0}));

// A literal that 32 bits do not hold takes the type C gives it, never a
// cut value; so does a decimal one that an int does not hold.
constexpr uint32_t kLongLong = 0x83, kUnsignedLongLong = 0x87;
INSTANTIATE_TEST_SUITE_P(WideLiterals, CExpressionTest,
                         ::testing::Values(CCase{"5000000000", 0x2A05F200, kLongLong, 0, false, 1},
                                           CCase{"4294967295 + 1", 0, kLongLong, 0, false, 1},
                                           CCase{"2147483648", 0x80000000, kLongLong, 0, false, 0},
                                           CCase{"-5000000000", 0xD5FA0E00, kLongLong, 0, false, 0xFFFFFFFE},
                                           CCase{"5000000000L", 0x2A05F200, kLongLong, 0, false, 1},
                                           CCase{"0x100000000", 0, kLongLong, 0, false, 1},
                                           CCase{"01000000000000", 0, kLongLong, 0, false, 0x10},
                                           CCase{"0xFFFFFFFF + 1", 0, 0x86, 0},   // an unsigned int: C wraps the sum
                                           CCase{"0xFFFFFFFFFFFFFFFF", 0xFFFFFFFF, kUnsignedLongLong, 0, false,
                                                 0xFFFFFFFF},
                                           CCase{"5000000000 > 4294967295", 1, 2, 0},
                                           CCase{"18446744073709551616", 0, 0, 1}));   // no 64 bits hold it

INSTANTIATE_TEST_SUITE_P(CastsAndSizes, CExpressionTest,
                         ::testing::Values(CCase{"SIZEOF(double)", 8, 6, 0}, CCase{"sizeof(char)", 1, 6, 0},
                                           CCase{"SIZEOF(int *[10])", 40, 6, 0}, CCase{"SIZEOF (short)", 2, 6, 0},
                                           CCase{"SIZEOF 5", 4, 6, 0}, CCase{"SIZEOF(1+2)", 4, 6, 0},
                                           CCase{"(char *)0x80000000 + 2", 0x80000002, kAnyType, 0},
                                           CCase{"(int *)0x100 + 2", 0x108, kAnyType, 0},
                                           CCase{"(int *)0x108 - (int *)0x100", 2, 2, 0},
                                           CCase{"(short *)0x100 - 1", 0xFE, kAnyType, 0},
                                           CCase{"SIZEOF(struct nosuch)", 0, 0, 1}));

INSTANTIATE_TEST_SUITE_P(
    Errors, CExpressionTest,
    ::testing::Values(CCase{"1/0", 0, 0, 1}, CCase{"1%0", 0, 0, 1}, CCase{"(1+2", 0, 0, 1}, CCase{"1+2)", 0, 0, 1},
                      CCase{"1 2", 0, 0, 1}, CCase{"1:2", 0, 0, 1}, CCase{"1;", 0, 0, 1}, CCase{"f(1)", 0, 0, 1},
                      CCase{"nosuch", 0, 0, 1}, CCase{"1?2", 0, 0, 1}, CCase{"[1]", 0, 0, 1}, CCase{"1.x", 0, 0, 1},
                      CCase{"*1", 0, 0, 1},   // no pointer
                      CCase{"&1", 0, 0, 1},   // no lvalue
                      CCase{"1 = 2", 0, 0, kErrAssignNotAllowed}, CCase{"1 += 2", 0, 0, kErrAssignNotAllowed},
                      CCase{"1++", 0, 0, kErrAssignNotAllowed}, CCase{"--1", 0, 0, kErrAssignNotAllowed},
                      CCase{"1 = 2", 0, 0, 1, 1},   // with assignment: a plain value is no lvalue
                      CCase{"_PC = 2", 0, 0, 1, 1}));

TEST_F(StoreFixture, RegistersAreReadInBothLanguages)
{
    RegisterCache = {};
    RegisterCache.low[kRowPc] = 0x80001234;
    RegisterCache.low[1] = 11;
    RegisterCache.low[10] = 100;
    RegisterCache.low[29] = 0x80007FF0;
    RegisterCache.low[31] = 0x80000100;
    struct {
        const char* text;
        uint32_t value;
    } cases[] = {{"_PC", 0x80001234}, {"_pc+1", 0x80001235}, {"_R1", 11},       {"_R10", 100},
                 {"_sp", 0x80007FF0}, {"_ra", 0x80000100},   {"_R1*_R10", 1100}};
    for (const auto& c : cases) {
        EngineErrorWord = 0;
        const char* cursor = c.text;
        EXPECT_EQ(EvalCommandExpression(&cursor), c.value) << c.text;
        EXPECT_EQ(EngineErrorWord, 0) << c.text;
        ValueRecord v;
        EXPECT_EQ(EvalCExpression(&v, 0, c.text, false), 0) << c.text;
        EXPECT_EQ(v.value, c.value) << c.text;
        EXPECT_EQ(v.type & 0x0F, 6u) << c.text;   // uint, as the register or as arithmetic made it
    }
    EngineErrorWord = 0;
    const char* text = "VAL(_R1 * 2) + 1";   // a C expression inside a command one
    EXPECT_EQ(EvalCommandExpression(&text), 23u);
    EXPECT_EQ(EngineErrorWord, 0);
    text = "VAL(-7/2)";
    EXPECT_EQ(EvalCommandExpression(&text), 0xFFFFFFFDu);
    text = "_spx";   // a name, and no number in the default radix
    EvalCommandExpression(&text);
    EXPECT_EQ(EngineErrorWord, 1);
    EngineErrorWord = 0;
}

}   // namespace
