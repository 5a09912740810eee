/*
 * Checks the Shift JIS conversion both ways on a table of byte and text pairs, then what becomes
 * of bytes that form no character and of characters with no Shift JIS form.
 */
#include <gtest/gtest.h>

#include "shell/sjis_text.h"

namespace {

struct SjisCase {
    const char* sjis;
    const char16_t* text;
};

class SjisTextTest : public ::testing::TestWithParam<SjisCase> { };

TEST_P(SjisTextTest, ConvertsBothWays)
{
    const SjisCase& c = GetParam();
    QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(SjisToQString(c.sjis), text);
    EXPECT_EQ(QStringToSjis(text), QByteArray(c.sjis));
}

INSTANTIATE_TEST_SUITE_P(Texts, SjisTextTest,
                         ::testing::Values(SjisCase{"DB 80000000", u"DB 80000000"},
                                           SjisCase{"\x83\x52\x83\x7D\x83\x93\x83\x68", u"コマンド"},
                                           SjisCase{"\xB1\xBE\xDD\xCC\xDE\xD7", u"ｱｾﾝﾌﾞﾗ"},   // half-width kana
                                           SjisCase{"\x82\xA0x\x81\x60", u"あx～"}));

TEST(SjisTextFaults, BadBytesBecomeReplacementsAndTheRestStillConverts)
{
    // Each bad byte becomes one U+FFFD, whether it ends the input or comes before a good
    // character, and the byte after it still converts.
    EXPECT_EQ(SjisToQString("A\x81"), QString::fromUtf16(u"A\uFFFD"));
    EXPECT_EQ(SjisToQString("\xA0"
                            "B"),
              QString::fromUtf16(u"\uFFFDB"));
    // The length argument stops the conversion after the first byte.
    EXPECT_EQ(SjisToQString("AB", 1), QString("A"));
}

TEST(SjisTextFaults, CharactersWithoutShiftJisBecomeQuestionMarks)
{
    // Characters with no Shift JIS form, one from outside the basic plane among them, each turn
    // into a single '?'.
    EXPECT_EQ(QStringToSjis(QString::fromUtf16(u"a\u00E9b\U0001F600c")), QByteArray("a?b?c"));
}

}   // namespace
