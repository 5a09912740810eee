// The engine's printf dialect, through FormatToBuffer and the console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/console.h"

namespace {

struct FormatCase {
    const char* format;
    std::vector<PrintfArg> args;
    const char* expected;
};

class PrintfFormatTest : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { PrintEscapeMode = 0; }
};

// Passes the arguments as an explicit PrintfArg array. It also checks that the returned length
// equals the string's length, so the return counts written characters without the terminator.
std::string Format(const char* format, const std::vector<PrintfArg>& args)
{
    char buffer[512];
    int length = FormatToBufferArgs(buffer, sizeof buffer, format, args.data(), args.size());
    EXPECT_EQ(length, static_cast<int>(std::string(buffer).size()));
    return buffer;
}

TEST_P(PrintfFormatTest, FormatsAsTheDialectSays)
{
    EXPECT_EQ(Format(GetParam().format, GetParam().args), GetParam().expected);
}

// Points of the dialect: %x prints capitals like %X, and %d reads 0x80000000 as a signed 32-bit
// value. %05d puts the sign before the zero padding. An unknown conversion is printed and uses no
// argument. A null %s prints nothing. A missing argument formats as 0. A trailing lone '%' is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Formats, PrintfFormatTest,
    ::testing::Values(FormatCase{"%08lx", {0xABC}, "00000ABC"}, FormatCase{"%-5d|", {42}, "42   |"},
                      FormatCase{"%5.3s", {"abcdefg"}, "  abc"}, FormatCase{"100%%", {}, "100%"},
                      FormatCase{"%d", {0x80000000u}, "-2147483648"}, FormatCase{"%u", {0xFFFFFFFFu}, "4294967295"},
                      FormatCase{"%x %X", {0xbeef, 0xbeef}, "BEEF BEEF"}, FormatCase{"%o", {8}, "10"},
                      FormatCase{"%c%c", {'O', 'K'}, "OK"}, FormatCase{"%5d|%-3c|", {-7, 'x'}, "   -7|x  |"},
                      FormatCase{"%05d", {-42}, "-0042"}, FormatCase{"%*d", {6, 12}, "    12"},
                      FormatCase{"%.*s", {2, "abc"}, "ab"}, FormatCase{"%ld %lld", {1, 2}, "1 2"},
                      FormatCase{"%z%d", {5}, "z5"},   // unknown: printed, no argument
                      FormatCase{"%s|", {static_cast<const char*>(nullptr)}, "|"},
                      FormatCase{"%d %d", {1}, "1 0"},   // missing argument formats 0
                      FormatCase{"end%", {}, "end"}, FormatCase{"%2s", {"\x82\xa0"}, "\x82\xa0"}));

TEST(Printf, TypedArgumentsAre32Bits)
{
    char buffer[32];
    // A typed 64-bit argument keeps only its low 32 bits, so 0x123456789 prints as 23456789. An
    // int16_t of -3 still prints as -3.
    FormatToBuffer(buffer, "%lx", uint64_t{0x123456789});
    EXPECT_STREQ(buffer, "23456789");
    FormatToBuffer(buffer, "%d", int16_t{-3});
    EXPECT_STREQ(buffer, "-3");
}

TEST(Printf, OutputIsCutToTheBuffer)
{
    char buffer[8];
    // Eight bytes hold 7 characters and the terminator. The return is 7, the count actually
    // written, not the 10 the text would need.
    EXPECT_EQ(FormatToBuffer(buffer, "%s", "0123456789"), 7);
    EXPECT_STREQ(buffer, "0123456");
    // A huge '*' width is clamped to the buffer.
    EXPECT_EQ(FormatToBuffer(buffer, "%*d", 0x7FFFFFFF, 1), 7);
    EXPECT_STREQ(buffer, "      1");
    // A width written as a literal too big for an int is clamped like the '*' width, and the
    // return is again 7.
    EXPECT_EQ(FormatToBuffer(buffer, "%99999999999d", 1), 7);
}

TEST(Printf, EscapeModeUsesAmpersand)
{
    PrintEscapeMode = 1;
    char buffer[64];
    // In escape mode '&' takes the place of '%'. "%d" stays literal text, "&d" takes the 5, and
    // "&&" prints one '&'.
    FormatToBuffer(buffer, "%d &d &&", 5);
    PrintEscapeMode = 0;
    EXPECT_STREQ(buffer, "%d 5 &");
}

TEST(Printf, EscapeModeStringComesFromTargetMemory)
{
    // Whatever the target holds there, the precision bounds the bytes read.
    PrintEscapeMode = 1;
    char buffer[64];
    int length = FormatToBuffer(buffer, "[&.3s]", 0x80000000u);
    PrintEscapeMode = 0;
    // '[', at most three bytes and ']' make at most 5. The last written character must still be
    // the closing bracket.
    EXPECT_LE(length, 5);
    EXPECT_EQ(buffer[0], '[');
    EXPECT_EQ(buffer[length - 1], ']');
}

}   // namespace
