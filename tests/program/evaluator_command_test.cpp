// The command language's expressions: numbers in every radix form, the
// operators and their levels, and the error words.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/interpreter.h"
#include "program/evaluator.h"
#include "target/run_control.h"

namespace {

// One case: text is read under radix, and value and used are checked only when the expected error
// word is 0.
struct EvalCase {
    const char* text;
    std::uint16_t radix;
    std::uint32_t value;   // expected when error is 0
    std::uint16_t error;
    // How far the cursor must advance; -1 means the whole text, trailing blanks included, so "1 "
    // must consume two characters.
    int used;   // characters consumed, -1 for all of them
};

// gtest prints a case through this overload, showing its text in failure messages instead of the
// struct's raw bytes.
void PrintTo(const EvalCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CommandExpressionTest : public ::testing::TestWithParam<EvalCase> {
protected:
    void SetUp() override
    {
        // Both error words start clear: EvalCommandExpression stops at once if EngineErrorWord is
        // set on entry, and LastErrorWord is what __ERR__ reads.
        EngineErrorWord = 0;
        LastErrorWord = 0;
    }
    void TearDown() override
    {
        // DefaultRadix is global state each case overwrites, so it is left at 16 for whatever runs
        // next.
        DefaultRadix = 16;
        EngineErrorWord = 0;
    }
};

TEST_P(CommandExpressionTest, EvaluatesToValueOrError)
{
    const EvalCase& c = GetParam();
    DefaultRadix = c.radix;
    const char* cursor = c.text;
    // The value is returned, the cursor moved past what was read, and any error left in
    // EngineErrorWord.
    const std::uint32_t value = EvalCommandExpression(&cursor);
    EXPECT_EQ(EngineErrorWord, c.error) << c.text;
    if (c.error == 0) {
        EXPECT_EQ(value, c.value) << c.text;
        const int used = c.used < 0 ? static_cast<int>(std::string(c.text).size()) : c.used;
        EXPECT_EQ(cursor - c.text, used) << c.text;
    }
}

// Prefixes override the radix: _ is decimal, @ binary, a backslash octal, $ and 0x hex, and
// underscores separate digits, so $1_F under radix 10 is 31. Character constants pack bytes high
// first ('ab' is 0x6162), a \xFF escape sign-extends to 0xFFFFFFFF, and a missing closing quote is
// accepted.
INSTANTIATE_TEST_SUITE_P(Numbers, CommandExpressionTest,
                         ::testing::Values(EvalCase{"10", 16, 0x10, 0, -1}, EvalCase{"10", 10, 10, 0, -1},
                                           EvalCase{"_10", 16, 10, 0, -1}, EvalCase{"@101", 16, 5, 0, -1},
                                           EvalCase{"\\17", 16, 15, 0, -1}, EvalCase{"$1_F", 10, 31, 0, -1},
                                           EvalCase{"0x1F", 10, 31, 0, -1}, EvalCase{"0X1f", 16, 31, 0, -1},
                                           EvalCase{"@1_0_1", 16, 5, 0, -1}, EvalCase{"ABC", 16, 0xABC, 0, -1},
                                           EvalCase{"abc", 16, 0xABC, 0, -1}, EvalCase{"12L", 10, 12, 0, -1},
                                           EvalCase{"FFFFFFFF", 16, 0xFFFFFFFF, 0, -1},
                                           EvalCase{"4294967295", 10, 0xFFFFFFFF, 0, -1},
                                           EvalCase{"'ab'", 16, 0x6162, 0, -1}, EvalCase{"'\\n'", 16, 10, 0, -1},
                                           EvalCase{"'\\x41'", 16, 0x41, 0, -1}, EvalCase{"'\\101'", 16, 0x41, 0, -1},
                                           EvalCase{"''", 16, 0, 0, -1}, EvalCase{"'\\q'", 16, 'q', 0, -1},
                                           EvalCase{"'\\xFF'", 16, 0xFFFFFFFF, 0, -1},   // a signed byte
                                           EvalCase{"'a", 16, 'a', 0, -1}));

// 1A and ABC hold digits radix 10 lacks, @102 a 2 that binary lacks, 1_ ends on a separator, and
// 100000000 hex and _4294967296 are both 2^32, one past the 32-bit range.
INSTANTIATE_TEST_SUITE_P(NumberErrors, CommandExpressionTest,
                         ::testing::Values(EvalCase{"$", 16, 0, 1, 0}, EvalCase{"0x", 16, 0, 1, 0},
                                           EvalCase{"@", 16, 0, 1, 0}, EvalCase{"1A", 10, 0, 1, 0},
                                           EvalCase{"G", 16, 0, 1, 0}, EvalCase{"ABC", 10, 0, 1, 0},
                                           EvalCase{"@102", 16, 0, 1, 0}, EvalCase{"'", 16, 0, 1, 0},
                                           EvalCase{"_PCX", 16, 0, 1, 0}, EvalCase{"", 16, 0, 1, 0},
                                           EvalCase{"1_", 16, 0, 1, 0},
                                           // a value has 32 bits: a wider number is not cut
                                           EvalCase{"100000000", 16, 0, 1, 0}, EvalCase{"_4294967296", 16, 0, 1, 0},
                                           EvalCase{"1234567890ABC", 16, 0, 1, 0}));

// Arithmetic is unsigned: -8 is 0xFFFFFFF8, so -8/2 gives 0x7FFFFFFC, -1>0 is true and -1>>28
// shifts in zeros to 0xF. 1<<33 gives 2, as if the count were taken modulo 32. | binds tighter
// than &&, so 1|2&&0 is (1|2)&&0, which is 0.
INSTANTIATE_TEST_SUITE_P(Operators, CommandExpressionTest,
                         ::testing::Values(EvalCase{"1+2*3", 16, 7, 0, -1}, EvalCase{"(1+2)*3", 16, 9, 0, -1},
                                           EvalCase{"10-2-3", 10, 5, 0, -1}, EvalCase{"-1>0", 16, 1, 0, -1},
                                           EvalCase{"100/7", 10, 14, 0, -1}, EvalCase{"100%7", 10, 2, 0, -1},
                                           EvalCase{"-8/2", 10, 0x7FFFFFFC, 0, -1},   // unsigned division
                                           EvalCase{"1<<33", 10, 2, 0, -1}, EvalCase{"-1>>28", 10, 0xF, 0, -1},
                                           EvalCase{"3<5", 16, 1, 0, -1}, EvalCase{"5<=5", 16, 1, 0, -1},
                                           EvalCase{"5>=6", 16, 0, 0, -1}, EvalCase{"2==2", 16, 1, 0, -1},
                                           EvalCase{"2!=2", 16, 0, 0, -1}, EvalCase{"6&3", 16, 2, 0, -1},
                                           EvalCase{"6^3", 16, 5, 0, -1}, EvalCase{"6|3", 16, 7, 0, -1},
                                           EvalCase{"2&&3", 16, 1, 0, -1}, EvalCase{"0||0", 16, 0, 0, -1},
                                           EvalCase{"1|2&&0", 16, 0, 0, -1}, EvalCase{"1,2", 16, 2, 0, -1},
                                           EvalCase{"!0", 16, 1, 0, -1}, EvalCase{"!5+1", 16, 1, 0, -1},
                                           EvalCase{"~0", 16, 0xFFFFFFFF, 0, -1}, EvalCase{"+5", 16, 5, 0, -1},
                                           EvalCase{"1+-2", 10, 0xFFFFFFFF, 0, -1},
                                           EvalCase{"( 1 + 2 ) * 2", 16, 6, 0, -1}, EvalCase{"((2))", 16, 2, 0, -1},
                                           EvalCase{"(~1)", 16, 0xFFFFFFFE, 0, -1}, EvalCase{"1==1==1", 16, 1, 0, -1},
                                           EvalCase{"8-(2,3)", 16, 5, 0, -1}, EvalCase{"1 ", 16, 1, 0, -1},
                                           EvalCase{"1+~2", 16, 0xFFFFFFFE, 0, -1}, EvalCase{"1* +2", 16, 2, 0, -1}));

// Plain assignment gives the word 0xFFFE rather than 1; compound assignment, increment, the
// conditional and C-only tokens give 1, as does division or remainder by zero.
INSTANTIATE_TEST_SUITE_P(
    OperatorErrors, CommandExpressionTest,
    ::testing::Values(EvalCase{"(1+2", 16, 0, 1, 0}, EvalCase{"1+2)", 16, 0, 1, 0}, EvalCase{"1+", 16, 0, 1, 0},
                      EvalCase{"1 2", 16, 0, 1, 0}, EvalCase{"5/0", 10, 0, 1, 0}, EvalCase{"5%0", 10, 0, 1, 0},
                      EvalCase{"A=5", 16, 0, 0xFFFE, 0}, EvalCase{"1=2", 16, 0, 0xFFFE, 0},
                      EvalCase{"1+=2", 16, 0, 1, 0}, EvalCase{"1++", 16, 0, 1, 0}, EvalCase{"--1", 16, 0, 1, 0},
                      EvalCase{"1?2:3", 16, 0, 1, 0}, EvalCase{"1:2", 16, 0, 1, 0}, EvalCase{"1;", 16, 0, 1, 0},
                      EvalCase{"1(2)", 16, 0, 1, 0}, EvalCase{"\"a\"", 16, 0, 1, 0}, EvalCase{"#1", 16, 0, 1, 0},
                      EvalCase{",1", 16, 0, 1, 0}, EvalCase{"&1", 16, 0, 1, 0}, EvalCase{"*", 16, 0, 1, 0},
                      EvalCase{"1[2]", 16, 0, 1, 0}, EvalCase{"1.2", 16, 0, 1, 0}, EvalCase{"()", 16, 0, 1, 0}));

TEST(CommandExpression, PreviousErrorAndRunState)
{
    EngineErrorWord = 0;
    LastErrorWord = 34;
    // __ERR__ reads LastErrorWord and, as __err__ shows, is matched without regard to case.
    const char* text = "__ERR__+1";
    EXPECT_EQ(EvalCommandExpression(&text), 35u);
    text = "__err__";
    EXPECT_EQ(EvalCommandExpression(&text), 34u);
    LastErrorWord = 0;
    // __RUN__ reads RunState, which is put back to 0 afterwards for the tests that follow.
    RunState = 2;
    text = "__RUN__==2";
    EXPECT_EQ(EvalCommandExpression(&text), 1u);
    RunState = 0;
    // A name that only starts like a known one is an error, not a partial match.
    text = "__ERRX__";
    EvalCommandExpression(&text);
    EXPECT_EQ(EngineErrorWord, 1);
    EngineErrorWord = 0;
}

TEST(CommandExpression, SetErrorStopsAtOnce)
{
    // With the error word already set, even valid text yields 0 and the word stays 1, so callers
    // must clear it before each evaluation.
    EngineErrorWord = 1;
    const char* text = "5";
    EXPECT_EQ(EvalCommandExpression(&text), 0u);
    EXPECT_EQ(EngineErrorWord, 1);
    EngineErrorWord = 0;
}

}   // namespace
