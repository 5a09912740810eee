// The definition preprocessor over small source texts: the lines it writes
// (one per source line), its conditional groups, its expressions and the
// errors that stop a load.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io_test_files.h"
#include "iowindow/store/io_preprocessor.h"

namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

TEST(IoPreprocessor, WritesOneLinePerSourceLineWhateverEndsIt)
{
    // CR LF, LF and CR all end a line; the last line needs no end; 0x1A
    // ends the input.
    EXPECT_THAT(PreprocessedLines("a\r\nb\nc\rd"), ElementsAre("a", "b", "c", "d"));
    EXPECT_THAT(PreprocessedLines("a\r\n\x1A"
                                  "b\r\n"),
                ElementsAre("a"));
    EXPECT_THAT(PreprocessedLines("a\x1A"
                                  "b"),
                ElementsAre("a"));
    // Each source line gives exactly one output line, so line numbers stay the same. A taken
    // directive becomes "// " plus its text. Lines in a skipped group, nested directives included,
    // become empty. A leading @ passes "#note" on as plain text.
    EXPECT_THAT(PreprocessedLines("#if 0\r\n#if 1\r\nx\r\n#endif\r\n#endif\r\n@#note\r\n"),
                ElementsAre("// #if 0", "", "", "", "// #endif", "#note"));
}

struct GroupCase {
    const char* name;
    const char* source;
    Lines output;
};

class IoPreprocessorGroups : public ::testing::TestWithParam<GroupCase> { };

TEST_P(IoPreprocessorGroups, CopiesTheTakenBranchesOnly)
{
    EXPECT_EQ(PreprocessedLines(GetParam().source), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IoPreprocessorGroups,
    ::testing::Values(
        GroupCase{"ElifAfterFalse",
                  "#if 0\na\n#elif 1\nb\n#else\nc\n#endif\nd\n",
                  {"// #if 0", "", "// #elif 1", "b", "// #else", "", "// #endif", "d"}},
        GroupCase{"ElifAfterTrue", "#if 1\na\n#elif 1\nb\n#endif\n", {"// #if 1", "a", "// #elif 1", "", "// #endif"}},
        GroupCase{"NestedInsideInactive",
                  "#if 0\n#if 0\na\n#elif 1\nb\n#else\nc\n#endif\n#else\nd\n#endif\n",
                  {"// #if 0", "", "", "", "", "", "", "", "// #else", "d", "// #endif"}},
        GroupCase{"IfdefTwoBlanksTestsTheEmptyName",
                  "#define X\n#ifdef  X\na\n#endif\n#ifdef X\nb\n#endif\n",
                  {"// #define X", "// #ifdef  X", "", "// #endif", "// #ifdef X", "b", "// #endif"}},
        GroupCase{"IfndefAndExtraEndif",
                  "#ifndef Y\na\n#endif\n#endif\nb\n",
                  {"// #ifndef Y", "a", "// #endif", "// #endif", "b"}},
        GroupCase{"ChipSymbol",
                  "#if CPUID_0054\na\n#else\nb\n#endif\n",
                  {"// #if CPUID_0054", "", "// #else", "b", "// #endif"}},
        GroupCase{"DefinedValueAndComment",
                  "#define V 3*4 // twelve\n#if V == 12 /* yes */\na\n#endif\n",
                  {"// #define V 3*4 // twelve", "// #if V == 12 /* yes */", "a", "// #endif"}},
        GroupCase{"UndecidablePassesOnWithValues",
                  "#define A 5\n#if A +(\na\n#else\nb\n#endif\n",
                  {"// #define A 5", "#if 5 +(", "a", "#else", "b", "#endif"}},
        GroupCase{"UnknownDirectivePassesOn", "#pragma x\n#if(1)\n", {"#pragma x", "#if(1)"}}),
    [](const auto& info) { return info.param.name; });

struct ValueCase {
    const char* name;
    const char* expression;
    bool active;
    bool fails;
};

class IoPreprocessorExpressions : public ::testing::TestWithParam<ValueCase> { };

TEST_P(IoPreprocessorExpressions, EvaluateOverUnsigned32Bits)
{
    const ValueCase& c = GetParam();
    // The output always has three lines, one per source line. A condition that fails to evaluate
    // passes the group on, so "in" appears as well.
    Lines lines = PreprocessedLines(std::string("#if ") + c.expression + "\nin\n#endif\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1] == "in", c.active || c.fails) << lines[1];
    // A condition that cannot be evaluated is passed on for the parser to refuse.
    EXPECT_EQ(lines[0].rfind("// ", 0) != 0, c.fails) << lines[0];
}

// Multiplication binds before shift: 1*2<<3 is 2<<3 = 16. -1 is 0xFFFFFFFF, so it is greater than
// 0. Logic operators test all 32 bits. 'AB' packs to 0x4142. A close paren ends the text, so "1)
// junk" is true. 4294967297 wraps to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, IoPreprocessorExpressions,
    ::testing::Values(
        ValueCase{"ShiftBelowProduct", "1*2<<3 == 16", true, false},
        ValueCase{"UnsignedCompare", "-1 > 0", true, false}, ValueCase{"OrTestsAll32Bits", "0x10000 || 0", true, false},
        ValueCase{"AndTestsAll32Bits", "0x10000 && 1", true, false},
        ValueCase{"UnsignedQuotient", "7/2 == 3 && 7%2 == 1", true, false},
        ValueCase{"OctalAndHex", "010 == 8 && 0x1F == 31", true, false},
        ValueCase{"CharConstants", "'A' == 65 && '\\n' == 10 && 'AB' == 0x4142", true, false},
        ValueCase{"UndefinedIsZero", "UNDEFINED", false, false}, ValueCase{"EmptyIsZero", "", false, false},
        ValueCase{"NotOfWhole32Bits", "!0x10000", false, false},
        ValueCase{"CloseParenEndsTheText", "1) junk", true, false}, ValueCase{"OpenParen", "(1", false, true},
        ValueCase{"TwoOperands", "1 2", false, true}, ValueCase{"DivisionByZero", "1/0", false, true},
        ValueCase{"RemainderByZero", "1%0", false, true}, ValueCase{"HexWithoutDigits", "0x", false, true},
        ValueCase{"LoneAssign", "1 = 1", false, true}, ValueCase{"HugeNumberWraps", "4294967297 == 1", true, false}),
    [](const auto& info) { return info.param.name; });

struct ErrorCase {
    const char* name;
    std::string source;
    ErrorSeen error;
};

class IoPreprocessorErrors : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(IoPreprocessorErrors, StopTheRunWithTheirLine)
{
    bool ok = true;
    PreprocessedLines(GetParam().source, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(RecordedError(), GetParam().error);
}

std::string Definitions(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "#define S" + std::to_string(i) + " " + std::to_string(i) + "\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(Cases, IoPreprocessorErrors,
                         ::testing::Values(ErrorCase{"HundredAndFirstSymbol", Definitions(101), {6, 0, 101}},
                                           ErrorCase{"LongNamesFillTheArea",
                                                     [] {
                                                         std::string s;
                                                         for (char c = 'a'; c < 'j'; ++c)
                                                             s += "#define " + std::string(1000, c) + "\n";
                                                         return s;
                                                     }(),
                                                     {6, 0, 9}},
                                           ErrorCase{
                                               "LineOver1023", "ok\n" + std::string(1024, 'x') + "\n", {67, 0, 2}},
                                           ErrorCase{"NestingOverTheStack",
                                                     [] {
                                                         std::string s;
                                                         for (int i = 0; i < 115; ++i)
                                                             s += "#if 1\n";
                                                         return s;
                                                     }(),
                                                     {68, 0, 115}},
                                           ErrorCase{"DefineThatCannotBeEvaluated", "a\n#define X (1\n", {70, 0, 2}}),
                         [](const auto& info) { return info.param.name; });

// 114 nested #if 1 is the deepest accepted, and the line inside them still comes out.
TEST(IoPreprocessor, KeepsTheDeepestNestingTheStackHolds)
{
    std::string source;
    for (int i = 0; i < 114; ++i)
        source += "#if 1\n";
    source += "in\n";
    bool ok = false;
    Lines lines = PreprocessedLines(source, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lines.back(), "in");
}

TEST(IoPreprocessor, AcceptsALineOf1023Characters)
{
    bool ok = false;
    // 1023 characters is the longest line accepted, and it is copied in full; a line of 1024 fails
    // with code 67.
    Lines lines = PreprocessedLines(std::string(1023, 'x') + "\n", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lines.at(0).size(), 1023u);
}

TEST(IoPreprocessor, WritesItsOutputInADirectoryOfItsOwn)
{
    PreprocessedLines("a\n");
    namespace fs = std::filesystem;
    fs::path output = PreprocessorOutputPath();
    // The output has a fixed name inside a directory of its own whose mode must be 0700.
    EXPECT_EQ(output.filename(), "ifdef$.$$$");
    struct stat info { };
    ASSERT_EQ(stat(output.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A link planted under the output's name is replaced, not followed.
    fs::path victim = fs::path(DefinitionDirectory()) / "victim";
    {
        std::ofstream(victim) << "keep";
    }
    fs::remove(output);
    fs::create_symlink(victim, output);
    PreprocessedLines("b\n");
    std::ifstream in(victim);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    EXPECT_FALSE(fs::is_symlink(output));
}

TEST(IoPreprocessor, AMissingSourceLeavesNoOutput)
{
    IoDefClearError();
    SetIoDefinitionDirectory(DefinitionDirectory().c_str());
    EXPECT_EQ(OpenPreprocessorFiles(DefinitionDirectory().c_str(), "NOSUCH.IO"), -1);
    EXPECT_EQ(RecordedError(), (ErrorSeen{1, 0, 0}));
    EXPECT_FALSE(std::filesystem::exists(PreprocessorOutputPath()));
}

}   // namespace
