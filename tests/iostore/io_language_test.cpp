// The definition language over small files: the errors (with their lines)
// of malformed and hostile texts, the entry tree of pass 1, and the fields
// and values that pass 2 builds for one register or form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "io_test_files.h"
#include "iowindow/store/io_def_format.h"
#include "target/config_file.h"
#include "packed_field.h"

namespace {

constexpr const char* kRegister = "r : \"R\" = { size byte; address 0x10; }, { };\n";

struct ErrorCase {
    const char* name;
    std::string source;
    ErrorSeen error;
};

class IoLanguageErrors : public ::testing::TestWithParam<ErrorCase> { };

// Every malformed file is refused at its load with the code, the missing
// character and the line of the first fault; no tree is shown.
TEST_P(IoLanguageErrors, RefuseTheLoad)
{
    // LoadDefinition returns the number of top-level items loaded, as the other tests show (2 for
    // kTree's form and group). 0 means the whole file was refused.
    EXPECT_EQ(LoadDefinition(GetParam().source), 0);
    EXPECT_EQ(RecordedError(), GetParam().error);
    // line starts at a value the call could overwrite. The check is the return value: entry 1 does
    // not exist after a refused load.
    uint16_t line = 9;
    EXPECT_EQ(IoDefRevealNode(1, &line), 0);
}

std::string Field(const std::string& field) { return "r : \"R\" = { size long; },\n{ " + field + " };\n"; }

// A put format must hold exactly one integer conversion, so %s, %n, a star width, two conversions
// and a bare %% are each refused. The two titles add up to 140 characters, more than the 132 the
// case name allows.
INSTANTIATE_TEST_SUITE_P(
    Cases, IoLanguageErrors,
    ::testing::Values(ErrorCase{"EmptyFile", "", {61, 0, 1}}, ErrorCase{"EmptyGroup", "$g : \"G\" = { };\n", {3, 0, 1}},
                      ErrorCase{"TextAfterTheLastItem", std::string(kRegister) + "\n5\n", {3, 0, 3}},
                      ErrorCase{"FormAfterARegister", std::string(kRegister) + "%f : \"F\" = { \"a\" };\n", {3, 0, 2}},
                      ErrorCase{"AttributeWithoutSemicolon", "r : \"R\" = { read x }, { };\n", {5, ';', 1}},
                      ErrorCase{"ValidOptionNotN", "r : \"R\" = { valid 0xFF : X, 0x0F; }, { };\n", {3, 0, 1}},
                      ErrorCase{"EndInsideARegister", "\n\nr : \"R\" = { size", {3, 0, 4}},
                      ErrorCase{"StringOf129", "r : \"" + std::string(129, 's') + "\" = { }, { };\n", {4, 0, 1}},
                      ErrorCase{"BitOver31", Field("flag (32) \"F\" = 0 : \"a\";"), {3, 0, 2}},
                      ErrorCase{"PutWithString", Field("value (0-7) \"V\" = put : [%s];"), {3, 0, 2}},
                      ErrorCase{"PutWithCount", Field("value (0-7) \"V\" = put : [%x%n];"), {3, 0, 2}},
                      ErrorCase{"PutWithTwoConversions", Field("value (0-7) \"V\" = put : [%x %x];"), {3, 0, 2}},
                      ErrorCase{"PutWithStarWidth", Field("value (0-7) \"V\" = put : [%*x];"), {3, 0, 2}},
                      ErrorCase{"PutWithoutConversion", Field("value (0-7) \"V\" = put : [100%%];"), {3, 0, 2}},
                      ErrorCase{"TitleBlockOver132",
                                Field("flag (0) \"F\" = title : \"" + std::string(100, 't') + "\", \"" +
                                      std::string(40, 'u') + "\", 0 : \"a\";"),
                                {4, 0, 2}}),
    [](const auto& info) { return info.param.name; });

// 128 bytes is the longest string accepted; StringOf129 above is the first length refused with
// code 4.
TEST(IoLanguage, AcceptsAStringOf128Bytes)
{
    EXPECT_EQ(LoadDefinition("r : \"" + std::string(128, 's') + "\" = { }, { };\n"), 1);
    EXPECT_EQ(StoredText(IoDefEntryById(1)->title).size(), 128u);
}

// Pass 1 reads a register's fields for their syntax only; pass 2 refuses
// a help before any field, with the line counted from the file's start.
TEST(IoLanguage, ReportsAReReadErrorAtItsLineInTheFile)
{
    ASSERT_EQ(LoadDefinition("$g : \"G\" = {\n r : \"R\" = { size word; },\n{\n help = \"h\";\n"
                             " flag (0) \"F\" = 0 : \"a\"; };\n};\n"),
              1);
    EXPECT_EQ(IoDefParseEntryBodyAt(2, 1), -1);
    EXPECT_EQ(RecordedError(), (ErrorSeen{3, 0, 4}));
    // The next re-read starts clean.
    EXPECT_EQ(IoDefParseEntryBodyAt(1, 1), -1);
    EXPECT_EQ(RecordedError(), (ErrorSeen{2, 0, 0}));
}

// Ids are given in file order: form 1, top 2, a 3, inner 4, b 5. The second address line and the
// NOAUTO option are what the kind and mask checks below rely on.
const char* const kTree = "%form : \"Form\" = { str(1,8) \"abc\" CR strd(2, 3), \"x\" };\n"
                          "$top : \"Top\" = {\n"
                          "  a : \"A\" = { size word; address 0x100, 0x104; address 0x200, 0x204;\n"
                          "                valid 0xFF : NOAUTO, 0x0F; default 5; }, { };\n"
                          "  help = \"top a\", \"two\";\n"
                          "  $inner : \"Inner\" = { b : \"B\" = { size long; offset 0x10, 0x20; }, { }; };\n"
                          "};\n";

TEST(IoLanguage, BuildsTheEntryTree)
{
    // Set only for the load, so that b's offset 0x10 becomes 0xA010 (basePio plus offset). Reset
    // to 0 so the value does not carry into other tests.
    TargetConfig.basePio = 0xA000;
    ASSERT_EQ(LoadDefinition(kTree), 2);
    TargetConfig.basePio = 0;
    const IoDefEntry& form = *IoDefEntryById(1);
    const IoDefEntry& top = *IoDefEntryById(2);
    const IoDefEntry& a = *IoDefEntryById(3);
    const IoDefEntry& inner = *IoDefEntryById(4);
    const IoDefEntry& b = *IoDefEntryById(5);
    EXPECT_EQ(Packed(top.kind), kIoKindGroup);
    EXPECT_EQ(StoredText(top.name), "top");
    EXPECT_EQ(StoredText(top.title), "Top");
    // next chains siblings and 0 ends the chain. back points to the previous sibling or, for a
    // first child, to the parent. So top.back is 1 (form), a.back is 2 (top), inner.back is 3 (a)
    // and b.back is 4 (inner).
    EXPECT_EQ(Packed(form.next), 2);
    EXPECT_EQ(Packed(top.back), 1);
    EXPECT_EQ(Packed(top.firstChild), 3);
    EXPECT_EQ(Packed(top.next), 0);
    EXPECT_EQ(Packed(a.back), 2);
    EXPECT_EQ(Packed(a.next), 4);
    EXPECT_EQ(Packed(inner.back), 3);
    EXPECT_EQ(Packed(inner.firstChild), 5);
    EXPECT_EQ(Packed(b.back), 4);
    // Kind bits are set, not added: two second addresses are one bit.
    EXPECT_EQ(Packed(a.kind), kIoKindSecondAddress | kIoKindNoAutoRead | kIoKindNoValue);
    // The later address line replaces the earlier one: 0x200 and 0x204, not 0x100 and 0x104.
    EXPECT_EQ(Packed(a.address), 0x200u);
    EXPECT_EQ(Packed(a.secondAddress), 0x204u);
    // valid gives the read mask before the colon and the write mask after it. NOAUTO sets
    // NoAutoRead in the kind.
    EXPECT_EQ(Packed(a.readMask), 0xFFu);
    EXPECT_EQ(Packed(a.writeMask), 0x0Fu);
    EXPECT_EQ(Packed(a.defaultValue), 5u);
    // size word is 2 bytes. depth is 1 for a child of the top group and 2 for b inside inner.
    EXPECT_EQ(Packed(a.size), 2);
    EXPECT_EQ(Packed(a.depth), 1);
    // The help after a belongs to a. Its width is the longer line: "top a" has 5 characters, "two"
    // has 3.
    EXPECT_EQ(Packed(a.helpLines), 2);
    EXPECT_EQ(Packed(a.helpWidth), 5);
    EXPECT_EQ(Packed(b.address), 0xA010u);
    EXPECT_EQ(Packed(b.secondAddress), 0x20u);
    EXPECT_EQ(Packed(b.depth), 2);
    EXPECT_EQ(Packed(form.kind), kIoKindForm);

    IoHelpSeek(a.helpOffset);
    char line[200];
    // IoHelpNextLine returns 0 for the first line and 1 for the last, as these two calls show.
    EXPECT_EQ(IoHelpNextLine(line, sizeof line), 0);
    EXPECT_STREQ(line, "top a");
    EXPECT_EQ(IoHelpNextLine(line, sizeof line), 1);
    EXPECT_STREQ(line, "two");
}

TEST(IoLanguage, ReadsAFormsItems)
{
    ASSERT_EQ(LoadDefinition(kTree), 2);
    ASSERT_EQ(IoDefParseEntryBodyAt(1, 1), 0);
    const IoDefEntry& form = *IoDefEntryById(1);
    // Bit-field ids start at 0, while entry ids start at 1. firstStr 0 names the form's first Str
    // item.
    ASSERT_EQ(Packed(form.fieldCount), 4);
    EXPECT_EQ(Packed(form.firstStr), 0);
    struct Expected {
        IoFieldKind kind;
        uint16_t column, row, width;
    } expected[] = {{IoFieldKind::Str, 1, 0, 8},
                    {IoFieldKind::Text, 9, 0, 3},
                    {IoFieldKind::StrD, 1, 1, 3},
                    {IoFieldKind::Text, 4, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        const IoBitField& f = *IoDefBitFieldById(i);
        EXPECT_EQ(Packed(f.kind), expected[i].kind) << i;
        EXPECT_EQ(Packed(f.column), expected[i].column) << i;
        EXPECT_EQ(Packed(f.row), expected[i].row) << i;
        EXPECT_EQ(Packed(f.textWidth), expected[i].width) << i;
    }
    // strd's first argument, 2, is kept in widthOrAddress.
    EXPECT_EQ(Packed(IoDefBitFieldById(2)->widthOrAddress), 2);
}

// The two flags write the same bits in opposite order (7-4 and 4-7), so both get mask 0xF1: bits 4
// to 7 plus bit 0. The ": s" form of the first flag gives FlagShown rather than Flag.
const char* const kFields = "r : \"R\" = { size long; }, {\n"
                            "  flag : s (7-4, 0) \"Mode\" = 0 : \"off\", 1 : \"on\", 2 : \"auto\";\n"
                            "  help = \"mode help\";\n"
                            "  flag (4-7, 0) \"A very long field name\" = title : \"first\", \"second\", 3 : \"x\";\n"
                            "  value (8-15) \"Count\" = put : [0x%08x], get : [D:4-7];\n"
                            "  value (16) \"Dec\" = put : [%d];\n"
                            "  value (17) \"Width\" = put : [%4x];\n"
                            "};\n";

TEST(IoLanguage, ReadsARegistersFields)
{
    ASSERT_EQ(LoadDefinition(kFields), 1);
    ASSERT_EQ(IoDefParseEntryBodyAt(1, 1), 0);
    const IoDefEntry& r = *IoDefEntryById(1);
    ASSERT_EQ(Packed(r.fieldCount), 5);
    // The longest field name is 22 characters. 22 + 5 - 20 = 7 extra columns.
    EXPECT_EQ(Packed(r.nameWidthExtra), std::string("A very long field name").size() + 5 - 20);

    const IoBitField& mode = *IoDefBitFieldById(0);
    EXPECT_EQ(Packed(mode.kind), IoFieldKind::FlagShown);
    EXPECT_EQ(Packed(mode.mask), 0xF1u);
    EXPECT_EQ(Packed(mode.row), 4);
    EXPECT_EQ(Packed(mode.firstValue), 0);
    EXPECT_EQ(Packed(mode.endValue), 3);
    EXPECT_EQ(Packed(mode.helpRow), 5);
    EXPECT_EQ(Packed(mode.helpLines), 1);
    // Each value starts at the previous offset plus its name plus 2 columns: "off" at 0, "on" at 0
    // + 3 + 2 = 5, "auto" at 5 + 2 + 2 = 9. next links the values and 0 ends the list.
    const uint16_t offsets[] = {0, 5, 9};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Packed(IoDefValueById(i)->columnOffset), offsets[i]);
        EXPECT_EQ(Packed(IoDefValueById(i)->value), static_cast<uint32_t>(i));
        EXPECT_EQ(Packed(IoDefValueById(i)->next), i < 2 ? i + 1 : 0);
    }
    EXPECT_EQ(StoredText(IoDefValueById(2)->name), "auto");

    const IoBitField& titled = *IoDefBitFieldById(1);
    EXPECT_EQ(Packed(titled.kind), IoFieldKind::Flag);
    EXPECT_EQ(Packed(titled.mask), 0xF1u);
    EXPECT_EQ(Packed(titled.titleRow), 5);
    // The two title lines take rows 5 and 6, so the flag's row moves to 7, and its value "x"
    // shares that row.
    EXPECT_EQ(Packed(titled.row), 7);
    // Title lines are stored each behind a byte holding its length: 5 for "first", 6 for "second".
    EXPECT_EQ(StoredText(titled.titleLines),
              "\x05"
              "first\x06"
              "second");
    EXPECT_EQ(Packed(IoDefValueById(3)->row), 7);

    // A put conversion is stored widened to long, with x shown as uppercase X (%08x becomes %08lX,
    // %d becomes %ld). The get text is kept as written.
    EXPECT_EQ(StoredText(IoDefBitFieldById(2)->displayFormat), "0x%08lX");
    EXPECT_EQ(StoredText(IoDefBitFieldById(2)->entryFormat), "D:4-7");
    EXPECT_EQ(Packed(IoDefBitFieldById(2)->row), 8);
    EXPECT_EQ(StoredText(IoDefBitFieldById(3)->displayFormat), "%ld");
    EXPECT_EQ(StoredText(IoDefBitFieldById(4)->displayFormat), "%4lX");
}

TEST(IoLanguage, ReadsLineEndsAndSlashesInsideIdentifiers)
{
    // A CR LF inside an identifier joins its halves, so ab and cd give "abcd". "//" inside an
    // identifier stays part of it. After a blank, "//" starts a comment.
    ASSERT_EQ(LoadDefinition("ab\r\ncd : \"T\" = { }, { };\r\nx//y : \"U\" = { }, { };\r\n"
                             "z : \"V\" = { }, { }; // a comment\r\n"),
              3);
    EXPECT_EQ(StoredText(IoDefEntryById(1)->name), "abcd");
    EXPECT_EQ(StoredText(IoDefEntryById(2)->name), "x//y");
    EXPECT_EQ(StoredText(IoDefEntryById(3)->name), "z");
}

TEST(IoLanguage, EscapesInStrings)
{
    // \t, \x41 and the octal \101 are decoded, so \x41 and \101 each give A. \" gives a quote, and
    // an unknown escape \z gives a plain z.
    ASSERT_EQ(LoadDefinition("r : \"a\\tb\\x41\\101\\\"q\\z\" = { }, { };\n"), 1);
    EXPECT_EQ(StoredText(IoDefEntryById(1)->title), "a\tbAA\"qz");
}

TEST(IoDisplayFormat, FormatsOnlyOneIntegerConversion)
{
    char out[16];
    IoFormatFieldValue("0x%08lX!", 0xAB, out, sizeof out);
    EXPECT_STREQ(out, "0x000000AB!");
    IoFormatFieldValue("%lX%s", 1, out, sizeof out);
    EXPECT_STREQ(out, "???");
    IoFormatFieldValue("%ln", 1, out, sizeof out);
    EXPECT_STREQ(out, "???");
    IoFormatFieldValue("%40lX", 1, out, sizeof out);
    EXPECT_EQ(std::string(out).size(), sizeof out - 1);
}

}   // namespace
