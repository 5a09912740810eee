/*
 * Tests the per-module line table built through StoreFixture: a module is opened with AddModule,
 * its rows are added with AddLineEntry, AddStatementRow or AddLineSequenceEnd, and
 * FinishModuleLines completes it. Lookups run only after SortSymbolsByAddress. They go two ways:
 * by address with FindLineByAddress, FindLineAtOrBefore and FindLinePlace, or by line with
 * FindAddressOfLine and FindLineStarts. Several lookups also leave results in shared globals such
 * as NextLineEntry, NextLineModule and NextSameLineEntry, which the tests read right after the
 * call.
 */
#include <gtest/gtest.h>

#include <string>

#include "program/store_fixture.h"

using LineTableTest = StoreFixture;

namespace {

// A module with (line, address) pairs, completed.
void AddLines(const char* file, std::initializer_list<std::pair<uint32_t, uint32_t>> lines)
{
    // ASSERT inside a void helper returns only from the helper, so a refused row stops the adding
    // but the calling test still runs and fails on its own checks.
    ASSERT_EQ(AddModule(file, nullptr), 0);
    for (auto [line, address] : lines)
        ASSERT_EQ(AddLineEntry(line, address), 0);
    // Completes the module; the unsorted-rows test shows entries are in address order only after
    // this call.
    FinishModuleLines();
}

}   // namespace

// A repeated line collapses into one entry; lines at one address each keep
// an entry there, and the address shows the last of them.
TEST_F(LineTableTest, RepeatedLinesAndAddressesCollapse)
{
    AddLines("a.c", {{10, 0x100}, {10, 0x104}, {11, 0x108}, {12, 0x108}});
    SortSymbolsByAddress();
    // The name was added as "a.c" but is stored upper case, and the upper-case spelling finds it.
    const SourceModule* m = FindModule("A.C", 0);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->lineCount, 3u);
    EXPECT_EQ(GetLineEntry(0)->line, 10u);
    uint32_t line = 0;
    EXPECT_STREQ(FindLineByAddress(0x108, &line), "A.C");
    EXPECT_EQ(line, 12u);   // the second line at one address wins
    uint32_t address = 0;
    // The return value is the line found, 11, and the address is that of its one entry, 0x108.
    EXPECT_EQ(FindAddressOfLine("a.c", 11, &address), 11);
    EXPECT_EQ(address, 0x108u);
}

TEST_F(LineTableTest, UnsortedEntriesAreInAddressOrderOnceComplete)
{
    // Rows arrive with addresses 0x300, 0x100, 0x200, 0x50 and must come out as 0x50, 0x100,
    // 0x200, 0x300.
    AddLines("b.c", {{1, 0x300}, {2, 0x100}, {3, 0x200}, {4, 0x50}});
    SortSymbolsByAddress();
    // Selects b.c before its entries are read by index through GetLineEntry.
    FindModule("b.c", 0);
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_LT(GetLineEntry(i - 1)->address, GetLineEntry(i)->address);
    // The module's low and high addresses are the smallest and largest entry addresses, 0x50 and
    // 0x300.
    EXPECT_EQ(GetModuleRecord(0)->lowAddress, 0x50u);
    EXPECT_EQ(GetModuleRecord(0)->highAddress, 0x300u);
    EXPECT_NE(GetModuleRecord(0)->lineIndex, 0u);
}

TEST_F(LineTableTest, ModuleTakesAtMost400Blocks)
{
    ASSERT_EQ(AddModule("big.c", nullptr), 0);
    // Fills the module exactly to its limit: entry i has line i + 1 at address i * 4, 102400 rows
    // in all.
    for (uint32_t i = 0; i < kMaxLineBlocks * kLinesPerBlock; ++i)
        ASSERT_EQ(AddLineEntry(i + 1, i * 4), 0) << i;
    // One row past the limit is refused with 1, and the rows already added stay.
    EXPECT_EQ(AddLineEntry(999999, 0x7FFFFFF0), 1);
    FinishModuleLines();
    EXPECT_EQ(GetModuleRecord(0)->lineCount, 102400u);
    // Line numbers keep their 32 bits.
    uint32_t address = 0;
    EXPECT_EQ(FindAddressOfLine("big.c", 70000, &address), 70000);
    EXPECT_EQ(address, 69999u * 4);
    // Entry 65535 is an entry like the others, not the mark of none.
    EXPECT_EQ(FindAddressOfLine("big.c", 65536, &address), 65536);
    EXPECT_EQ(address, 65535u * 4);
    uint32_t line = 0;
    FindLineByAddress(65534u * 4 + 2, &line);   // between two entries: the next is told
    ASSERT_EQ(NextLineModule, 0u);
    EXPECT_EQ(GetLineEntry(NextLineEntry)->line, 65536u);
}

// Three modules share base names: main.s is module 0, main.c module 1, util.c module 2.
TEST_F(LineTableTest, ModuleNamesAreUpperCaseAndFoundByExtension)
{
    AddLines("main.s", {{1, 0x10}});
    AddLines("main.c", {{1, 0x20}});
    AddLines("util.c", {{1, 0x30}});
    // An exact name match clears ModuleFoundByExtension.
    EXPECT_EQ(FindModule("main.c", 0), GetModuleRecord(1));
    EXPECT_EQ(ModuleFoundByExtension, 0);
    // With no extension given, the first module named "main" plus any extension wins, here main.s,
    // and the flag records the match through the extension.
    EXPECT_EQ(FindModule("main", 0), GetModuleRecord(0));
    EXPECT_EQ(ModuleFoundByExtension, 1);
    // Once DefaultSourceExtension is ".C", a bare name prefers the module with that extension, so
    // main.c is found over main.s.
    std::strcpy(DefaultSourceExtension, ".C");
    EXPECT_EQ(FindModule("main", 0), GetModuleRecord(1));
    EXPECT_EQ(FindModule("util", 0), GetModuleRecord(2));
    // A bare name must match a whole base name; a prefix such as "mai" finds nothing.
    EXPECT_EQ(FindModule("mai", 0), nullptr);
    char name[kModuleNameSize];
    GetNameText(GetModuleRecord(2)->name, name);
    EXPECT_STREQ(name, "UTIL.C");
}

TEST_F(LineTableTest, ReopeningAModuleContinuesItsTable)
{
    // x.c is reopened after y.c; its new row joins its existing table rather than making a third
    // module.
    AddLines("x.c", {{1, 0x10}, {2, 0x14}});
    AddLines("y.c", {{1, 0x100}});
    AddLines("x.c", {{3, 0x18}});
    EXPECT_EQ(ModuleCount(), 2u);
    SortSymbolsByAddress();
    EXPECT_EQ(GetModuleRecord(0)->lineCount, 3u);
    // The high address grows to the reopened row's 0x18.
    EXPECT_EQ(GetModuleRecord(0)->highAddress, 0x18u);
}

// One case: the name mode and drive letter to set, the file and directory given to AddModule, and
// the stored name expected.
struct ModuleNameCase {
    uint16_t baseNameMode;
    char drive;
    const char* file;
    const char* directory;
    const char* stored;
};

class ModuleNameTest : public StoreFixture, public ::testing::WithParamInterface<ModuleNameCase> { };

TEST_P(ModuleNameTest, BuildsTheStoredName)
{
    // Traced through the cases: mode 0 keeps only the upper-case base name, so "src/main.c" is
    // stored as "MAIN.C". Mode 1 joins the directory and the file with backslashes and adds the
    // drive letter only when the directory has none; "C:\x" keeps C, and a null directory leaves
    // the file alone.
    BaseNameMode = GetParam().baseNameMode;
    ProgramDriveLetter = GetParam().drive;
    ASSERT_EQ(AddModule(GetParam().file, GetParam().directory), 0);
    EXPECT_EQ(NameOf(GetModuleRecord(0)->name), GetParam().stored);
    // ProgramDriveLetter is global, so it is cleared for the tests that follow.
    ProgramDriveLetter = 0;
}

INSTANTIATE_TEST_SUITE_P(Names, ModuleNameTest,
                         ::testing::Values(ModuleNameCase{0, 0, "src/main.c", "/work", "MAIN.C"},
                                           ModuleNameCase{1, 0, "main.c", "/work/src", "\\WORK\\SRC\\MAIN.C"},
                                           ModuleNameCase{1, 'D', "main.c", "/src/", "D:\\SRC\\MAIN.C"},
                                           ModuleNameCase{1, 'D', "main.c", "C:\\x", "C:\\X\\MAIN.C"},
                                           // A rooted name is used as it stands.
                                           ModuleNameCase{1, 0, "/usr/src/lib.c", "/work", "/USR/SRC/LIB.C"},
                                           ModuleNameCase{1, 0, "main.c", nullptr, "MAIN.C"}));

TEST_F(LineTableTest, LongModuleNamesAreBounded)
{
    BaseNameMode = 1;
    std::string directory(400, 'd');
    // A 400-character directory still adds the module; the stored name is cut to kModuleNameSize -
    // 1 characters, which leaves room for its terminator.
    ASSERT_EQ(AddModule("main.c", directory.c_str()), 0);
    EXPECT_EQ(NameOf(GetModuleRecord(0)->name).size(), kModuleNameSize - 1);
}

TEST_F(LineTableTest, FindAddressOfLineResults)
{
    AddLines("f.c", {{5, 0x100}, {7, 0x108}, {5, 0x110}, {9, 0x118}, {7, 0x120}});
    // A module completed without any rows, which FindAddressOfLine reports with kNoLineEntries.
    AddModule("empty.c", nullptr);
    FinishModuleLines();
    SortSymbolsByAddress();
    uint32_t address = 0;
    EXPECT_EQ(FindAddressOfLine("f.c", 6, &address), 7);   // the next line with code
    EXPECT_EQ(address, 0x108u);
    EXPECT_EQ(FoundLineEntryIndex, 2u);
    EXPECT_EQ(NextSameLineEntry, 4u);
    EXPECT_EQ(FindAddressOfLine("f.c", 5, &address), 5);
    EXPECT_EQ(address, 0x100u);
    EXPECT_EQ(NextSameLineEntry, 2u);
    EXPECT_EQ(FindAddressOfLine("f.c", 9, &address), 9);
    EXPECT_EQ(NextSameLineEntry, 0u);
    // No line at or after 10 has code, so 0 is returned; an unknown module returns -1.
    EXPECT_EQ(FindAddressOfLine("f.c", 10, &address), 0);
    EXPECT_EQ(FindAddressOfLine("empty.c", 1, &address), kNoLineEntries);
    EXPECT_EQ(FindAddressOfLine("none.c", 1, &address), -1);
}

TEST_F(LineTableTest, FindLineByAddressPassesOverModulesWithoutLines)
{
    // The empty module comes first, so g.c is module 1 and h.c module 2; h.c's 0x1018 lies between
    // g.c's 0x1010 and 0x1020.
    AddModule("empty.c", nullptr);
    FinishModuleLines();
    AddLines("g.c", {{20, 0x1000}, {21, 0x1010}, {22, 0x1020}});
    AddLines("h.c", {{1, 0x1018}});
    SortSymbolsByAddress();
    uint32_t line = 0;
    // An address that starts an entry yields that entry's module and line.
    EXPECT_STREQ(FindLineByAddress(0x1010, &line), "G.C");
    EXPECT_EQ(line, 21u);
    EXPECT_EQ(FindLineByAddress(0x1014, &line), nullptr);
    EXPECT_EQ(LineAtOrBefore, 21u);   // h.c covers only 0x1018
    // 0x1012 starts no entry; the reported next entry is g.c's third one, at 0x1020, in module 1.
    EXPECT_EQ(FindLineByAddress(0x1012, &line), nullptr);
    EXPECT_EQ(NextLineEntry, 2u);
    EXPECT_EQ(NextLineModule, 1u);
    EXPECT_STREQ(FindLineAtOrBefore(0x1012, &line), "G.C");
    EXPECT_EQ(line, 21u);
    // 0x2000 lies above every module's highest address, so nothing is found.
    EXPECT_EQ(FindLineAtOrBefore(0x2000, &line), nullptr);
    EXPECT_EQ(FindLineByAddress(0, &line), nullptr);   // the empty module covers no address
}

// Lines past 32,767 and 65,535 are found and shown whole, unsigned.
TEST_F(LineTableTest, TheShownLineIsWhole)
{
    // 32798 is past 32767, and 70585 and 70586 are past 65535.
    AddLines("k.c", {{32798, 0x2000}, {70585, 0x2010}, {70586, 0x2020}});
    SortSymbolsByAddress();
    uint32_t line = 0;
    EXPECT_STREQ(FindLineAtOrBefore(0x2008, &line), "K.C");
    EXPECT_EQ(line, 32798u);
    EXPECT_STREQ(SymbolText(MakeNameHandle("f"), 0, 1, 0x2004), "K.C         :32798 : 00002004 f");
    EXPECT_STREQ(SymbolText(MakeNameHandle("f"), 0, 1, 0x2014), "K.C         :70585 : 00002014 f");
    uint32_t address = 0;
    EXPECT_EQ(FindAddressOfLine("k.c", 70585, &address), 70585);
    EXPECT_EQ(address, 0x2010u);
}

// Rows inside statements (optimised code): at one address the statement
// row's line is the one shown, and the others keep their entries there; a
// statement row of the line before starts an entry.
TEST_F(LineTableTest, StatementRowsKeepTheirPlace)
{
    // Rows are added with explicit statement flags, so none of them collapse; all six keep
    // entries.
    ASSERT_EQ(AddModule("s.c", nullptr), 0);
    struct Row {
        uint32_t line, address;
        bool statement;
    };
    for (const Row& r : {Row{40, 0x100, true}, Row{41, 0x100, false}, Row{41, 0x104, false}, Row{41, 0x108, true},
                         Row{42, 0x10C, false}, Row{43, 0x10C, true}})
        ASSERT_EQ(AddLineEntry(r.line, r.address, r.statement), 0);
    FinishModuleLines();
    SortSymbolsByAddress();
    FindModule("s.c", 0);
    ASSERT_EQ(GetModuleRecord(0)->lineCount, 6u);
    // The expected entries in order: a non-statement row that shares its address with another
    // line's statement row is marked kLineShadowed; the row of 41 at 0x104 keeps no flag.
    const std::pair<uint32_t, uint32_t> entries[] = {{40, kLineStatement}, {41, kLineShadowed}, {41, 0},
                                                     {41, kLineStatement}, {42, kLineShadowed}, {43, kLineStatement}};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(GetLineEntry(i)->line, entries[i].first) << i;
        EXPECT_EQ(GetLineEntry(i)->flags, entries[i].second) << i;
    }
    // At 0x100 and 0x10C two lines share an address, and the statement row's line, 40 or 43, is
    // the one returned.
    for (auto [address, shown] : {std::pair<uint32_t, uint32_t>{0x100, 40}, {0x10C, 43}}) {
        uint32_t line = 0;
        EXPECT_STREQ(FindLineByAddress(address, &line), "S.C");
        EXPECT_EQ(line, shown) << address;
    }
    uint32_t starts[4];
    ASSERT_EQ(FindLineStarts("s.c", 41, starts, 4), 1u) << "its statement row only";
    EXPECT_EQ(starts[0], 0x108u);
    ASSERT_EQ(FindLineStarts("s.c", 42, starts, 4), 1u) << "its only row, at another line's statement";
    EXPECT_EQ(starts[0], 0x10Cu);
    ASSERT_EQ(FindLineStarts("s.c", 43, starts, 4), 1u);
    EXPECT_EQ(starts[0], 0x10Cu);
    // A line with no rows has no starts.
    EXPECT_EQ(FindLineStarts("s.c", 44, starts, 4), 0u);
}

// DWARF rows: a statement row of the newest line at an address of its own
// starts an entry there (a loop that comes back to it reaches the line's
// start); its rows inside statements, and its rows at one address, do not.
TEST_F(LineTableTest, StatementRowsOfOneLineEachStartAnEntry)
{
    ASSERT_EQ(AddModule("r.c", nullptr), 0);
    struct Row {
        uint32_t line, address;
        bool statement;
    };
    // The two rows of 33 at 0x100 make one entry; the non-statement row at 0x104 makes none; the
    // statement row at 0x108 starts a new entry for the same line.
    for (const Row& r : {Row{33, 0x100, true}, Row{33, 0x100, true}, Row{33, 0x104, false}, Row{33, 0x108, true},
                         Row{34, 0x110, true}})
        ASSERT_EQ(AddStatementRow(r.line, r.address, r.statement), 0);
    FinishModuleLines();
    SortSymbolsByAddress();
    struct Case {
        uint32_t address, line, start, end;
    } cases[] = {{0x104, 33, 0x100, 0x108}, {0x108, 33, 0x108, 0x110}, {0x10C, 33, 0x108, 0x110}};
    for (const Case& c : cases) {
        LinePlace place{};
        ASSERT_TRUE(FindLinePlace(c.address, &place)) << std::hex << c.address;
        EXPECT_EQ(place.line, c.line) << std::hex << c.address;
        EXPECT_EQ(place.start, c.start) << std::hex << c.address;
        EXPECT_EQ(place.end, c.end) << std::hex << c.address;
        EXPECT_TRUE(place.statement) << std::hex << c.address;
    }
}

// A line's starts in each place of its code, and where no row of it is a
// statement, every row.
TEST_F(LineTableTest, LineStartsAreEveryPlaceOfTheLine)
{
    ASSERT_EQ(AddModule("i.c", nullptr), 0);
    for (uint32_t round = 0; round < 3; ++round) {
        ASSERT_EQ(AddLineEntry(9, 0x200 + round * 0x10, true), 0);
        ASSERT_EQ(AddLineEntry(10, 0x204 + round * 0x10, round != 1), 0);
        ASSERT_EQ(AddLineEntry(11, 0x208 + round * 0x10, false), 0);
    }
    FinishModuleLines();
    SortSymbolsByAddress();
    uint32_t starts[8];
    ASSERT_EQ(FindLineStarts("i.c", 9, starts, 8), 3u);
    EXPECT_EQ(starts[2], 0x220u);
    ASSERT_EQ(FindLineStarts("i.c", 10, starts, 8), 2u);
    EXPECT_EQ(starts[1], 0x224u);
    EXPECT_EQ(FindLineStarts("i.c", 11, starts, 8), 3u);
    EXPECT_EQ(FindLineStarts("i.c", 9, starts, 2), 2u) << "as many as there is room for";
}

// The entry that holds an address, its code ending where any module's next
// entry begins.
TEST_F(LineTableTest, LinePlaceOfAnAddress)
{
    // p.c holds 1@0x300 and 2@0x310; q.h then adds 7@0x308 and 8@0x30C, which lie between p.c's
    // two entries.
    AddLines("p.c", {{1, 0x300}, {2, 0x310}});
    ASSERT_EQ(AddModule("q.h", nullptr), 0);
    ASSERT_EQ(AddLineEntry(7, 0x308, false), 0);
    ASSERT_EQ(AddLineEntry(8, 0x30C, true), 0);
    FinishModuleLines();
    SortSymbolsByAddress();
    struct Case {
        uint32_t address, module, line, start, end;
        bool statement;
    } cases[] = {{0x300, 0, 1, 0x300, 0x308, true},
                 {0x304, 0, 1, 0x300, 0x308, true},
                 {0x30A, 1, 7, 0x308, 0x30C, false},
                 {0x30C, 1, 8, 0x30C, 0x310, true},
                 {0x310, 0, 2, 0x310, kNoAddressAbove, true}};
    for (const Case& c : cases) {
        LinePlace place{};
        ASSERT_TRUE(FindLinePlace(c.address, &place)) << std::hex << c.address;
        EXPECT_EQ(place.module, c.module) << std::hex << c.address;
        EXPECT_EQ(place.line, c.line) << std::hex << c.address;
        EXPECT_EQ(place.start, c.start) << std::hex << c.address;
        EXPECT_EQ(place.end, c.end) << std::hex << c.address;
        EXPECT_EQ(place.statement, c.statement) << std::hex << c.address;
    }
    LinePlace place{};
    // 0x2FC is below every entry, so no place is found.
    EXPECT_FALSE(FindLinePlace(0x2FC, &place));
}

// A sequence's end closes its last line: the line holds up to the end and
// no line from there, unless the next sequence starts there; a row at the
// end itself holds no code but keeps its address for its line.
TEST_F(LineTableTest, SequenceEndClosesTheLastLine)
{
    ASSERT_EQ(AddModule("s.c", nullptr), 0);
    for (auto [line, address] : {std::pair<uint32_t, uint32_t>{1, 0x400},
                                 {2, 0x408},
                                 {0, 0x410},
                                 {3, 0x410},
                                 {0, 0x418},
                                 {4, 0x420},
                                 {5, 0x428},
                                 {0, 0x428}})
        ASSERT_EQ(line ? AddLineEntry(line, address) : AddLineSequenceEnd(address), 0);
    FinishModuleLines();
    SortSymbolsByAddress();
    struct Case {
        uint32_t address, line, end;   // line 0: none
    } cases[] = {{0x40C, 2, 0x410}, {0x410, 3, 0x418}, {0x414, 3, 0x418}, {0x418, 0, 0},
                 {0x41C, 0, 0},     {0x424, 4, 0x428}, {0x428, 0, 0}};
    for (const Case& c : cases) {
        LinePlace place{};
        ASSERT_EQ(FindLinePlace(c.address, &place), c.line != 0) << std::hex << c.address;
        uint32_t line = 0;
        EXPECT_EQ(FindLineAtOrBefore(c.address, &line) != nullptr, c.line != 0) << std::hex << c.address;
        if (c.line == 0)
            continue;
        EXPECT_EQ(place.line, c.line) << std::hex << c.address;
        EXPECT_EQ(line, c.line) << std::hex << c.address;
        EXPECT_EQ(place.end, c.end) << std::hex << c.address;
    }
    uint32_t line = 0, address = 0;
    FindLineByAddress(0x41C, &line);
    ASSERT_EQ(NextLineModule, 0u);   // the next line after the gap
    // Selects module 0 before its entry is read through NextLineEntry.
    CurrentModule = 0;
    EXPECT_EQ(GetLineEntry(NextLineEntry)->line, 4u);
    EXPECT_EQ(FindAddressOfLine("s.c", 5, &address), 5);
    EXPECT_EQ(address, 0x428u);
}
