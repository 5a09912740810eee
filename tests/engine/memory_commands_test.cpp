// The memory display and block commands typed into a running engine on the
// simulated board (RAM at 80000000, big-endian): D in every size and radix,
// M, F, S, C and H, their errors, unmapped memory, the top of the address
// space and the paging of long listings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/memory_display.h"
#include "engine/textscreen.h"
#include "interpreter_fixture.h"
#include "target_bytes.h"
#include "engine/console.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

Bytes Counting(unsigned count, uint8_t first = 0)
{
    Bytes bytes(count);
    for (unsigned i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

// A case's line that stands for message n (see Expand).
std::string MessageLine(unsigned n) { return "@" + std::to_string(n); }

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// 80000000: "ABCDEFGHIJKLMNOP"; 80000010: bytes for signs and the character
// column; 80000020: the double 1.0; 80000028: the float 1.0.
class MemoryCommandTest : public EngineSession {
protected:
    void SetUp() override
    {
        EngineSession::SetUp();
        std::copy(std::begin(MemoryMap), std::end(MemoryMap), savedMap_);
        savedMapWords_ = MemoryMapWords;
        Poke(0x80000000, Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'});
        Poke(0x80000010,
             Bytes{0xFF, 0xFE, 0x80, 0x00, 0x12, 0x34, 0x56, 0x78, 0x82, 0xA0, 0x20, 0x7F, 0xA0, 0xDF, 0xE0, 0x00});
        Poke(0x80000020, Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0});
    }

    void TearDown() override
    {
        std::copy(std::begin(savedMap_), std::end(savedMap_), MemoryMap);
        MemoryMapWords = savedMapWords_;
        EngineSession::TearDown();
    }

    // The lines a command printed, without its echo and the next prompt.
    std::vector<std::string> Lines(const std::string& line)
    {
        std::vector<std::string> lines;
        std::istringstream in(Run(line));
        for (std::string text; std::getline(in, text);)
            lines.push_back(text);
        if (!lines.empty())
            lines.erase(lines.begin());
        if (!lines.empty() && lines.back() == ">")
            lines.pop_back();
        return lines;
    }

    // A message as it shows on its line: without its leading line feed.
    static std::string Text(unsigned message)
    {
        std::string text = Message(message);
        return text[0] == '\n' ? text.substr(1) : text;
    }
    // Lines given as "@n" (MessageLine) stand for message n.
    static std::vector<std::string> Expand(const std::vector<std::string>& lines)
    {
        std::vector<std::string> expanded;
        for (const std::string& line : lines)
            expanded.push_back(line[0] == '@' ? Text(static_cast<unsigned>(std::stoul(line.substr(1)))) : line);
        return expanded;
    }

    MapRange savedMap_[kMemoryMapRanges];
    uint32_t savedMapWords_ = 0;
};

struct DumpCase {
    const char* command;
    std::vector<std::string> lines;
};

class DumpTest : public MemoryCommandTest, public ::testing::WithParamInterface<DumpCase> { };

TEST_P(DumpTest, PrintsTheLines) { EXPECT_THAT(Lines(GetParam().command), ElementsAreArray(Expand(GetParam().lines))); }

INSTANTIATE_TEST_SUITE_P(
    SizesAndRadixes, DumpTest,
    ::testing::Values(
        DumpCase{"D 80000000", {"80000000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP"}},
        DumpCase{"DB 80000000,8000001F,8",
                 {"80000000  41 42 43 44  45 46 47 48  ABCDEFGH", "80000008  49 4A 4B 4C  4D 4E 4F 50  IJKLMNOP",
                  "80000010  FF FE 80 00  12 34 56 78  .....4Vx",
                  "80000018  82 A0 20 7F  A0 DF E0 00  \x82\xA0 .\xA0\xDF.."}},
        // Decimal bytes are signed.
        DumpCase{"DB 80000010,,8,/D", {"80000010    -1   -2 -128    0    18   52   86  120  .....4Vx"}},
        // Halfwords and words in the target's byte order; the column takes
        // each item from its least significant byte.
        DumpCase{
            "DW 80000000,8000000F,,/D",
            {"80000000   16706  17220   17734  18248  BADCFEHG", "80000008   18762  19276   19790  20304  JILKNMPO"}},
        DumpCase{"DW 80000000,,3", {"80000000  4142 4344 4546  BADCFE"}},
        DumpCase{"DW 80000000,,2,/O", {"80000000  040502  041504  BADC"}},
        DumpCase{"DD 80000000", {"80000000  41424344 45464748  494A4B4C 4D4E4F50  DCBAHGFELKJIPONM"}},
        DumpCase{"DD 80000010,,1,/D", {"80000010       -98304  ...."}},
        DumpCase{"DD 80000010,,1,/O", {"80000010  37777500000  ...."}},
        DumpCase{"dd 80000000,,1,/h", {"80000000  41424344  DCBA"}},
        DumpCase{"DQ 80000000,,4", {"80000000  41 42  43 44  ABCD"}},
        // Floats: the raw bytes, then the value with a three-digit exponent.
        DumpCase{"DL 80000020", {"80000020  3F F0 00 00 00 00 00 00 1.000000000000000e+000"}},
        DumpCase{"DS 80000028,8000002F,4",
                 {"80000028  3F 80 00 00 1.000000e+000", "8000002C  00 00 00 00 0.000000e+000"}},
        DumpCase{"DA 80000000,,A", {"80000000  ABCDEFGHIJ"}},
        // An unmapped line ends the dump with the map error.
        DumpCase{"D 80FFFFF0,81000010",
                 {"80FFFFF0  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  ................",
                  MessageLine(kMessageMapError)}}));

TEST_F(MemoryCommandTest, NextDumpContinuesWithTheRadixOfTheLast)
{
    Lines("DW 80000000,8000000F,,/D");
    EXPECT_EQ(DumpState.next, 0x80000010u);
    EXPECT_THAT(
        Lines("D"),
        ElementsAreArray(std::vector<std::string>{"80000010    -1   -2 -128    0    18   52   86  120  .....4Vx"}));
    EXPECT_THAT(Lines("D 80000000,,,/H"),
                ElementsAreArray(std::vector<std::string>{
                    "80000000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP"}));
    EXPECT_EQ(DumpState.next, 0x80000010u);
}

struct ErrorCase {
    const char* command;
    unsigned message;
};

class MemoryErrorTest : public MemoryCommandTest, public ::testing::WithParamInterface<ErrorCase> { };

TEST_P(MemoryErrorTest, RefusesWithTheMessage)
{
    const std::string before = std::string(reinterpret_cast<const char*>(Peek(0x80000000, 16).data()), 16);
    EXPECT_THAT(Run(GetParam().command), HasSubstr(Text(GetParam().message)));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Peek(0x80000000, 16).data()), 16), before);
}

INSTANTIATE_TEST_SUITE_P(
    BadArguments, MemoryErrorTest,
    ::testing::Values(ErrorCase{"D 80000010,80000000", kMessageBadAddress},   // end below the start
                      ErrorCase{"D 80000000,,33", kMessageBadAddress},        // more than 32 items
                      ErrorCase{"DA 80000000,,129", kMessageBadAddress},      // more than 128 characters
                      ErrorCase{"D 80000000,/X", kMessageBadAddress}, ErrorCase{"D 80000000,1,2,3", kMessageBadAddress},
                      ErrorCase{"M 80000010,80000000,80001000", kMessageBadAddress},
                      ErrorCase{"M 80000000,8000000F", kMessageBadAddress},   // no destination
                      ErrorCase{"M 80000000,90000000,80001000", kMessageMapError},
                      // A destination outside the map, as the kuseg alias of RAM at 0 is.
                      ErrorCase{"M 80000100,8000010F,00000000", kMessageMapError},
                      ErrorCase{"M 80000000,8000000F,80FFFFF8", kMessageMapError},   // its end outside
                      ErrorCase{"M 80000000,8000000F,FFFFFFF8", kMessageMapError},   // past the top
                      ErrorCase{"C 80000000,8000000F,00000000", kMessageMapError},
                      ErrorCase{"F 80000000,8000000F", kMessageBadAddress},   // no data
                      ErrorCase{"F 80000000,8000000F,1,2,3,4,5,6,7,8,9,A,B,C,D,E,F,10,11", kMessageBadAddress},
                      ErrorCase{"FL 80000000,8000000F,1", kMessageBadAddress},
                      ErrorCase{"SS 80000000,8000000F,1", kMessageBadAddress},
                      ErrorCase{"F 7FFFFFF0,80000000,1", kMessageMapError},   // start outside the map
                      ErrorCase{"SL 80000000,8000000F,1", kMessageBadAddress},
                      ErrorCase{"S 80000000,8000000F", kMessageBadAddress},
                      ErrorCase{"C 90000000,9000000F,80000000", kMessageMapError},
                      ErrorCase{"C 80000000,8000000F", kMessageBadAddress}, ErrorCase{"H", kMessageBadData},
                      ErrorCase{"H 1,2,3", kMessageBadData}, ErrorCase{"H 1 2", kMessageBadData}));

struct BlockCase {
    const char* command;
    uint32_t address;   // where to look afterwards
    Bytes expected;
};

class BlockTest : public MemoryCommandTest, public ::testing::WithParamInterface<BlockCase> { };

// 80001000-800010FF hold 00..FF before each command.
TEST_P(BlockTest, ChangesMemory)
{
    Poke(0x80001000, Counting(256));
    Poke(0x80001100, Bytes(32, 0xEE));
    Lines(GetParam().command);
    EXPECT_EQ(Peek(GetParam().address, static_cast<uint16_t>(GetParam().expected.size())), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    MoveAndFill, BlockTest,
    ::testing::Values(
        // Overlapping moves upward and downward keep the source's bytes.
        BlockCase{"M 80001000,800010FF,80001010", 0x80001000, Concat(Counting(16), Counting(256))},
        BlockCase{"M 80001010,8000110F,80001000", 0x80001000, Concat(Counting(240, 0x10), Bytes(16, 0xEE))},
        BlockCase{"M 80001000,80001003,80001100", 0x80001100, Bytes{0, 1, 2, 3, 0xEE}},
        BlockCase{"F 80001000,80001004,7", 0x80001000, Bytes{7, 7, 7, 7, 7, 5}},
        BlockCase{"FB 80001000,80001004,'AB'", 0x80001000, Bytes{'A', 'B', 'A', 'B', 'A', 5}},
        BlockCase{"FB 80001000,80001005,1,'xy',2", 0x80001000, Bytes{1, 'x', 'y', 2, 1, 'x', 6}},
        BlockCase{"FW 80001000,80001005,1234", 0x80001000, Bytes{0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 6}},
        // A pattern of three words cut at the end of the range.
        BlockCase{"FD 80001000,80001009,11111111,22222222,33333333", 0x80001000,
                  Bytes{0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x33, 0x33, 0x0A}}));

struct SearchCase {
    const char* command;
    std::vector<std::string> lines;
};

class SearchTest : public MemoryCommandTest, public ::testing::WithParamInterface<SearchCase> { };

TEST_P(SearchTest, ListsTheMatches)
{
    Poke(0x80001000, Bytes(64, 0));
    Poke(0x80001002, Bytes{0xCA, 0xFE, 0xBA, 0xBE});
    Poke(0x80001011, Bytes{0xCA, 0xFE, 0xBA, 0xBE});
    Poke(0x8000103C, Bytes{0xCA, 0xFE, 0xBA, 0xBE});
    EXPECT_THAT(Lines(GetParam().command), ElementsAreArray(Expand(GetParam().lines)));
}

INSTANTIATE_TEST_SUITE_P(Patterns, SearchTest,
                         ::testing::Values(
                             // Words and halfwords are tried at every even address.
                             SearchCase{"SD 80001000,8000103F,CAFEBABE", {"80001002 ", "8000103C "}},
                             SearchCase{"SW 80001000,8000103F,FEBA", {"80001012 "}},
                             SearchCase{"SW 80001000,8000103F,1BABE", {"80001004 ", "8000103E "}},   // masked to BABE
                             SearchCase{"S 80001000,8000103F,FE,BA", {"80001003 ", "80001012 ", "8000103D "}},
                             SearchCase{"SB 80001000,8000103E,BE",
                                        {"80001005 ", "80001014 "}},   // the last would pass the end
                             SearchCase{"S 80001000,8000103F,11", {MessageLine(kMessageSearchNotFound)}}));

TEST_F(MemoryCommandTest, CompareListsEachDifference)
{
    Poke(0x80001000, Counting(32));
    Poke(0x80002000, Counting(32));
    Poke(0x80002003, Bytes{0x42});
    Poke(0x8000201F, Bytes{0x00});
    EXPECT_THAT(Lines("C 80001000,8000101F,80002000"),
                ElementsAreArray(std::vector<std::string>{Text(kMessageCompareStart), "80001003  03  42  80002003 ",
                                                          "8000101F  1F  00  8000201F ", Text(kMessageCompareEnd)}));
    EXPECT_THAT(Lines("C 80001000,80001002,80002000"),
                ElementsAreArray(std::vector<std::string>{Text(kMessageCompareStart), Text(kMessageCompareOk)}));
}

TEST_F(MemoryCommandTest, CalculatorShowsEachRadixAndTheDouble)
{
    const std::string header = "          oct           dec       hex      asc      float";
    EXPECT_THAT(Lines("H 3"),
                ElementsAreArray(std::vector<std::string>{
                    header, "      00000000003            3  00000003  '....'  4.203895e-045"}));
    EXPECT_THAT(Lines("H 41424344"),
                ElementsAreArray(std::vector<std::string>{
                    header, "      10120441504   1094861636  41424344  'ABCD'  1.214142e+001"}));
    EXPECT_THAT(Lines("H 3FF00000,0"),
                ElementsAreArray(
                    std::vector<std::string>{header, " + :  07774000000   1072693248  3FF00000  '?...'  1.875000e+000",
                                             " - :  07774000000   1072693248  3FF00000  '?...'  1.875000e+000",
                                             "double: 1.000000000000000e+000"}));
    EXPECT_THAT(Lines("H 1,2"), testing::Contains(" - :  37777777777           -1  FFFFFFFF  '....'          -nan"));
}

// A page of the command area holds its height less one line; at the prompt
// ^C or Esc ends the listing, any other key goes on.
TEST_F(MemoryCommandTest, LongListingsStopAtThePagingPrompt)
{
    // 32 matches, at 80001000, 80001002, ...
    Poke(0x80001000, Bytes(64, 0x77));
    auto match = [](unsigned k) {
        char text[9];
        std::snprintf(text, sizeof text, "%08X", 0x80001000 + 2 * k);
        return std::string(text);
    };
    // A command window of 6 rows: 5 lines a page.
    CommandWindowRows = 6;
    LayoutScreenSplit(0);
    const unsigned page = 5;
    ui_.TypeLine("SW 80001000,8000103F,7777");
    EXPECT_TRUE(ui_.IsWaitingForKey());
    EXPECT_THAT(UiDouble::CommandAreaText(), HasSubstr(Text(kMessagePagingPrompt)));
    EXPECT_THAT(UiDouble::CommandAreaText(), HasSubstr(match(page - 1)));
    EXPECT_THAT(UiDouble::CommandAreaText(), Not(HasSubstr(match(page))));
    ui_.TypeChar(' ');   // next page
    EXPECT_THAT(UiDouble::CommandAreaText(), HasSubstr(match(page)));
    EXPECT_THAT(UiDouble::CommandAreaText(), Not(HasSubstr(match(2 * page))));
    ui_.TypeChar(0x1B);   // Esc ends it
    EXPECT_THAT(UiDouble::CommandAreaText(), Not(HasSubstr(match(2 * page))));
    EXPECT_THAT(Run("H 1"), HasSubstr("00000001"));   // back at the prompt
}

// The top of the address space: kseg3 pages mapped by the TLB onto RAM at
// physical 1000-17FF, and the memory map extended to FFFFFFFF.
TEST_F(MemoryCommandTest, RangesEndingAtTheTopDoNotWrap)
{
    Lines("TLB 0=0,FFFFF800,117,157");
    ASSERT_EQ(AddMemoryMapRange(0xFFFFF800, 0xFFFFFFFF), 0);
    Poke(0x800017DF, Bytes{0x11});
    Lines("F FFFFFFE0,FFFFFFFF,5A");
    EXPECT_EQ(Peek(0x800017DF, 33), Concat(Bytes{0x11}, Bytes(32, 0x5A)));
    EXPECT_THAT(Lines("D FFFFFFE0,FFFFFFFF"),
                ElementsAreArray(std::vector<std::string>{
                    "FFFFFFE0  5A 5A 5A 5A 5A 5A 5A 5A  5A 5A 5A 5A 5A 5A 5A 5A  ZZZZZZZZZZZZZZZZ",
                    "FFFFFFF0  5A 5A 5A 5A 5A 5A 5A 5A  5A 5A 5A 5A 5A 5A 5A 5A  ZZZZZZZZZZZZZZZZ"}));
    EXPECT_EQ(DumpState.next, 0u);
    EXPECT_THAT(Lines("SD FFFFFFF0,FFFFFFFF,5A5A5A5A"),
                ElementsAreArray(std::vector<std::string>{"FFFFFFF0 ", "FFFFFFF4 ", "FFFFFFF8 ", "FFFFFFFC "}));
    EXPECT_THAT(Lines("C FFFFFFF0,FFFFFFFF,800017F0"),
                ElementsAreArray(std::vector<std::string>{Text(kMessageCompareStart), Text(kMessageCompareOk)}));
}

TEST_F(MemoryCommandTest, UnreadableLinesShowQuestionMarks)
{
    // Mapped but no page in the TLB: the emulator cannot read it.
    ASSERT_EQ(AddMemoryMapRange(0xC0000000, 0xC0000FFF), 0);
    // In place of four items of 8 digits, a blank each and the middle blank.
    const std::string blanks(4 * 9 + 1 - 4, ' ');
    EXPECT_THAT(Lines("DD C0000000,C000001F"),
                ElementsAreArray(std::vector<std::string>{"C0000000  ????" + blanks, "C0000010  ????" + blanks}));
}

// Bytes the emulator cannot read are neither copied nor compared, and a
// fill it cannot write says so.
TEST_F(MemoryCommandTest, UnreachableBytesAreNeitherCopiedNorComparedNorFilledSilently)
{
    ASSERT_EQ(AddMemoryMapRange(0xC0000000, 0xC0000FFF), 0);   // mapped, no TLB page
    const Bytes before = Peek(0x80000000, 16);
    for (const char* command : {"M C0000000,C000000F,80000000", "M 80000000,8000000F,C0000000"}) {
        EXPECT_THAT(Lines(command), ElementsAreArray(std::vector<std::string>{Text(kMessageMapError)})) << command;
        EXPECT_EQ(Peek(0x80000000, 16), before) << command;
    }
    for (const char* command : {"C C0000000,C000000F,80000000", "C 80000000,8000000F,C0000000"})
        EXPECT_THAT(Lines(command),
                    ElementsAreArray(std::vector<std::string>{Text(kMessageCompareStart), Text(kMessageMapError)}))
            << command;
    EXPECT_THAT(Lines("F C0000000,C000000F,5A"), ElementsAreArray(std::vector<std::string>{Text(kMessageVerifyError)}));
}

}   // namespace

namespace {

struct WindowCase {
    uint32_t unit;   // index into "BWDSLTA"
    uint8_t radix;
    uint32_t items;   // 0: the unit's default
    uint32_t line;
    uint32_t cursorColumn;
    const char* text;
};

class MemoryWindowLineTest : public MemoryCommandTest, public ::testing::WithParamInterface<WindowCase> { };

// The window's lines start at 80000000; they carry no character column
// except for ASCII, and no raw bytes before a float.
TEST_P(MemoryWindowLineTest, FormatsTheLine)
{
    const WindowCase& c = GetParam();
    MemoryViewFormat format = {0x80000000, c.radix, nullptr, c.items, 0, c.unit, 0, kRecomputeFormat};
    char buffer[kCaptureBufferSize];
    uint16_t length = FormatMemoryWindowLine(buffer, c.line, &format, c.cursorColumn);
    EXPECT_EQ(std::string(buffer, length), c.text);
    EXPECT_EQ(format.recompute, kKeepFormat);
}

INSTANTIATE_TEST_SUITE_P(
    UnitsAndMarkers, MemoryWindowLineTest,
    ::testing::Values(WindowCase{0, kRadixHex, 0, 0, 0, "80000000   41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50 "},
                      // The marker: the byte offset of the first item shown.
                      WindowCase{0, kRadixHex, 0, 0, 3, "80000000+3 41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50 "},
                      WindowCase{2, kRadixHex, 0, 1, 2, "80000010+8 FFFE8000 12345678  82A0207F A0DFE000 "},
                      WindowCase{0, kRadixHex, 32, 0, 16,
                                 "80000000+* 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  FF FE 80 00 12 34 56 78 "
                                 "82 A0 20 7F A0 DF E0 00 "},
                      WindowCase{1, kRadixDecimal, 0, 0, 0, "80000000    16706  17220   17734  18248 "},
                      WindowCase{3, kRadixHex, 0, 10, 0, "80000028   1.000000e+000"},
                      WindowCase{6, kRadixHex, 0, 0, 0, "80000000   ABCDEFGHIJKLMNOP.....4Vx\x82\xA0 .\xA0\xDF.."}));

TEST_F(MemoryCommandTest, WindowFormatIsClampedToWhatALineCanRead)
{
    MemoryViewFormat format = {0x80000000, kRadixHex, nullptr, 100, 0, 2, 0, kRecomputeOnly};
    char buffer[kCaptureBufferSize] = "untouched";
    EXPECT_EQ(FormatMemoryWindowLine(buffer, 0, &format, 0), 0);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(format.itemsPerLine, kDumpLineBytes / 4);
    EXPECT_EQ(format.unitSize, 4u);
    EXPECT_EQ(format.digitWidth, 8u);
    EXPECT_STREQ(format.format, "%08lx ");
    EXPECT_EQ(format.recompute, kKeepFormat);

    // While an error waits for the interface nothing is formatted.
    PendingErrorCode = 2;
    EXPECT_EQ(FormatMemoryWindowLine(buffer, 0, &format, 0), 0);
    EXPECT_STREQ(buffer, "untouched");
    PendingErrorCode = 0;
}

TEST_F(MemoryCommandTest, NamedLineEndsWithTheSymbolAtItsAddress)
{
    ASSERT_EQ(AddSymbolSorted("Buffer", 0x80000000, 0), 0);
    const uint16_t size = SizeLetter;
    SizeLetter = 'B';
    char buffer[kCaptureBufferSize];
    BeginConsoleCapture(buffer);
    uint32_t next = PrintDumpLine(0x80000000, kRadixHex, "%02lx ", 4, kDumpLineNamed);
    EndConsoleCapture();
    SizeLetter = size;
    DeleteSymbol("Buffer");
    EXPECT_STREQ(buffer, "80000000  41 42  43 44  Buffer");
    EXPECT_EQ(next, 0x80000004u);
}

struct RealCase {
    double value;
    int precision;
    const char* text;
};

class RealValueTest : public ::testing::TestWithParam<RealCase> { };

TEST_P(RealValueTest, FormatsWithAThreeDigitExponent)
{
    char text[kRealTextSize];
    FormatRealValue(GetParam().value, text, GetParam().precision);
    EXPECT_STREQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, RealValueTest,
                         ::testing::Values(RealCase{1.0, 6, "1.000000e+000"},
                                           RealCase{-2.5, 15, "-2.500000000000000e+000"},
                                           RealCase{1e-5, 6, "1.000000e-005"}, RealCase{1e100, 6, "1.000000e+100"},
                                           RealCase{0.1, 15, "1.000000000000000e-001"},
                                           RealCase{1.0 / 0.0, 6, "         inf"}));

// A double is two words; the word order follows the target's byte order.
TEST_F(MemoryCommandTest, DoublesInTargetMemory)
{
    for (uint32_t little : {0u, 1u}) {
        TargetLittleEndian = little;
        WriteTargetDouble(0x80000040, 1.0);
        EXPECT_EQ(EngineErrorWord, 0);
        EXPECT_EQ(ReadTargetDouble(0x80000040), 1.0);
        const uint32_t half = 0x3FF00000;
        Bytes high(4);
        ValueToTargetBytes(half, 4, high.data());
        EXPECT_EQ(Peek(0x80000040, 8), little ? Concat(Bytes(4, 0), high) : Concat(high, Bytes(4, 0))) << little;
    }
    TargetLittleEndian = 0;
    EXPECT_EQ(FloatToDouble(0x3F800000), 1.0);
    EXPECT_EQ(DoubleToFloat(-2.0), 0xC0000000u);
}

}   // namespace

namespace {

struct WatchRangeCase {
    const char* text;   // what follows the command letter
    int result;
    uint32_t start = 0, end = 0;
    uint8_t radix = 0;
    uint32_t count = 0;
    uint16_t size = 0;
};

class WatchRangeTest : public MemoryCommandTest, public ::testing::WithParamInterface<WatchRangeCase> { };

// The watch list's memory entries take the dump's range without a dump.
TEST_P(WatchRangeTest, ParsesWithoutDumping)
{
    const WatchRangeCase& c = GetParam();
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.text);
    ParseCursor = text;
    EngineErrorWord = 0;
    ASSERT_EQ(DumpMemoryCore(1), c.result);
    EngineErrorWord = 0;
    PendingErrorCode = 0;
    if (c.result != 0)
        return;
    EXPECT_EQ(DumpState.next, c.start);
    EXPECT_EQ(DumpState.end, c.end);
    EXPECT_EQ(DumpState.radix, c.radix);
    EXPECT_EQ(DumpState.count, c.count);
    EXPECT_EQ(DumpState.size, c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, WatchRangeTest,
    ::testing::Values(WatchRangeCase{"W 80000010,8000001F,,/D", 0, 0x80000010, 0x8000001F, kRadixDecimal, 1, 'W'},
                      WatchRangeCase{"A 80000000", 0, 0x80000000, 0x80000000, kRadixHex, 32, 'A'},
                      WatchRangeCase{"D 80000000,,3", 0, 0x80000000, 0x80000000, kRadixHex, 3, 'D'},
                      WatchRangeCase{" ,8000001F", 1},   // the start is required
                      WatchRangeCase{"B 80000000,,21", 1}));

}   // namespace
