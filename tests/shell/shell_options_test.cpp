// The shell's own options, the response file, the engine's option text and
// the program directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/options.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell/ystring.h"
#include "shell_test_main.h"

namespace {

// result is 1 when the option was taken, 0 when it is absent or sits inside a word, and -1 for an
// unclosed quote. value is checked only in the first case.
struct OptionCase {
    const char* commandLine;
    const char* option;
    int result;
    const char* value;
    std::string rest;   // the command line afterwards
};

class TakeShellOptionTest : public ::testing::TestWithParam<OptionCase> { };

TEST_P(TakeShellOptionTest, TakesTheOptionAndBlanksIt)
{
    const OptionCase& c = GetParam();
    std::string line = c.commandLine, value;
    // A taken option and its surrounding spaces turn into blanks of the same total length, so the
    // rest keeps its columns. In "dry -Dwork -N", the spaces around "-Dwork" and its six
    // characters become 8 blanks. A tab before the option stays, and only the option and the space
    // after it are blanked.
    EXPECT_EQ(TakeShellOption(line, c.option, value), c.result);
    if (c.result == 1) {
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(line, c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Options, TakeShellOptionTest,
    ::testing::Values(OptionCase{"dry -Dwork -N", "-D", 1, "work", "dry        -N"},
                      OptionCase{"dry -D\"my dir\" x", "-D", 1, "my dir", "dry" + std::string(12, ' ') + "x"},
                      // Inside a word the characters are part of it, not the option.
                      OptionCase{"my-Dfile.elf go", "-D", 0, "", "my-Dfile.elf go"},
                      OptionCase{"my-Dfile.elf -Dx", "-D", 1, "x", "my-Dfile.elf    "},
                      OptionCase{"dry -D\"open", "-D", -1, "", "dry -D\"open"}, OptionCase{"dry", "-D", 0, "", "dry"},
                      OptionCase{"a @resp.txt b", "@", 1, "resp.txt", "a           b"},
                      OptionCase{"a\t@r b", "@", 1, "r", "a\t   b"}, OptionCase{"mail@host", "@", 0, "", "mail@host"},
                      // A Shift-JIS name stays whole (ア is 0x83 0x41).
                      OptionCase{"a @r\x83\x41x b", "@", 1, "r\x83\x41x", "a       b"}));

// The shell words after the program name, and the option text they make.
struct JoinCase {
    const char* name;
    std::vector<std::string> words;
    std::string joined;
};

class YStringTest : public ::testing::TestWithParam<JoinCase> { };

TEST_P(YStringTest, JoinsTheWordsAsTheShellGaveThem)
{
    std::vector<std::string> words = GetParam().words;
    // argv is built as a shell would give it: the program name, the words, then a null pointer.
    // argc counts everything but the null, and the expected texts show the program name is not
    // part of the result.
    std::vector<char*> argv{const_cast<char*>("rvdvr4120t")};
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    EXPECT_EQ(YString(static_cast<int>(argv.size()) - 1, argv.data()), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(
    Words, YStringTest,
    ::testing::Values(JoinCase{"None", {}, ""},
                      JoinCase{"PlainWordsWithBlanksAreQuotedOnce",
                               {"dry", "-Dmy dir", "@my file", "-SDmy src", "-sd$my list", "a b"},
                               "dry -D\"my dir\" @\"my file\" -SD\"my src\" -sd$\"my list\" \"a b\""},
                      // A word that holds the option's quotes reads as the user typed it.
                      JoinCase{"QuotedSourceList", {"-XG", "-SD\"my src\"", "dry"}, "-XG -SD\"my src\" dry"},
                      JoinCase{"UnclosedQuoteStaysUnclosed", {"-D\"/home/u/no end", "dry"}, "-D\"/home/u/no end dry"}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

class ResponseFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        // The option text and the last recorded message box are cleared, so each case sees only
        // its own output.
        EngineOptionText[0] = 0;
        LastBox = {};
        AnswerBoxes();   // the shared recorder: the later tests keep their answers
    }
    void TearDown() override
    {
        // The response file is removed from the current directory after each test.
        std::remove(kName);
        EngineOptionText[0] = 0;
    }
    // Binary mode writes CR LF and the end-mark byte exactly as given.
    void Write(const std::string& bytes, const char* name = kName)
    {
        FILE* f = std::fopen(name, "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    static constexpr const char* kName = "shell_response.txt";
};

TEST_F(ResponseFileTest, LinesBecomeOneOptionLineWithoutTheEndMark)
{
    Write("-N\r\n-X\r\nlast\x1A");
    AppendResponseFile(kName);
    // Each CR LF pair becomes two blanks, the trailing 0x1A end mark is dropped, and one blank is
    // appended after the file's text.
    EXPECT_STREQ(EngineOptionText, "-N  -X  last ");
}

TEST_F(ResponseFileTest, LoneLineFeedsStayAndARealLastByteIsKept)
{
    Write("-N\n-X\rZ");
    AppendResponseFile(kName);
    // A lone LF or CR stays as it is. The last byte, not being the end mark, is kept, and the
    // blank is still appended.
    EXPECT_STREQ(EngineOptionText, "-N\n-X\rZ ");
}

TEST_F(ResponseFileTest, MissingFileSaysSoAndTheStartGoesOn)
{
    // A true result lets the start go on, even though the file was missing and a box was shown.
    EXPECT_TRUE(AppendResponseFile("no_such_response.txt"));
    EXPECT_EQ(LastBox.text, "Can't Open no_such_response.txt");
    EXPECT_EQ(LastBox.title, "VELDRIN ERROR");
    EXPECT_STREQ(EngineOptionText, "");
}

TEST_F(ResponseFileTest, TextThatDoesNotFitIsRefusedWhole)
{
    std::string big(kEngineOptionTextSize + 100, 'x');
    // Text too long for the buffer adds nothing at all. A later short text still fits, with no
    // blank appended by AppendEngineOptionText itself.
    EXPECT_FALSE(AppendEngineOptionText(big.c_str()));
    EXPECT_TRUE(AppendEngineOptionText("more"));
    EXPECT_STREQ(EngineOptionText, "more");
}

// The whole command line through "-D" and "@", with the response files in
// a directory of its own.
struct BuildCase {
    const char* name;
    std::string commandLine;
    std::string responseText;   // written as "resp" in the directory
    bool result;
    std::string optionText;
    const char* boxTitle;   // "" when no box is shown
};

// The directory name holds a blank, so that -D and @ must take quoted values. The fixture returns
// to the starting directory because -D changes into the directory it names.
class BuildOptionTextTest : public ResponseFileTest, public ::testing::WithParamInterface<BuildCase> {
protected:
    void SetUp() override
    {
        ResponseFileTest::SetUp();
        Start = std::filesystem::current_path();
        std::filesystem::create_directory("opt dir");
    }
    void TearDown() override
    {
        // The starting directory must be current again before the relative "opt dir" can be
        // removed.
        std::filesystem::current_path(Start);
        std::filesystem::remove_all("opt dir");
        ResponseFileTest::TearDown();
    }
    std::filesystem::path Start;
};

TEST_P(BuildOptionTextTest, BuildsTheEngineOptionText)
{
    const BuildCase& c = GetParam();
    // The response file is always written as "opt dir/resp", relative to the starting directory.
    Write(c.responseText, "opt dir/resp");
    EXPECT_EQ(BuildEngineOptionText(c.commandLine), c.result);
    EXPECT_EQ(std::string(EngineOptionText), c.optionText);
    EXPECT_EQ(LastBox.title, c.boxTitle);
}

// A text as long as the whole option buffer, used both as a response file's contents and as a
// command line. It does not fit beside the rest of the option text.
const std::string kTooLong(kEngineOptionTextSize, 'o');

INSTANTIATE_TEST_SUITE_P(CommandLines, BuildOptionTextTest,
                         ::testing::Values(BuildCase{"Empty", "", "", true, "", ""},
                                           // The response file is read from the directory that -D entered.
                                           BuildCase{"DirectoryThenResponse", "dry -D\"opt dir\" @resp", "-N\r\n", true,
                                                     " dry" + std::string(19, ' ') + "-N   ", ""},
                                           BuildCase{"EmptyResponseFile", "dry @\"opt dir/resp\"", "", true,
                                                     " dry" + std::string(18, ' '), ""},
                                           BuildCase{"MissingResponseFile", "dry @none", "", true,
                                                     " dry" + std::string(7, ' '), "VELDRIN ERROR"},
                                           BuildCase{"UnclosedQuote", "dry -D\"opt", "", false, "", "OPTION ERROR"},
                                           BuildCase{"OversizedResponseFile", "dry @\"opt dir/resp\"", kTooLong, false,
                                                     " dry" + std::string(17, ' '), "OPTION ERROR"},
                                           // Past 64 KB the size does not wrap round to a small part of the file.
                                           BuildCase{"ResponseFileOf64KBAndMore", "dry @\"opt dir/resp\"",
                                                     std::string(65537, 'o'), false, " dry" + std::string(17, ' '),
                                                     "OPTION ERROR"},
                                           BuildCase{"OversizedCommandLine", kTooLong, "", false, "", "OPTION ERROR"}),
                         [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

struct DirectoryCase {
    std::string path;
    std::string directory;
};

class ProgramDirectoryTest : public ::testing::TestWithParam<DirectoryCase> { };

TEST_P(ProgramDirectoryTest, KeepsThePathUpToItsLastSeparator)
{
    SetProgramDirectory(GetParam().path.c_str());
    EXPECT_EQ(std::string(ProgramDirectory), GetParam().directory);
}

INSTANTIATE_TEST_SUITE_P(Paths, ProgramDirectoryTest,
                         ::testing::Values(DirectoryCase{"/opt/veldrin/bin/rvdvr4120t", "/opt/veldrin/bin/"},
                                           DirectoryCase{"rvdvr4120t", ""}, DirectoryCase{"C:rvd", "C:"},
                                           // 表 is 0x95 0x5C: its second byte is no separator.
                                           DirectoryCase{"/d/\x95\x5Cx", "/d/"},
                                           // A path that does not fit is not cut: no directory then.
                                           DirectoryCase{"/" + std::string(300, 'd') + "/rvd", ""}));

}   // namespace
