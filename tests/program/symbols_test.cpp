/*
 * Tests the global symbol table. Symbols are numbered from 1 in the order they are added, and a
 * name lookup returns 0 when nothing matches. Name lookups follow a mode, case sensitivity and the
 * plain-names switch. Address lookups need SortSymbolsByAddress, or AddSymbolSorted, to have built
 * the address index first. Also tested are name-and-offset text, deletion, the table's capacity
 * and BaseName.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "program/comb_sort.h"
#include "program/store_fixture.h"

using SymbolTest = StoreFixture;

TEST_F(SymbolTest, HashFoldsCaseUnderscoresAndAtSigns)
{
    // Case, leading underscores and '@' do not change the hash, so every spelling a lookup mode
    // may accept lands in one chain, while letter order still matters.
    EXPECT_EQ(SymbolNameHash("main"), SymbolNameHash("MAIN"));
    EXPECT_EQ(SymbolNameHash("main"), SymbolNameHash("__main"));
    EXPECT_EQ(SymbolNameHash("main"), SymbolNameHash("ma@in"));
    EXPECT_NE(SymbolNameHash("main"), SymbolNameHash("mian"));
}

struct LookupCase {
    std::vector<const char*> stored;
    const char* query;
    uint16_t mode;
    uint16_t caseSensitive;
    uint16_t plain;
    // found is 0-based into stored, so the expected lookup result is found + 1, and 0 when found
    // is -1.
    int found;   // index into stored, -1 none
};

class LookupTest : public StoreFixture, public ::testing::WithParamInterface<LookupCase> { };

TEST_P(LookupTest, FindsByTheModesRules)
{
    const LookupCase& c = GetParam();
    for (std::size_t i = 0; i < c.stored.size(); ++i)
        ASSERT_EQ(AddGlobalSymbol(c.stored[i], 0x1000 + 4 * static_cast<uint32_t>(i), 0), 0);
    CaseSensitiveNames = c.caseSensitive;
    PlainSymbolNames = c.plain;
    EXPECT_EQ(FindSymbolByName(c.query, c.mode), static_cast<uint32_t>(c.found + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LookupTest,
    ::testing::Values(LookupCase{{"_main"}, "main", 0, 0, 0, 0},    // mode 0 drops the compiler's underscore
                      LookupCase{{"_main"}, "main", 2, 0, 0, -1},   // mode 2 is exact
                      LookupCase{{"_main"}, "main", 1, 0, 0, 0},    // mode 1 wants the underscored form
                      LookupCase{{"main"}, "main", 1, 0, 0, -1}, LookupCase{{"main"}, "main", 0, 0, 0, 0},
                      LookupCase{{"__main"}, "_main", 0, 0, 0, 0},   // one underscore also finds two
                      LookupCase{{"main"}, "_main", 0, 0, 0, -1}, LookupCase{{"main"}, "MAIN", 0, 0, 0, 0},
                      LookupCase{{"main"}, "MAIN", 0, 1, 0, -1},
                      LookupCase{{"_main"}, "main", 0, 0, 1, -1},   // plain names: no underscore rules
                      LookupCase{{"_main"}, "main", 1, 0, 1, -1},
                      LookupCase{{"main", "_main"}, "main", 0, 0, 0, 0},   // chain order: the first added
                      LookupCase{{"_main", "main"}, "main", 0, 0, 0, 0}));

TEST_F(SymbolTest, AddressIndexSortsAndFindsTheSymbolAtOrBelow)
{
    AddGlobalSymbol("c", 0x300, 0);
    AddGlobalSymbol("a", 0x100, 0);
    AddGlobalSymbol("b", 0x200, 0);
    SortSymbolsByAddress();
    EXPECT_EQ(LowestSymbolAddress, 0x100u);
    EXPECT_EQ(HighestSymbolAddress, 0x300u);
    // Below the lowest address the result is 0; otherwise it is the 1-based index of the symbol at
    // or below the address.
    EXPECT_EQ(FindSymbolIndexByAddr(0xFF), 0u);
    EXPECT_EQ(FindSymbolIndexByAddr(0x100), 1u);
    EXPECT_EQ(FindSymbolIndexByAddr(0x2FF), 2u);
    EXPECT_EQ(FindSymbolIndexByAddr(0x300), 3u);
    // Above the highest symbol the result is also 0, even though 0x300 lies just below.
    EXPECT_EQ(FindSymbolIndexByAddr(0x301), 0u);
}

TEST_F(SymbolTest, ManySymbolsAcrossIndexPagesSortRight)
{
    const uint32_t n = 9000;   // more than one index page
    for (uint32_t i = 0; i < n; ++i)
        ASSERT_EQ(AddGlobalSymbol(("s" + std::to_string(i)).c_str(), (n - i) * 16, 0), 0);
    SortSymbolsByAddress();
    for (uint32_t i = 1; i < n; ++i)
        ASSERT_LE(SymbolByAddressIndex(i - 1)->address, SymbolByAddressIndex(i)->address);
    // p is 1-based, so p - 1 is the symbol at 16 * 4500, three bytes below the query.
    uint32_t p = FindSymbolIndexByAddr(16 * 4500 + 3);
    EXPECT_EQ(SymbolByAddressIndex(p - 1)->address, 16u * 4500);
    // The last symbol added carries number n.
    EXPECT_EQ(FindSymbolByName("s8999", 2), n);
}

// Symbols at one address keep the order the comb sort's gaps give them
// (the rule the line tables share), here taken over a plain array.
TEST_F(SymbolTest, EqualAddressesKeepTheCombSortsOrder)
{
    const uint32_t n = 9000;                               // more than one index page
    std::vector<std::pair<uint32_t, uint32_t>> expected;   // address, symbol number
    for (uint32_t i = 0; i < n; ++i) {
        // Multiplying by 7919 and taking the result mod 61 spreads the symbols over 61 addresses,
        // so thousands share each one.
        const uint32_t address = 0x1000 + (i * 7919u % 61) * 4;
        ASSERT_EQ(AddGlobalSymbol(("s" + std::to_string(i)).c_str(), address, 0), 0);
        expected.push_back({address, i});
    }
    SortSymbolsByAddress();
    // The same CombSort, given the count, a key reader and a swapper, reorders the expected list;
    // slot by slot it must match the address index.
    CombSort(
        n, [&](uint32_t i) { return expected[i].first; },
        [&](uint32_t i, uint32_t j) { std::swap(expected[i], expected[j]); });
    for (uint32_t i = 0; i < n; ++i)
        ASSERT_EQ(*AddressIndexSlot(i), expected[i].second) << i;
}

TEST_F(SymbolTest, SymbolNameAtGivesNameAndOffset)
{
    AddGlobalSymbol("main", 0x80001000, 0);
    AddGlobalSymbol("end", 0x80100000, 0);
    SortSymbolsByAddress();
    EXPECT_STREQ(SymbolNameAt(0x80001000, 0), "main");
    // Offsets are printed in hex after '+'; with 0 as the second argument only an exact address
    // gives a name.
    EXPECT_STREQ(SymbolNameAt(0x8000101C, 1), "main+1C");
    EXPECT_STREQ(SymbolNameAt(0x80013345, 1), "main+12345");
    EXPECT_EQ(SymbolNameAt(0x8000101C, 0), nullptr);
    // Below the lowest symbol there is no name at all.
    EXPECT_EQ(SymbolNameAt(0x80000FFF, 1), nullptr);
    AddSymbolSorted("zero", 0, 0);
    EXPECT_STREQ(SymbolNameAt(0x80000000, 1), "zero+80000000");   // 2 GB above is no negative offset
}

TEST_F(SymbolTest, TwoSymbolsAtOneAddress)
{
    AddGlobalSymbol("first", 0x500, 0);
    AddGlobalSymbol("second", 0x500, 0);
    SortSymbolsByAddress();
    std::string name = SymbolNameAt(0x500, 0);
    // Either symbol is accepted for the shared address.
    EXPECT_TRUE(name == "first" || name == "second");
    EXPECT_EQ(FindSymbolByName("second", 2), 2u);
}

TEST_F(SymbolTest, SymbolTextNegativeOffsetAndLocation)
{
    // A negative offset is written with '-' and its magnitude in hex.
    EXPECT_STREQ(SymbolText(MakeNameHandle("x"), -0x20, 0, 0), "x-20");
    // A nonzero third argument gives the padded location form, with the address before the name.
    EXPECT_STREQ(SymbolText(MakeNameHandle("x"), 0, 1, 0x1234), "                  : 00001234 x");
}

TEST_F(SymbolTest, FirstSortedSymbolSetsBothBounds)
{
    ASSERT_EQ(AddSymbolSorted("only", 0x4000, 0), 0);
    EXPECT_EQ(LowestSymbolAddress, 0x4000u);
    EXPECT_EQ(HighestSymbolAddress, 0x4000u);
    // A single sorted insert is enough for address lookups; no sort is needed.
    EXPECT_EQ(FindSymbolIndexByAddr(0x3FFF), 0u);
    EXPECT_EQ(FindSymbolIndexByAddr(0x4000), 1u);
}

TEST_F(SymbolTest, SortedInsertionKeepsTheOrderAcrossPages)
{
    for (uint32_t i = 0; i < 8200; ++i)
        AddGlobalSymbol(("g" + std::to_string(i)).c_str(), 0x10000 + i * 8, 0);
    SortSymbolsByAddress();
    // These three land below, inside and above the sorted run, checking insertion at each place.
    ASSERT_EQ(AddSymbolSorted("below", 0x100, 0), 0);
    ASSERT_EQ(AddSymbolSorted("inside", 0x10004, 0), 0);
    ASSERT_EQ(AddSymbolSorted("above", 0x90000, 0), 0);
    for (uint32_t i = 1; i < SymbolCount(); ++i)
        ASSERT_LE(SymbolByAddressIndex(i - 1)->address, SymbolByAddressIndex(i)->address) << i;
    EXPECT_STREQ(SymbolNameAt(0x10004, 0), "inside");
    EXPECT_STREQ(SymbolNameAt(0x100, 0), "below");
    EXPECT_EQ(HighestSymbolAddress, 0x90000u);
}

TEST_F(SymbolTest, DeletingKeepsTheCountAndTheBoundsRight)
{
    AddSymbolSorted("low", 0x100, 0);
    AddSymbolSorted("mid", 0x200, 0);
    AddSymbolSorted("high", 0x300, 0);
    // Deletion matches the name exactly and returns 1 when nothing matches.
    EXPECT_EQ(DeleteSymbol("_high"), 1);   // no underscore rules
    EXPECT_EQ(DeleteSymbol("high"), 0);
    // The count stays at 3 because a deleted entry keeps its slot, with its address set to
    // kDeletedSymbol.
    EXPECT_EQ(SymbolCount(), 3u);
    EXPECT_EQ(HighestSymbolAddress, 0x200u);
    EXPECT_EQ(SymbolByAddressIndex(2)->address, kDeletedSymbol);
    EXPECT_EQ(FindSymbolByName("high", 0), 0u);
    EXPECT_EQ(FindSymbolIndexByAddr(0x300), 0u);
    EXPECT_EQ(DeleteSymbol("low"), 0);
    EXPECT_EQ(LowestSymbolAddress, 0x200u);
    // top follows mid at index 1, ahead of the deleted entries.
    ASSERT_EQ(AddSymbolSorted("top", 0x400, 0), 0);
    EXPECT_EQ(SymbolByAddressIndex(1)->address, 0x400u);
    EXPECT_STREQ(SymbolNameAt(0x400, 0), "top");
}

TEST_F(SymbolTest, AFullSymbolTableRefusesTheAdd)
{
    uint32_t added = 0;
    // Adding stops at the first nonzero return, which comes when the table is full.
    while (AddGlobalSymbol(("n" + std::to_string(added)).c_str(), added, 0) == 0)
        ++added;
    EXPECT_EQ(added, 8u * kSymbolsPerPage);   // 2u pages with u = 4
    // The first symbol is still found once the table is full.
    EXPECT_EQ(FindSymbolByName("n0", 2), 1u);
}

TEST_F(SymbolTest, BaseNameSkipsEverySeparator)
{
    EXPECT_STREQ(BaseName("C:\\SRC\\MAIN.C"), "MAIN.C");
    EXPECT_STREQ(BaseName("/work/src/main.c"), "main.c");
    EXPECT_STREQ(BaseName("D:main.c"), "main.c");
    // 0x95 starts a two-byte character, so the 0x5C after it belongs to that character and the
    // name stays whole.
    EXPECT_STREQ(BaseName("\x95\x5C"
                          "a"),
                 "\x95\x5C"
                 "a");   // a trail byte is no separator
}
