// The engine's string, memory and file helpers.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/strfuncs.h"
#include "platform/system/files.h"
#include "platform/system/message_box.h"

namespace {

// ---- Comparisons ----

struct CompareCase {
    const char* a;
    const char* b;
    // Expected sign of StrCmp. The first case shows that it compares bytes as signed char: 0x61 is
    // above 0xB1 read as -79, while StrCmpUnsigned puts "a" first.
    int strCmpSign;
    int unsignedSign;
    // Expected sign of the case-insensitive compare. "abc" against "ABC" gives 0 here, while both
    // exact compares give 1.
    int iCmpSign;
};

// Reduces any difference to -1, 0 or 1, so the cases need not know each compare's magnitude; for
// example, 5 gives (1) - (0) = 1.
int Sign(int v) { return (v > 0) - (v < 0); }

class CompareTest : public ::testing::TestWithParam<CompareCase> { };

TEST_P(CompareTest, SignsOfEachCompare)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(Sign(StrCmp(c.a, c.b)), c.strCmpSign);
    EXPECT_EQ(Sign(StrCmpUnsigned(c.a, c.b)), c.unsignedSign);
    EXPECT_EQ(Sign(StrICmp(c.a, c.b)), c.iCmpSign);
}

// The "_" row shows that folding goes to upper case. '_' (0x5F) is above 'A' (0x41) but below 'a'
// (0x61), so StrICmp gives 1 while both exact compares give -1.
INSTANTIATE_TEST_SUITE_P(Pairs, CompareTest,
                         ::testing::Values(CompareCase{"a", "\xB1", 1, -1, 1},   // 0x61 against -79
                                           CompareCase{"abc", "abc", 0, 0, 0}, CompareCase{"abc", "ABC", 1, 1, 0},
                                           CompareCase{"ab", "abc", -1, -1, -1},
                                           // Folded bytes decide: 'a' (A) sorts before 'B'.
                                           CompareCase{"a", "B", 1, 1, -1}, CompareCase{"_", "a", -1, -1, 1}));

// The exact values pin the result down as the difference of the first differing bytes: 0x61 -
// (-79) = 176 for the signed compare, and 'A' - 'B' = -1 once both sides are upper-cased.
TEST(StrFuncs, StrCmpGivesByteDifference)
{
    EXPECT_EQ(StrCmp("a", "\xB1"), 0x61 - (-79));
    EXPECT_EQ(StrICmp("a", "B"), 'A' - 'B');
}

struct KeywordCase {
    const char* keyword;
    const char* text;
    // Bytes of text matched by the whole keyword, or 0 when the text does not start with it.
    uint32_t length;
};

class KeywordTest : public ::testing::TestWithParam<KeywordCase> { };

// Both variants must agree on every non-null keyword. Only the OrNull variant is also given a null
// keyword, further down.
TEST_P(KeywordTest, PrefixLength)
{
    const KeywordCase& c = GetParam();
    EXPECT_EQ(KeywordPrefixLength(c.keyword, c.text), c.length);
    EXPECT_EQ(KeywordPrefixLengthOrNull(c.keyword, c.text), c.length);
}

// Matching ignores case and needs no separator after the keyword ("ON" matches "one"). A text
// shorter than the keyword, or an empty keyword, gives 0. A keyword ending in a lone lead byte
// gives 0 even though the text's bytes begin the same way.
INSTANTIATE_TEST_SUITE_P(Keywords, KeywordTest,
                         ::testing::Values(KeywordCase{"DB", "db 8000", 2}, KeywordCase{"DB", "d", 0},
                                           KeywordCase{"DB", "DB8000", 2}, KeywordCase{"", "anything", 0},
                                           KeywordCase{"ON", "one", 2}, KeywordCase{"DB", "dx", 0},
                                           // Double-byte characters are compared whole:
                                           // ツ (83 63) is not upper-cased into イ (83 43).
                                           KeywordCase{"\x83\x63X", "\x83\x63x 1", 3},
                                           KeywordCase{"\x83\x43", "\x83\x63", 0},
                                           KeywordCase{"A\x83", "A\x83\x63", 0}));

TEST(StrFuncs, NullKeywordGivesZero) { EXPECT_EQ(KeywordPrefixLengthOrNull(nullptr, "DB"), 0u); }

TEST(StrFuncs, EqualNoCase)
{
    // The result reads like a compare: 0 for names that match ignoring case, 1 for names that
    // differ.
    EXPECT_EQ(StrEqualNoCase("Main.C", "MAIN.c"), 0);
    EXPECT_EQ(StrEqualNoCase("main.c", "main.h"), 1);
}

TEST(StrFuncs, IsCIdentChar)
{
    for (int c : {'a', 'Z', '0', '9', '_'})
        EXPECT_EQ(IsCIdentChar(c), 1) << char(c);
    // 0x80 and NUL both give 0, so only letters, digits and '_' count.
    for (int c : {int(' '), int('.'), int('$'), 0x80, 0})
        EXPECT_EQ(IsCIdentChar(c), 0) << c;
}

// ---- Bounded copies ----

TEST(StrFuncs, CopyReturnsBytesWithNul)
{
    char buffer[16];
    // The count includes the terminating NUL: "hello" gives 6 and an empty source gives 1.
    EXPECT_EQ(StrCopyLen(buffer, "hello"), 6u);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(StrCopyLen2(buffer, ""), 1u);
    EXPECT_STREQ(buffer, "");
}

TEST(StrFuncs, CopyIsCutToTheBuffer)
{
    char buffer[8];
    // Filling with 'x' first means the STREQ below passes only if the copy wrote its own NUL
    // inside the 8 bytes.
    std::memset(buffer, 'x', sizeof buffer);
    // The copy stops at the buffer's size: 7 characters plus the NUL make the 8 returned, keeping
    // "0123456".
    EXPECT_EQ(StrCopyLen(buffer, "0123456789ABCDEF"), 8u);
    EXPECT_STREQ(buffer, "0123456");
}

TEST(StrFuncs, CatAppendsWithinTheBuffer)
{
    char buffer[10] = "abc";
    // Returns the bytes appended plus the NUL, so "de" gives 3.
    EXPECT_EQ(StrCat(buffer, "de"), 3u);
    EXPECT_STREQ(buffer, "abcde");
    // Only 4 of the 7 bytes fit: "abcde" uses 5 of the 10 bytes and one more goes to the NUL,
    // leaving "abcdefghi".
    StrCat(buffer, "fghijkl");
    EXPECT_STREQ(buffer, "abcdefghi");
}

TEST(StrFuncs, InsertAtFront)
{
    char buffer[12] = "world";
    InsertStringAtFront(buffer, "hello ");
    EXPECT_STREQ(buffer, "hello world");
    InsertStringAtFront(buffer, "");
    EXPECT_STREQ(buffer, "hello world");
}

TEST(StrFuncs, InsertCutsTheEndToFit)
{
    char buffer[8] = "12345";
    // At most 7 characters fit in 8 bytes. "abc" plus "12345" would be 8, so the old text's last
    // character is dropped.
    InsertStringAtFront(buffer, "abc");
    EXPECT_STREQ(buffer, "abc1234");
    // A prefix longer than the buffer fills it alone, cut to 7 characters, and none of the old
    // text remains.
    InsertStringAtFront(buffer, "0123456789");
    EXPECT_STREQ(buffer, "0123456");
}

// ---- Memory ----

TEST(StrMemory, MoveOverlappingUpAndDown)
{
    char up[] = "abcdef";
    BlockCopy(up, up + 1, 5);   // destination one byte above the source
    // The result shows the order is source, then destination. The five bytes from up land at up +
    // 1 intact despite the overlap.
    EXPECT_STREQ(up, "aabcde");
    char down[] = "abcdef";
    // Moving down by one: bytes 1..5 land at 0..4 and the last 'f' stays, giving "bcdeff".
    BlockCopy(down + 1, down, 5);
    EXPECT_STREQ(down, "bcdeff");
    char same[] = "abc";
    MoveMemory(same, 0, same + 1, 0, 0);
    EXPECT_STREQ(same, "abc");
}

TEST(StrMemory, CellPlanes)
{
    uint8_t cells[8] = {};
    FillCellPlane(0, cells, 4, ' ');
    FillCellPlane(1, cells, 3, 7);
    // Cells are interleaved byte pairs. Plane 0 fills even offsets and plane 1 fills odd ones,
    // each for its own count, so the 3 attribute fills stop before offset 7, which keeps its 0.
    EXPECT_EQ(std::vector<uint8_t>(cells, cells + 8), (std::vector<uint8_t>{' ', 7, ' ', 7, ' ', 7, ' ', 0}));
    // "AB" goes into the character bytes at offsets 2 and 4. Gathering 4 cells reads offsets 0, 2,
    // 4 and 6, giving " AB ".
    SpreadToCells("AB", cells + 2, 2);
    char gathered[5] = {};
    GatherFromCells(cells, gathered, 4);
    EXPECT_STREQ(gathered, " AB ");
}

TEST(StrMemory, Fills)
{
    char bytes[4] = "abc";
    // The count comes before the fill value, the reverse of std::memset.
    MemSet(bytes, 2, 'x');
    EXPECT_STREQ(bytes, "xxc");
}

int boxesShown = 0;
std::string lastBoxText;
// Replaces the message box: it counts calls, keeps the last text and answers kResultOk without
// showing anything.
int CountBox(const char* text, const char*, MessageBoxIcon, MessageBoxButtons)
{
    ++boxesShown;
    lastBoxText = text;
    return kResultOk;
}

TEST(StrMemory, AllocFailureShowsTheBoxAndGivesNull)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot run in a capped address space";
#endif
    // Address space limited for the moment, so that 4 GB cannot be had.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit limited = saved;
    // 2 << 30 is 2 GiB, below the roughly 4 GiB asked for below, so the allocation cannot succeed.
    // A lower hard limit is used instead, since setrlimit refuses a soft limit above it.
    limited.rlim_cur = rlim_t{2} << 30;
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < limited.rlim_cur)
        limited.rlim_cur = saved.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    SetMessageBoxHook(CountBox);
    boxesShown = 0;
    void* block = AllocMem(0xFFFFFFFF);
    // The hook is cleared and the limit restored before any check, so a failing EXPECT cannot
    // leave the process capped.
    SetMessageBoxHook(nullptr);
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_EQ(block, nullptr);
    FreeMem(block);
    EXPECT_GE(boxesShown, 1);
    EXPECT_NE(lastBoxText.find("Memory full"), std::string::npos);
}

// ---- Files ----

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name make each directory unique. "Sub" exists for the
        // case-matching tests.
        dir = std::filesystem::temp_directory_path() /
            ("veldrin-files-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "Sub");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir;
};

TEST_F(FileTest, CreateWriteSeekRead)
{
    int32_t h = FileCreate(Path("a.bin").c_str());
    // A handle above 0 means success; the failures below return -1.
    ASSERT_GT(h, 0);
    EXPECT_EQ(FileWrite(h, "hello world", 11), 11);
    EXPECT_EQ(FileSeek(h, 6, 0), 6);
    char buffer[16] = {};
    // Only the 5 bytes after offset 6 are read although 16 were asked for; the next read, at end
    // of file, gives 0.
    EXPECT_EQ(FileRead(h, buffer, 16), 5);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(FileRead(h, buffer, 16), 0);
    // Origin 2 counts from the end (11 - 5 = 6) and origin 1 from the current position (6 + 1 =
    // 7); each call returns the new offset.
    EXPECT_EQ(FileSeek(h, -5, 2), 6);
    EXPECT_EQ(FileSeek(h, 1, 1), 7);
    EXPECT_EQ(FileClose(h), 0);
}

TEST_F(FileTest, LargeWriteIsWhole)
{
    std::vector<uint8_t> data(200000, 0x5A);
    int32_t h = FileCreate(Path("big").c_str());
    ASSERT_GT(h, 0);
    // Both the returned count and the size on disk are checked, so a write that stopped short
    // would show in either.
    EXPECT_EQ(FileWrite(h, data.data(), static_cast<uint32_t>(data.size())), 200000);
    FileClose(h);
    EXPECT_EQ(std::filesystem::file_size(Path("big")), 200000u);
}

TEST_F(FileTest, FailuresGiveMinusOne)
{
    EXPECT_EQ(FileOpen(Path("missing").c_str(), kFileRead), -1);
    // An open with mode 3 fails, and the check below shows that no file was created.
    EXPECT_EQ(FileOpen(Path("new3").c_str(), 3), -1);
    EXPECT_FALSE(std::filesystem::exists(Path("new3")));
    EXPECT_EQ(FileDelete(Path("missing").c_str()), -1);
    // Opening for read-write does not create a missing file.
    int32_t h = FileOpen(Path("missing").c_str(), kFileReadWrite);
    EXPECT_EQ(h, -1);
    // A write to a file opened for reading fails as a whole.
    std::ofstream(Path("ro")) << "x";
    h = FileOpen(Path("ro").c_str(), kFileRead);
    ASSERT_GT(h, 0);
    EXPECT_EQ(FileWrite(h, "abc", 3), -1);
    FileClose(h);
}

TEST_F(FileTest, NamesMatchCaseInsensitivelyWithBackslashes)
{
    std::ofstream(Path("Sub/Data.TXT")) << "content";
    // Backslashes and a different case from the file on disk: both FileOpen and ResolveFileName
    // map this name to "Sub/Data.TXT".
    std::string name = dir.string() + "\\sub\\data.txt";
    int32_t h = FileOpen(name.c_str(), kFileRead);
    ASSERT_GT(h, 0);
    char buffer[8] = {};
    EXPECT_EQ(FileRead(h, buffer, 7), 7);
    EXPECT_STREQ(buffer, "content");
    FileClose(h);
    EXPECT_EQ(ResolveFileName(name.c_str()), Path("Sub/Data.TXT"));
    // Forward slashes in yet another case reach the same file for deletion.
    EXPECT_EQ(FileDelete((dir.string() + "/SUB/DATA.txt").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("Sub/Data.TXT")));
}

TEST_F(FileTest, CreateReusesAnExistingNameOfOtherCase)
{
    std::ofstream(Path("Sub/Log.txt")) << "old";
    // A create with a differently cased name writes into the existing file, so "old" is replaced
    // by "new".
    int32_t h = FileCreate((dir.string() + "/sub/LOG.TXT").c_str());
    ASSERT_GT(h, 0);
    FileWrite(h, "new", 3);
    FileClose(h);
    EXPECT_EQ(Read(Path("Sub/Log.txt")), "new");
}

struct JoinCase {
    const char* folder;
    const char* name;
    // Bytes available for the output, NUL included.
    std::size_t size;
    const char* joined;   // null: refused
};

TEST(StrFiles, JoinPathPutsOneSlashBetween)
{
    // A trailing '/' or '\\', or a drive colon, means no separator is added, and an empty folder
    // gives the name alone. "/ab/cd" needs 6 bytes plus the NUL, so a size of 6 is refused.
    const JoinCase cases[] = {
        {"/home/u/proj", "dry", 64, "/home/u/proj/dry"},
        {"/home/u/proj/", "dry", 64, "/home/u/proj/dry"},
        {"C:\\SRC\\", "a.c", 64, "C:\\SRC\\a.c"},
        {"x:", "a.c", 64, "x:a.c"},
        {"", "a.c", 64, "a.c"},
        {"/", "a.c", 64, "/a.c"},
        {"/ab", "cd", 7, "/ab/cd"},   // exactly fits with its NUL
        {"/ab", "cd", 6, nullptr},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        // Seeded so that a refused join can be seen to leave the output untouched.
        char out[64] = "kept";
        EXPECT_EQ(JoinPath(out, c.size, c.folder, c.name), c.joined != nullptr);
        EXPECT_STREQ(out, c.joined ? c.joined : "kept");
        char inPlace[64];
        std::strcpy(inPlace, c.name);
        // The output doubles as the name, which checks that the join reads the name before
        // overwriting it; on refusal the name is kept.
        JoinPath(inPlace, c.size, c.folder, inPlace);
        EXPECT_STREQ(inPlace, c.joined ? c.joined : c.name);
    }
}

TEST(StrSystem, CurrentDirectoryRoundTrip)
{
    char before[kCurrentDirSize];
    ASSERT_EQ(GetCurrentDir(before, sizeof before), 0);
    ASSERT_EQ(SetCurrentDir("/"), 0);
    char now[kCurrentDirSize];
    GetCurrentDir(now, sizeof now);
    EXPECT_STREQ(now, "/");
    EXPECT_EQ(SetCurrentDir(before), 0);
    EXPECT_EQ(SetCurrentDir("/no/such/dir"), -1);
    char tiny[2];
    // A buffer too small for the path gives -1 and leaves an empty string.
    EXPECT_EQ(GetCurrentDir(tiny, sizeof tiny), -1);
    EXPECT_STREQ(tiny, "");
}

TEST(StrSystem, Environment)
{
    // The final argument 1 overwrites any earlier value, so exactly "VELDRIN_TEST_VAR=42" is
    // expected.
    setenv("VELDRIN_TEST_VAR", "42", 1);
    bool found = false;
    // The block is an array of "NAME=value" strings that ends with a null entry.
    for (const char* const* e = GetEnvironmentBlock(); *e != nullptr; ++e)
        found |= std::strcmp(*e, "VELDRIN_TEST_VAR=42") == 0;
    EXPECT_TRUE(found);
}

}   // namespace
