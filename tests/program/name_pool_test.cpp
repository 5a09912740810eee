/*
 * Tests the name pool and the arena behind the debug store. Pool entries carry a length prefix,
 * and a handle's high 16 bits give the page; 1 << 16 is the start of page 1. Names of up to four
 * characters are packed into the handle itself instead of the pool. The arena tests check how many
 * blocks InitStore allows, what ResetDebugInfoKeepState clears, and that the work buffers survive
 * a second InitStore.
 */
#include <gtest/gtest.h>

#include <string>

#include "program/debug_store.h"
#include "program/backtrace.h"
#include "program/name_pool.h"
#include "engine/lineeditor.h"
#include "program/store_fixture.h"
#include "program/watch_list.h"

using NamePoolTest = StoreFixture;

TEST_F(NamePoolTest, TheFirstNameFollowsTheReservedHistoryRing)
{
    NameHandle h = NamePoolAdd(4, "abc");
    // The first name goes on page 0 at offset 1400 or above, past the space held for the history
    // ring.
    EXPECT_EQ(h >> 16, 0u);
    EXPECT_GE(h & 0xFFFF, 1400u);
}

// One case: the entry's length, the prefix bytes expected before its text, and whether appending
// two more bytes returns a handle.
struct PrefixCase {
    uint32_t length;
    std::vector<uint8_t> prefix;
    bool grows;
};

class PrefixTest : public StoreFixture, public ::testing::WithParamInterface<PrefixCase> { };

TEST_P(PrefixTest, LengthPrefixAndGrowth)
{
    std::string bytes(GetParam().length, 'q');
    NameHandle h = NamePoolAdd(GetParam().length, bytes.data());
    ASSERT_NE(h, 0u);
    const uint8_t* p = GetNamePoolPointer(h);
    EXPECT_EQ(std::vector<uint8_t>(p, p + GetParam().prefix.size()), GetParam().prefix);
    uint32_t length;
    EXPECT_EQ(ReadLengthPrefix(p, &length), p + GetParam().prefix.size());
    EXPECT_EQ(length, GetParam().length);
    EXPECT_EQ(NamePoolAppend(h, 2, "zz") != 0, GetParam().grows);
}

// Below 128 the prefix is one byte; from 128 it is two bytes, high byte first with the top bit
// set, so 300 (0x12C) becomes 0x81 0x2C and 32765 (0x7FFD) becomes 0xFF 0xFD.
INSTANTIATE_TEST_SUITE_P(Boundaries, PrefixTest,
                         ::testing::Values(PrefixCase{1, {0x01}, false}, PrefixCase{127, {0x7F}, false},
                                           PrefixCase{128, {0x80, 0x80}, true}, PrefixCase{300, {0x81, 0x2C}, true},
                                           PrefixCase{32765, {0xFF, 0xFD}, false}));

TEST_F(NamePoolTest, EntriesLongerThanTheLimitAreRefused)
{
    std::string bytes(32766, 'x');
    // 32765 bytes is the largest entry; MakeNameHandle counts the terminating NUL, so a
    // 32765-character name is refused.
    EXPECT_EQ(NamePoolAdd(32766, bytes.data()), 0u);
    EXPECT_EQ(MakeNameHandle(std::string(32765, 'n').c_str()), 0u);   // 32766 with its NUL
    EXPECT_NE(MakeNameHandle(std::string(32764, 'n').c_str()), 0u);
}

TEST_F(NamePoolTest, AppendAtTheEndGrowsInPlace)
{
    std::string first(200, 'a');
    NameHandle h = NamePoolAdd(200, first.data());
    NameHandle grown = NamePoolAppend(h, 3, "bcd");
    // The entry is last in the pool, so its handle stays the same and its text grows to 203 bytes.
    EXPECT_EQ(grown, h);
    char text[300];
    EXPECT_EQ(CopyPoolText(grown, text, sizeof text), 203u);
    EXPECT_EQ(std::string(text, 203), first + "bcd");
}

TEST_F(NamePoolTest, AppendToAnEarlierEntryMovesItToAFreshPage)
{
    std::string first(200, 'a');
    NameHandle h = NamePoolAdd(200, first.data());
    NamePoolAdd(4, "xyz");
    // Another entry follows, so the grown text is copied to the start of page 1 and gets a new
    // handle.
    NameHandle moved = NamePoolAppend(h, 2, "bc");
    EXPECT_EQ(moved, 1u << 16);
    char text[300];
    EXPECT_EQ(CopyPoolText(moved, text, sizeof text), 202u);
    EXPECT_EQ(std::string(text, 202), first + "bc");
}

TEST_F(NamePoolTest, StoreTextKeepsALongTextWhole)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += static_cast<char>('a' + i % 26);
    // 5000 bytes come back whole, while an empty text yields no handle.
    NameHandle h = NamePoolStoreText(5000, text.data());
    ASSERT_NE(h, 0u);
    std::string back(5000, 0);
    EXPECT_EQ(CopyPoolText(h, back.data(), back.size()), 5000u);
    EXPECT_EQ(back, text);
    EXPECT_EQ(NamePoolStoreText(0, ""), 0u);
}

TEST_F(NamePoolTest, NoEntryCrossesAPage)
{
    std::string big(20000, 'b');
    NameHandle a = NamePoolAdd(20000, big.data());
    // The second 20000-byte entry does not fit in the rest of page 0, so it starts page 1.
    NameHandle b = NamePoolAdd(20000, big.data());
    EXPECT_EQ(a >> 16, 0u);
    EXPECT_EQ(b, 1u << 16);
}

struct HandleCase {
    const char* name;
    bool packed;
    uint32_t handle;   // when packed
};

class NameHandleTest : public StoreFixture, public ::testing::WithParamInterface<HandleCase> { };

// Packed names are ASCII bytes, high byte first with zeros after; a leading underscore sets the
// first letter's top bit, so "_x" is 0x78 | 0x80 = 0xF8. Longer names, a lone underscore, a
// control byte and "" go to the pool.
TEST_P(NameHandleTest, PacksShortNamesAndRoundTrips)
{
    NameHandle h = MakeNameHandle(GetParam().name);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(IsPackedHandle(h), GetParam().packed);
    if (GetParam().packed) {
        EXPECT_EQ(h, GetParam().handle);
    }
    char text[64];
    // The count returned includes the terminating NUL.
    EXPECT_EQ(GetNameText(h, text), std::strlen(GetParam().name) + 1);
    EXPECT_STREQ(text, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Names, NameHandleTest,
                         ::testing::Values(HandleCase{"main", true, 0x6D61696E}, HandleCase{"_main", true, 0xED61696E},
                                           HandleCase{"ab", true, 0x61620000}, HandleCase{"_x", true, 0xF8000000},
                                           HandleCase{"_start", false, 0}, HandleCase{"mains", false, 0},
                                           HandleCase{"_", false, 0},
                                           HandleCase{"\x05"
                                                      "ab",
                                                      false, 0},
                                           HandleCase{"", false, 0}));

TEST_F(NamePoolTest, GetNameTextClipsToTheBuffer)
{
    NameHandle h = MakeNameHandle("a_long_name");
    char text[5];
    // The text is cut to the buffer's size, terminator included: five bytes hold "a_lo".
    EXPECT_EQ(GetNameText(h, text), 5u);
    EXPECT_STREQ(text, "a_lo");
    char packed[3];
    GetNameText(MakeNameHandle("_abc"), packed);
    EXPECT_STREQ(packed, "_a");
}

TEST(DebugArenaTest, FourUnitsOpenAtMostFiveBlocks)
{
    InitStore(4);
    int blocks = 0;
    // Whole-block allocations run until the arena refuses one.
    while (ArenaAlloc(kArenaBlockSize))
        ++blocks;
    EXPECT_EQ(blocks, 4);   // the first of five already holds the history ring's pool page
    EXPECT_EQ(DebugArena.count, 5);
    // With every block used, even 16 bytes cannot be allocated.
    EXPECT_EQ(ArenaAlloc(16), nullptr);
}

TEST(DebugArenaTest, ResetEmptiesEveryTableAndKeepsTheHistoryRing)
{
    InitStore(4);
    AddGlobalSymbol("main", 0x80000100, 0);
    AddModule("main.c", nullptr);
    ScopeRecord unit = {kScopeCompileUnit, 0, 0, 0x100, 0, MakeNameHandle("main.c"), 0};
    AddScopeRecord(&unit);
    CommandHistoryRing.ring[0] = 'X';
    CommandHistoryRing.nonEmpty = 1;
    // Symbols, modules and scopes are emptied, while the history ring's text and flag stay.
    ResetDebugInfoKeepState();
    EXPECT_EQ(SymbolCount(), 0u);
    EXPECT_EQ(ModuleCount(), 0u);
    EXPECT_EQ(ScopeCount(), 0u);
    EXPECT_EQ(CommandHistoryRing.ring[0], 'X');
    EXPECT_EQ(CommandHistoryRing.nonEmpty, 1);
}

TEST(DebugArenaTest, WorkBuffersAreMadeOnceAtStart)
{
    InitStore(4);
    char(*backtrace)[kListLineSize] = BacktraceList;
    for (void* buffer : {static_cast<void*>(BacktraceList), static_cast<void*>(LocalLines.lines),
                         static_cast<void*>(LocalLines.records), static_cast<void*>(WatchLines.lines),
                         static_cast<void*>(WatchLines.records)})
        ASSERT_NE(buffer, nullptr);
    // Writing the last element of each buffer fails under a sanitizer unless the buffer holds
    // kListLines entries.
    BacktraceList[kListLines - 1][kListLineSize - 1] = 'x';
    WatchLines.records[kListLines - 1].expression[255] = 'x';
    InitStore(8);
    EXPECT_EQ(BacktraceList, backtrace);   // kept for the engine's life
}
