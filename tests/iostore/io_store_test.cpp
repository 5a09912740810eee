// The store's tree of visible lines, its texts in pages, and its pages
// carried over a reset of the debug-information pool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "io_test_files.h"
#include "iowindow/store/io_preprocessor.h"
#include "iowindow/store/io_temp_files.h"
#include "program/debug_store.h"
#include "packed_field.h"

namespace {

// 1 g1 { 2 r1, 3 g2 { 4 r2, 5 g3 { 6 r3 } }, 7 r4 }, 8 r5
const char* const kNested =
    "$g1 : \"G1\" = {\n"
    "  r1 : \"R1\" = { size byte; }, { };\n"
    "  $g2 : \"G2\" = {\n"
    "    r2 : \"R2\" = { size byte; }, { };\n"
    "    $g3 : \"G3\" = { r3 : \"R3\" = { size word; }, { flag (0) \"F\" = 0 : \"zero\", 1 : \"one\"; }; };\n"
    "  };\n"
    "  r4 : \"R4\" = { size long; }, { };\n"
    "};\n"
    "r5 : \"R5\" = { size long; }, { };\n";

TEST(IoStoreTree, RevealsAnEntryInsideClosedGroups)
{
    // LoadDefinition gives the visible line count: kNested has two top-level entries, g1 and r5,
    // and g1 starts closed, so the count is 2.
    ASSERT_EQ(LoadDefinition(kNested), 2);
    uint16_t line = 0;
    // Revealing entry 6 (r3) opens every group around it (g1, g2 and g3), so all eight entries
    // become visible, and line receives r3's place among them.
    EXPECT_EQ(IoDefRevealNode(6, &line), 8);   // g1 r1 g2 r2 g3 r3 r4 r5
    EXPECT_EQ(line, 6);
    EXPECT_EQ(IoDefEntryAtLine(6), 6);
    EXPECT_EQ(IoDefEntryAtLine(9), 0);
    // The collapsed flags of the three enclosing groups are read through Packed; each is cleared
    // by the reveal.
    EXPECT_EQ(Packed(IoDefEntryById(1)->collapsed), 0);
    EXPECT_EQ(Packed(IoDefEntryById(3)->collapsed), 0);
    EXPECT_EQ(Packed(IoDefEntryById(5)->collapsed), 0);
    // A number that is no entry opens nothing.
    EXPECT_EQ(IoDefRevealNode(40, &line), 8);
    // On a miss the tree stays as it was (still 8 lines) and the out-parameter is set to 0.
    EXPECT_EQ(line, 0);
}

TEST(IoStoreTree, OpensAndClosesGroupsByLine)
{
    ASSERT_EQ(LoadDefinition(kNested), 2);
    EXPECT_EQ(IoDefExpand(1), 5);     // g1 r1 g2 r4 r5
    EXPECT_EQ(IoDefCollapse(2), 5);   // a register's line: nothing changes
    EXPECT_EQ(IoDefExpand(3), 7);     // g2 opens: r2 g3
    EXPECT_EQ(IoDefEntryAtLine(5), 5);
    EXPECT_EQ(IoDefCollapse(1), 2);
    EXPECT_EQ(IoDefEntryAtLine(2), 8);
}

TEST(IoStoreTree, ShowsNothingAfterAFailedLoad)
{
    ASSERT_EQ(LoadDefinition(kNested), 2);
    // A group with no members makes the whole load fail with 0, and the tree of the earlier load
    // is not kept.
    EXPECT_EQ(LoadDefinition("$g : \"G\" = { };\n"), 0);
    uint16_t line = 9;
    EXPECT_EQ(IoDefRevealNode(1, &line), 0);
    EXPECT_EQ(line, 0);
    // Once the store is unloaded, re-reading an entry's body fails with -1.
    EXPECT_EQ(IoDefParseEntryBodyAt(2, 1), -1);
}

TEST(IoStoreTree, ClearsReusedPagesOnReload)
{
    ASSERT_EQ(LoadDefinition(kNested), 2);
    // The reload reuses pages that held the larger tree: entry 2's name and entry 1's next link
    // read as zero, so nothing of the old tree shows through.
    ASSERT_EQ(LoadDefinition("only : \"O\" = { }, { };\n"), 1);
    EXPECT_EQ(Packed(IoDefEntryById(2)->name), 0u);
    EXPECT_EQ(Packed(IoDefEntryById(1)->next), 0);
}

TEST(IoStoreStrings, StartANewPageWhenATextDoesNotFit)
{
    ASSERT_EQ(LoadDefinition(kNested), 2);
    std::string filler(1000, 'f');
    IoStringRef ref = 0;
    // A reference packs the page number in its high 16 bits and the offset in its low 16. Filler
    // texts of 1000 bytes go onto page 0 until the last one starts within 2001 bytes of the page's
    // end.
    while (((ref = IoStoreString(filler.data(), filler.size())) >> 16) == 0 && (ref & 0xFFFF) + 2001 < kIoPageSize) { }
    // fill counts each text as its length plus one byte, so the last filler ends at its offset +
    // 1001, the first byte still free.
    uint32_t fill = (ref & 0xFFFF) + 1001;
    std::string text(100, 't');
    while (fill + 101 <= kIoPageSize) {
        // Empty texts take one byte each and pad the page until fewer than 150 bytes remain.
        IoStoreString("", 0);
        fill += 1;
        if (kIoPageSize - fill < 150)
            break;
    }
    // This text leaves about 50 bytes free, so it still lands on the filler's page.
    IoStringRef big = IoStoreString(std::string(kIoPageSize - fill - 50, 'g').data(), kIoPageSize - fill - 50);
    EXPECT_EQ(big >> 16, ref >> 16);
    IoStringRef crossing = IoStoreString(text.data(), text.size());
    // The 100-byte text does not fit in what is left, so it starts at offset 0 of the next page
    // instead of being split across two pages.
    EXPECT_EQ(crossing, ((ref >> 16) + 1) << 16);
    EXPECT_EQ(StoredText(crossing), text);
}

// The state a program load must keep: the tree, its open groups, the
// selected register's fields; the swap file goes.
TEST(IoStoreSwap, CarriesTheStoreOverAPoolReset)
{
    ASSERT_EQ(LoadDefinition(kNested), 2);
    uint16_t line = 0;
    IoDefRevealNode(6, &line);
    // Parsing r3's body puts its bit field F and its values "zero" and "one" into the store before
    // the reset, so the checks below can look for them.
    ASSERT_EQ(IoDefParseEntryBodyAt(6, 1), 0);
    ResetDebugInfoKeepState();
    // After the reset the three groups opened by the reveal are still open.
    EXPECT_EQ(IoDefRevealNode(6, &line), 8);
    EXPECT_EQ(StoredText(IoDefEntryById(6)->name), "r3");
    // Values and bit fields are numbered from 0: value 1 is "one" and bit field 0 is F.
    EXPECT_EQ(StoredText(IoDefValueById(1)->name), "one");
    EXPECT_EQ(StoredText(IoDefBitFieldById(0)->name), "F");
    char swap[kIoTempPathSize];
    ASSERT_EQ(IoTempPath("evdio.$$$", swap), IoTempStatus::Ok);
    EXPECT_FALSE(std::filesystem::exists(swap));
    // The re-read still works on the kept pages.
    EXPECT_EQ(IoDefParseEntryBodyAt(6, 1), 0);
}

TEST(IoStoreSwap, AFailedSwapLeavesTheStoreUnloaded)
{
    ASSERT_EQ(LoadDefinition(kNested), 2);
    char swap[kIoTempPathSize];
    ASSERT_EQ(IoTempPath("evdio.$$$", swap), IoTempStatus::Ok);
    // A directory in the swap file's place: the file cannot be made.
    std::filesystem::create_directory(swap);
    // With the swap file impossible to create, the reset cannot carry the store over and leaves it
    // unloaded.
    ResetDebugInfoKeepState();
    std::filesystem::remove(swap);
    uint16_t line = 9;
    EXPECT_EQ(IoDefRevealNode(1, &line), 0);
    EXPECT_EQ(IoDefEntryAtLine(1), 0);
    EXPECT_EQ(IoDefParseEntryBodyAt(1, 1), -1);
    // A new load brings it back.
    EXPECT_EQ(LoadDefinition(kNested), 2);
}

TEST(IoStoreSwap, DropsPagesThatAResetTookUnseen)
{
    ASSERT_EQ(LoadDefinition(kNested), 2);
    // Unlike ResetDebugInfoKeepState, this reset does not carry the pages over, so the store drops
    // them and no entry can be looked up.
    ResetDebugInfoStore();
    uint16_t line = 9;
    EXPECT_EQ(IoDefRevealNode(1, &line), 0);
    EXPECT_EQ(IoDefEntryById(1), nullptr);
}

TEST(IoStoreNumbers, ParseTypedValues)
{
    uint32_t value = 0;
    EXPECT_EQ(IoDefParseNumber("1F", &value, 16), 0);
    EXPECT_EQ(value, 0x1Fu);
    // "10+2" is a sum read in base 16: 0x10 + 2 = 0x12.
    EXPECT_EQ(IoDefParseNumber("10+2", &value, 16), 0);
    EXPECT_EQ(value, 0x12u);
    EXPECT_EQ(IoDefParseNumber("48", &value, 10), 0);
    EXPECT_EQ(value, 48u);
    value = 7;
    // A failed parse returns 1 and leaves the value untouched, so it is still 7 after both
    // failures.
    EXPECT_EQ(IoDefParseNumber("zz)", &value, 16), 1);
    EXPECT_EQ(IoDefParseNumber("", &value, 16), 1);
    EXPECT_EQ(value, 7u);
}

TEST(IoStoreForms, KeepsTheSharedTextWithinEightCharacters)
{
    char text[kIoFormTextSize + 1];
    // Nine characters go past the eight-character limit and are refused with 1; exactly eight are
    // taken.
    EXPECT_EQ(IoFormFieldStore(0, "123456789"), 1);
    EXPECT_EQ(IoFormFieldStore(0, "abc"), 0);
    IoFormFieldText(3, text);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(IoFormFieldStore(0, "12345678"), 0);
}

TEST(IoStoreFiles, ChoosesTheFileByChipCode)
{
    EXPECT_STREQ(GetIoDefinitionFileName(70), "RVDVR4131.IO");
    EXPECT_STREQ(GetIoDefinitionFileName(89), "RVDVR4133.IO");
    EXPECT_STREQ(GetIoDefinitionFileName(15), "RVDV851.IO");
    EXPECT_STREQ(GetIoDefinitionFileName(54), "RVDVR4122.IO");
    // Codes 53 and 54 both choose the same file.
    EXPECT_STREQ(GetIoDefinitionFileName(53), "RVDVR4122.IO");
}

TEST(IoStoreFiles, CloseDeletesThePreprocessedFile)
{
    ASSERT_EQ(LoadDefinition(kNested), 2);
    std::string path = PreprocessorOutputPath();
    ASSERT_TRUE(std::filesystem::exists(path));
    // Closing the store also removes the preprocessor's output file.
    IoDefClose();
    EXPECT_FALSE(std::filesystem::exists(path));
}

}   // namespace
