// The string table: texts by number as Shift-JIS, and the generator that
// builds it from the UTF-8 sources.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/string_resource.h"

namespace {

TEST(StringResource, MessageFortyIsShiftJis)
{
    char buffer[64];
    // "\n ディスクがいっぱいです" in CP932.
    const std::string expected =
        "\n \x83\x66\x83\x42\x83\x58\x83\x4E\x82\xAA\x82\xA2\x82\xC1\x82\xCF\x82\xA2\x82\xC5\x82\xB7";
    // The count returned is the number of bytes stored without the NUL, here the whole text.
    EXPECT_EQ(LoadStringResource(41, buffer, sizeof buffer), static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(buffer), expected);
}

TEST(StringResource, MissingNumberGivesZeroAndAnEmptyText)
{
    char buffer[8] = "junk";
    // An unknown number still stores a NUL, replacing "junk", and returns 0.
    EXPECT_EQ(LoadStringResource(999999, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(StringResource, CutToTheBufferWithoutSplittingACharacter)
{
    char buffer[5];
    // "\n " and then double-byte characters only.
    int n = LoadStringResource(41, buffer, sizeof buffer);
    // A 5-byte buffer holds 4 bytes plus the NUL: "\n " and one whole double-byte character.
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::string(buffer), "\n \x83\x66");
    // This leaves 3 bytes for text. The next character's lead byte would fit but its trail would
    // not, so only 2 bytes are kept.
    char three[4];
    EXPECT_EQ(LoadStringResource(41, three, sizeof three), 2) << "half a character is left out";
    EXPECT_EQ(std::string(three), "\n ");
    EXPECT_EQ(LoadStringResource(41, buffer, 0), 0);
}

// ---- The generator ----

class StringTableGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tool's path comes from the build directory, so outside ctest these tests skip rather
        // than fail.
        const char* build = std::getenv("VELDRIN_BUILD_DIR");
        if (build == nullptr)
            GTEST_SKIP() << "VELDRIN_BUILD_DIR is set by ctest";
        tool = std::string(build) + "/tools/make_string_table";
        dir = std::filesystem::temp_directory_path() / ("veldrin-strings-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Writes both source files, runs the tool with errors sent to a file, and returns its exit
    // status, or -1 if it did not exit normally.
    int Generate(const std::string& a, const std::string& b = "")
    {
        std::ofstream((dir / "a.txt").string()) << a;
        std::ofstream((dir / "b.txt").string()) << b;
        std::string command = tool + " " + (dir / "out.cpp").string() + " " + (dir / "a.txt").string() + " " +
            (dir / "b.txt").string() + " 2>" + (dir / "err").string();
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() const
    {
        std::ifstream in((dir / "out.cpp").string());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string tool;
    std::filesystem::path dir;
};

TEST_F(StringTableGeneratorTest, ConvertsAndKeepsEscapes)
{
    // The first source has a comment line, a blank line and an escaped entry. Its length 6u counts
    // two bytes for ア and one each for \x01, \n, \t and \\.
    ASSERT_EQ(Generate("# comment\n\n7\tア\\x01\\n\\t\\\\\n", "3\tok\n"), 0);
    std::string out = Output();
    // Sorted by number; ア is 0x83 0x41; \x01 stays a raw byte.
    EXPECT_LT(out.find("{3u, 2u, \"ok\"}"), out.find("{7u, 6u, \"\\203A\\001\\012\\011\\134\"}"));
    EXPECT_NE(out.find("{7u, 6u, \"\\203A\\001\\012\\011\\134\"}"), std::string::npos);
}

// Numbers must be unique across both source files.
TEST_F(StringTableGeneratorTest, FailsOnADuplicateNumber) { EXPECT_NE(Generate("5\tone\n", "5\ttwo\n"), 0); }

TEST_F(StringTableGeneratorTest, FailsOnATextWithoutShiftJis)
{
    EXPECT_NE(Generate("5\t\xF0\x9F\x98\x80\n"), 0);   // an emoji
}

TEST_F(StringTableGeneratorTest, FailsOnAMalformedLine)
{
    // Each line fails on its own: a non-numeric number, a space in place of the tab, and an
    // unknown escape.
    EXPECT_NE(Generate("five\ttext\n"), 0);
    EXPECT_NE(Generate("5 text\n"), 0);
    EXPECT_NE(Generate("5\tbad \\q escape\n"), 0);
}

}   // namespace
