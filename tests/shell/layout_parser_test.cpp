// The project file's value reader and its section finder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hang_guard.h"
#include "shell/layout_parser.h"
#include "shell/layout_sections.h"
#include "shell/project_file.h"

namespace {

// Tests the project file's layout reader. ParseLayoutValueList reads one value or a bracketed list
// into a fixed array and moves the cursor past what it took. ParseLayoutNumber reads digits in a
// given radix. FindLayoutSection and ReplaceLayoutSection find and rewrite "%NAME" sections. Each
// ListCase pairs an input with the expected return, the values stored and the bytes consumed.
struct ListCase {
    const char* text;
    int answer;
    std::vector<int32_t> values;
    size_t consumed;
};

TEST(LayoutParserTest, ValueListsAndTheirErrors)
{
    // The answer is the count of values: -1 for malformed input (hex digits, an empty element, an
    // unclosed list, out of range) and -2 for a tenth value, and a failure leaves the cursor
    // unmoved; 4294967295 wraps to -1 in 32 bits.
    const ListCase cases[] = {
        {"5\r\n", 1, {5}, 1},
        {",-12]", 1, {-12}, 4},
        {"[1,2,3],", 3, {1, 2, 3}, 7},
        {"[]", 0, {}, 2},
        {"[1,2,3,4,5,6,7,8,9]", 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 19},
        {"[1,2,3,4,5,6,7,8,9,10]", -2, {}, 0},
        {"[0x10,2]", -1, {}, 0},
        {"[1,,2]", -1, {}, 0},
        {"[1,2", -1, {}, 0},
        {"x", -1, {}, 0},
        {"4294967295", 1, {-1}, 10},
        {"4294967296", -1, {}, 0},
        {"99999999999999999999", -1, {}, 0},
        {"-2147483648", 1, {INT32_MIN}, 11},
        {"-2147483649", -1, {}, 0},
    };
    for (const ListCase& c : cases) {
        int32_t values[kLayoutListMax] = {};
        const char* cursor = c.text;
        EXPECT_EQ(ParseLayoutValueList(values, cursor), c.answer) << c.text;
        EXPECT_EQ(static_cast<size_t>(cursor - c.text), c.consumed) << c.text;
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(values[i], c.values[i]) << c.text;
    }
}

TEST(LayoutParserTest, NumbersOfOtherRadices)
{
    const char* text = "1aFg";
    // The error flag is global, so it is cleared before the call that should leave it unset.
    LayoutParseError = false;
    // Digits run through "1aF" in either case, so 'g' stops the read and the cursor is left on it.
    EXPECT_EQ(ParseLayoutNumber(text, 16), 0x1AFu);
    EXPECT_FALSE(LayoutParseError);
    EXPECT_STREQ(text, "g");
}

TEST(LayoutSectionsTest, HeadersStartALineAndEndTheBodyBeforeThem)
{
    // "x%BRK" does not start a line and "%BRKOLD" is another name, so only the later %BRK matches,
    // and its span ends at %PRJ.
    std::string text = "x%BRK\r\n%BRKOLD\r\n%SYS\r\nkey\r\n%BRK\r\nE a,1\r\n%PRJ\r\nproj\r\n%XTRA\r\n%END\r\n";
    SectionSpan brk = FindLayoutSection(text, SectionBrk);
    ASSERT_NE(brk.header, std::string::npos);
    EXPECT_EQ(text.substr(brk.header, brk.end - brk.header), "%BRK\r\nE a,1\r\n");
    SectionSpan prj = FindLayoutSection(text, SectionPrj);
    EXPECT_EQ(text.substr(prj.body, prj.end - prj.body), "proj\r\n");
    EXPECT_EQ(text.substr(FindLayoutSection(text, SectionSys).body, 5), "key\r\n");
    EXPECT_EQ(FindLayoutSection(text, SectionDir).header, std::string::npos);
}

// A damaged file with a NUL in a line: the sections after it are found.
TEST(LayoutSectionsTest, ANulInALineIsOneMoreByteOfIt)
{
    const HangGuard guard(std::chrono::seconds(20));
    const char bytes[] = "%SYS\r\nFrame Window=[0,\0,1]\r\n%BRK\r\nE a,1\r\n%END\r\n";
    // sizeof minus one drops the terminator but keeps the embedded NUL.
    const std::string text(bytes, sizeof bytes - 1);
    SectionSpan brk = FindLayoutSection(text, SectionBrk);
    ASSERT_NE(brk.header, std::string::npos);
    EXPECT_EQ(text.substr(brk.body, brk.end - brk.body), "E a,1\r\n");
    EXPECT_EQ(FindLayoutSection(text, SectionSys).end, brk.header);
    EXPECT_EQ(FindLayoutSection(text, SectionDir).header, std::string::npos);
}

TEST(LayoutSectionsTest, RewritesInsertsOrRefuses)
{
    std::string text = "%SYS\r\nold\r\n%XTRA\r\nkept\r\n%END\r\ndropped\r\n";
    ASSERT_TRUE(ReplaceLayoutSection(text, SectionSys, "new\r\n"));
    ASSERT_TRUE(ReplaceLayoutSection(text, SectionUser2, "u2\r\n"));
    // %USR2 was absent, so it goes in before %END; an empty %END drops the text after it.
    ASSERT_TRUE(ReplaceLayoutSection(text, SectionEnd, ""));
    EXPECT_EQ(text, "%SYS\r\nnew\r\n%XTRA\r\nkept\r\n%USR2\r\nu2\r\n%END\r\n");
    std::string noEnd = "%SYS\r\n";
    EXPECT_FALSE(ReplaceLayoutSection(noEnd, SectionBrk, "E a,1\r\n"));
    EXPECT_EQ(noEnd, "%SYS\r\n");
}

}   // namespace
