/*
 * Tests how source files are found and how their lines are shown. Files are searched through the
 * directory list in VDSRC, with the loaded program's directory tried first. A table of recently
 * opened files counts hits, and files that were not found are remembered until the store is reset.
 * Lines are read with tab expansion, CR/LF handling, a length cap and a ^Z end, and a line index
 * serves jumps into large files. Also tested are base-directory prefixing, the line-cache ring and
 * line-number printing. Each test gets a fresh store, a per-process temporary tree and
 * ShowSourceMode 3, so that Line can read the delivered text from CommandBuffer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/interpreter.h"
#include "program/source_files.h"
#include "program/store_fixture.h"

namespace fs = std::filesystem;

// A temporary tree with two search directories, the program's directory
// and a few source files.
class SourceFileTest : public StoreFixture {
protected:
    // The store is set up before the tree, and the tree is then rebuilt from nothing so no file
    // from an earlier test is found.
    void SetUp() override
    {
        StoreFixture::SetUp();
        // The process id in the directory name keeps test processes that run side by side out of
        // each other's trees.
        root = fs::temp_directory_path() / ("veldrin-src-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "one");
        fs::create_directories(root / "two");
        fs::create_directories(root / "prog");
        // Two entries separated by ';'; the second already ends in '/', which SrcPathNext keeps
        // rather than adding another.
        setenv("VDSRC", ((root / "one").string() + ";" + (root / "two").string() + "/").c_str(), 1);
        // An empty program directory makes the VDSRC entries the only places searched.
        LoadedFileDirectory[0] = 0;
        // Clearing every slot's name empties the recent-file table, so no test reuses a file found
        // by the one before.
        for (RecentSourceFile& slot : RecentSourceFiles)
            slot.name = nullptr;
        ShowSourceMode = 3;
    }
    void TearDown() override
    {
        // Any source file the test left open is closed before its directory is deleted.
        CloseSourceFiles();
        unsetenv("VDSRC");
        fs::remove_all(root);
    }
    // Binary mode writes "\r\n" and "\x1A" bytes exactly as given.
    void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // Line n in mode 3, or "<none>".
    std::string Line(const char* file, uint32_t n)
    {
        // A nonzero return means a line was delivered into CommandBuffer.
        return ShowSourceLines(file, n) ? std::string(CommandBuffer) : "<none>";
    }

    fs::path root;
};

// " C:\SRC" loses its leading space and gains '/'; "D:\LIB\" and "y/" already end in a separator
// and "x:" ends in a drive colon, so they stay as they are. ";;" gives an empty entry, and "\r\n"
// ends an entry as ';' does.
TEST_F(SourceFileTest, PathEntriesGetTheirSeparator)
{
    setenv("VDSRC", " C:\\SRC;D:\\LIB\\;;x:\r\ny/", 1);
    // SrcPathBegin takes the name of the variable; each SrcPathNext call then copies the next
    // entry into out and returns false after the last.
    SrcPathBegin("VDSRC");
    char out[300];
    std::vector<std::string> entries;
    while (SrcPathNext(out, sizeof out))
        entries.emplace_back(out);
    EXPECT_EQ(entries, (std::vector<std::string>{"C:\\SRC/", "D:\\LIB\\", "", "x:", "y/"}));
}

TEST_F(SourceFileTest, SearchOrderAndTheRecentFileTable)
{
    Write(root / "two" / "a.c", "two\n");
    // a.c exists only under "two", so this search walks past "one" and records the file in the
    // recent table.
    int32_t h = OpenSourceFile("a.c");
    ASSERT_NE(h, -1);
    FileClose(h);
    Write(root / "one" / "a.c", "one\n");   // found again through its slot, not by a search
    // Still "two": the slot's location is reused, so the copy written under "one" is never seen.
    EXPECT_EQ(Line("a.c", 1), "two");
    uint32_t hits = 0;
    for (const RecentSourceFile& slot : RecentSourceFiles)
        if (slot.name && std::string(slot.name) == "a.c")
            hits = slot.hits;
    // Two hits: the OpenSourceFile call and the lookup made by ShowSourceLines.
    EXPECT_EQ(hits, 2u);
}

TEST_F(SourceFileTest, TheProgramsDirectoryComesFirst)
{
    Write(root / "prog" / "b.c", "prog\n");
    Write(root / "one" / "b.c", "one\n");
    std::string directory = (root / "prog").string() + "/";
    // The directory string carries its trailing '/', and it is tried before any VDSRC entry.
    std::strcpy(LoadedFileDirectory, directory.c_str());
    EXPECT_EQ(Line("b.c", 1), "prog");
    LoadedFileDirectory[0] = 0;
}

TEST_F(SourceFileTest, AMissingFileIsSearchedAgainAfterAReset)
{
    // The miss is recorded, so creating the file afterwards does not help until the store is
    // reset.
    EXPECT_EQ(OpenSourceFile("late.c"), -1);
    Write(root / "one" / "late.c", "here\n");
    EXPECT_EQ(OpenSourceFile("late.c"), -1);   // remembered as missing
    // Resetting the store forgets the remembered miss, and the next call searches the path again.
    ResetDebugInfoStore();
    int32_t h = OpenSourceFile("late.c");
    EXPECT_NE(h, -1);
    FileClose(h);
}

TEST_F(SourceFileTest, RootedNamesAreNeverPutUnderADirectory)
{
    Write(root / "one" / "abs.c", "x\n");
    // A rooted name is opened only as given; abs.c under "one" is not found this way.
    EXPECT_EQ(OpenSourceFile("/nowhere/abs.c"), -1);
    std::string full = (root / "one" / "abs.c").string();
    int32_t h = OpenSourceFile(full.c_str());
    EXPECT_NE(h, -1);
    FileClose(h);
}

TEST_F(SourceFileTest, LinesTabsEndsAndLongLines)
{
    std::string longLine(2000, 'L');
    // The file holds "first" ending in CR/LF, a tab line, a 2000-character line, "after", then ^Z
    // followed by more text.
    Write(root / "one" / "t.c", "first\r\n\tx\n" + longLine + "\nafter\n\x1Alost\n");
    TabSize = 4;
    EXPECT_EQ(Line("t.c", 0), "first");
    EXPECT_EQ(Line("t.c", 1), "first");
    // With TabSize 4, a tab at column 0 becomes four spaces.
    EXPECT_EQ(Line("t.c", 2), "    x");
    // The 2000-character line is cut to 1023 characters.
    EXPECT_EQ(Line("t.c", 3), std::string(1023, 'L'));
    EXPECT_EQ(Line("t.c", 4), "after");
    EXPECT_EQ(Line("t.c", 5), "");   // the ^Z line ends the file
    EXPECT_EQ(Line("t.c", 6), "<none>");
    EXPECT_EQ(Line("t.c", 2), "    x");   // back again by seeking
}

// A file that was read to its end and then closed is not read again for the
// line after its last: copy modes say there is none, print modes print an
// empty line.
TEST_F(SourceFileTest, TheLineAfterTheEndOfAClosedFile)
{
    Write(root / "one" / "a.c", "one\ntwo");
    EXPECT_EQ(Line("a.c", 1), "one");
    EXPECT_EQ(Line("a.c", 2), "two");   // the end of the file
    CloseSourceFiles();
    Write(root / "one" / "a.c", "one\ntwo\nthree\n");   // not looked at again
    EXPECT_EQ(Line("a.c", 3), "<none>");
    ShowSourceMode = 1;
    // In mode 1 the empty line is placed in the line cache and the call returns 1 instead of 0.
    EXPECT_EQ(ShowSourceLines("a.c", 3), 1);
    const uint8_t* cached = GetCachedSourceLine(3);
    ASSERT_NE(cached, nullptr);
    EXPECT_STREQ(CachedLineText(cached), "");
}

TEST_F(SourceFileTest, TheLineIndexServesJumpsIntoALargeFile)
{
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    Write(root / "one" / "big.c", text);
    AddModule("big.c", nullptr);
    AddLineEntry(200, 0x100);
    FinishModuleLines();
    SortSymbolsByAddress();
    EXPECT_EQ(Line("big.c", 150), "line 150");
    uint32_t offset = 0;
    ASSERT_TRUE(ReadLineIndexSlot(GetModuleRecord(0), 6, &offset));
    EXPECT_NE(offset, 0u);   // line 140 is indexed
    EXPECT_EQ(Line("big.c", 61), "line 61");
    EXPECT_EQ(Line("big.c", 199), "line 199");
    EXPECT_EQ(Line("big.c", 201), "");   // the end of the file shows as a line of its own
    EXPECT_EQ(Line("big.c", 202), "<none>");
}

TEST_F(SourceFileTest, MissingFilesDeliverEmptyLinesUpToTheirLimit)
{
    // No file gone.c exists; the module's line entry at 40 is what sets how far empty lines are
    // delivered.
    AddModule("gone.c", nullptr);
    AddLineEntry(40, 0x100);
    FinishModuleLines();
    SortSymbolsByAddress();
    ShowSourceMode = 2;
    // Mode 2 returns 0 when the file is missing; mode 3 below still delivers empty lines.
    EXPECT_EQ(ShowSourceLines("gone.c", 1), 0);   // mode 2 reports the miss
    ShowSourceMode = 3;
    EXPECT_EQ(Line("gone.c", 49), "");   // 40 lines indexed and 9 more
    EXPECT_EQ(Line("gone.c", 50), "<none>");
}

TEST_F(SourceFileTest, PrefixAndBaseDirectory)
{
    SetBaseDirectory(root.string().c_str());
    // The stored base directory is the canonical form of the given path.
    EXPECT_EQ(std::string(BaseDirectory), fs::canonical(root).string());
    char name[256] = "file.txt";
    // A relative name is rewritten in place as base directory, '/', name, and the call returns 1.
    EXPECT_EQ(PrefixBaseDir(name, sizeof name), 1);
    EXPECT_EQ(std::string(name), fs::canonical(root).string() + "/file.txt");
    char rooted[256] = "/etc/x";
    // A rooted name is left as it is and 0 is returned.
    EXPECT_EQ(PrefixBaseDir(rooted, sizeof rooted), 0);
    char tooLong[20] = "abcdefgh";
    // A 20-byte buffer cannot hold the base directory plus the name, so 0 is returned and the name
    // is untouched.
    EXPECT_EQ(PrefixBaseDir(tooLong, sizeof tooLong), 0);
    EXPECT_STREQ(tooLong, "abcdefgh");
    BaseDirectory[0] = 0;
}

TEST(LineCacheTest, RingGrowsAtBothEndsAndRestarts)
{
    // This test builds its store directly, without the fixture.
    InitStore(4);
    CodePaneFileName[0] = 0;
    // With no code-pane file name set, the cache starts empty.
    ResetLineCacheForFile();
    for (uint32_t n : {10u, 11u, 12u})
        CacheSourceLine(n, ("t" + std::to_string(n)).c_str());
    CacheSourceLine(9, "t9");
    EXPECT_STREQ(CachedLineText(GetCachedSourceLine(9)), "t9");
    EXPECT_STREQ(CachedLineText(GetCachedSourceLine(12)), "t12");
    std::string longText(300, 'w');
    CacheSourceLine(13, longText.c_str());
    // The length is read back as 300 even though one byte cannot hold it.
    EXPECT_EQ(CachedLineLength(GetCachedSourceLine(13)), 300u);   // longer than a byte holds
    // 500 does not join the run 9 to 13, so the cache restarts and the earlier lines are dropped.
    CacheSourceLine(500, "t500");
    EXPECT_EQ(GetCachedSourceLine(9), nullptr);
    EXPECT_STREQ(CachedLineText(GetCachedSourceLine(500)), "t500");
    for (uint32_t n = 501; n < 501 + kLineCacheSlots; ++n)
        CacheSourceLine(n, "x");
    EXPECT_EQ(GetCachedSourceLine(500), nullptr);   // pushed out of the full ring
    EXPECT_NE(GetCachedSourceLine(501), nullptr);
}

TEST(PrintLineNumberTest, FourDigitsWithLeadingZeros)
{
    char line[kCaptureBufferSize];
    // Console output goes into line until EndConsoleCapture, which must run before the text is
    // read.
    BeginConsoleCapture(line);
    PrintLineNumber(42, 3);
    EndConsoleCapture();
    // Only the last four characters are checked: 42 is printed as "0042".
    EXPECT_EQ(std::string(line).substr(std::string(line).size() - 4), "0042");
}
