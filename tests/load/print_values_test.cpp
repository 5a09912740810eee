// The ? and VAL commands on the values program stopped in its recursion:
// every C type's text, member and pointer access, assignment to each type,
// bit fields as gcc lays them out on the big-endian target, the name
// patterns and their pager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/textscreen.h"
#include "load/stopped_program.h"
#include "program/types.h"
#include "program/watch_list.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"

namespace {

class PrintValues : public StoppedProgram {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        Run("N 16");
        Load("O0");
        RunTo(Address("leaf"));   // set_values and read_bits have run
    }
    void TearDown() override
    {
        Run("N 16");
        StoppedProgram::TearDown();
    }
};

TEST_F(PrintValues, EveryTypeInItsText)
{
    ExpectPrints({
        {"? letter", "(char ) 'A'   65 (0x41)"},
        {"? newline", "(char ) '\\n'  10 (0xa)"},
        {"? small_byte", "(uchar ) '\xc8'  200 (0xc8)"},
        {"? short_neg", "(short ) -1 (0xffff)"},
        {"? ushort_max", "(ushort ) 65535 (0xffff)"},
        {"? int_neg", "(int ) -1 (0xffffffff)"},
        {"? uint_big", "(uint ) 3000000000 (0xb2d05e00)"},
        {"? wide_neg", "(long long ) -5000000000 (0xfffffffed5fa0e00)"},
        {"? wide_big", "(unsigned long long ) 81985529216486895 (0x123456789abcdef)"},
        {"? single", "(float ) 1.500000e+000"},
        {"? twice", "(double ) -2.500000000000000e-001"},
        {"? yes", "(bool ) true"},
        {"? named", "(enum colour) GREEN (5)"},
        {"? unnamed", "(enum colour)  (7)"},
        {"? text", "(char [8])  \"ab\\0\\0\\0\\0\\0\\0\""},
        {"? numbers", "(int [3])  {1,2,3}"},
        {"? string", "(char *) *" + Hex8(ReadTargetWord(Address("string"))) + " \"abc\""},
        {"? pointer", "(int *) *" + Hex8(Address("numbers") + 4)},
        {"? first",
         "(struct record)  {key=a,name= \"x\\0\\0\\0\\0\\0\\0\\0\",at= {x=fffd,y=4},grid= { {0,0,0}, "
         "{0,0,c}},next=*" +
             Hex8(Address("second")) + ",colour=BLUE}"},
        {"? word", "(union word)  {i=1020304,b= \"\\x01\\x02\\x03\\x04\"}"},
        {"? bits", "(struct flags)  {mode=5,level=11,sign=fffffffd,small=2,wide=beef}"},
        {"? bits.level", "(uint ) 17 (0x11)"},
        {"? bits.sign", "(int ) -3 (0xfffffffd)"},
        {"? bits.wide", "(ushort ) 48879 (0xbeef)"},
        {"? leaf", "(int )() fnction @" + Hex8(Address("leaf"))},
        {"? n", "(int ) 1 (0x1)"},   // at leaf's entry, from r4
    });
    Run("N 10");
    ExpectPrints({{"? first.at", "(struct point)  {x=-3,y=4}"}, {"? numbers", "(int [3])  {1,2,3}"}});
}

TEST_F(PrintValues, MembersPointersIndexingAndSizes)
{
    ExpectPrints({
        {"? *pointer", "(int ) 2 (0x2)"},
        {"? pointer[-1]", "(int ) 1 (0x1)"},
        {"? *(pointer + 1)", "(int ) 3 (0x3)"},
        {"? first.next->key", "(int ) 20 (0x14)"},
        {"? (*first.next).key + first.key", "(int ) 30 (0x1e)"},
        {"? first.grid[1][2]", "(int ) 12 (0xc)"},
        {"? &numbers[2] - &numbers[0]", "(int ) 2 (0x2)"},
        {"? text[1]", "(char ) 'b'   98 (0x62)"},
        {"? string[2]", "(char ) 'c'   99 (0x63)"},
        {"? SIZEOF first", "(uint ) 48 (0x30)"},
        {"? SIZEOF(struct record *)", "(uint ) 4 (0x4)"},
        {"? (char)first.key", "(char ) '\\n'  10 (0xa)"},
        {"? (unsigned char)int_neg", "(uchar ) '\\xff'255 (0xff)"},
        {"? first.colour == 6", "(int ) 1 (0x1)"},
        {"? uint_big > int_neg", "(int ) 0 (0x0)"},   // unsigned: -1 is the greatest
    });
}

// An expression evaluated again, as a watch is at every stop, adds no type.
TEST_F(PrintValues, AddressOfEvaluatedAgainAddsNoType)
{
    Print("? &numbers[2] - &numbers[0]");
    const uint32_t types = TypeCount();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Print("? &numbers[2] - &numbers[0]"), "(int ) 2 (0x2)");
    EXPECT_EQ(TypeCount(), types);
}

TEST_F(PrintValues, AssignmentStoresEachType)
{
    ExpectPrints({
        {"VAL letter = 0x1234", "(char ) '4'   52 (0x34)"},
        {"VAL short_neg = 70000", "(short ) 4464 (0x1170)"},
        {"VAL small_byte = -1", "(uchar ) '\\xff'255 (0xff)"},
        {"VAL int_neg = int_neg * 7", "(int ) -7 (0xfffffff9)"},
        {"VAL named = 6", "(enum colour) BLUE (6)"},
        {"VAL wide_big = -1", "(unsigned long long ) 18446744073709551615 (0xffffffffffffffff)"},
        {"VAL wide_neg = 7", "(long long ) 7 (0x7)"},
        {"VAL wide_neg = wide_big", "(long long ) -1 (0xffffffffffffffff)"},
        {"VAL single = 2.5", "(float ) 2.500000e+000"},
        {"VAL twice = -1e3", "(double ) -1.000000000000000e+003"},
        {"VAL pointer = pointer + 1", "(int *) *" + Hex8(Address("numbers") + 8)},
        {"? *pointer", "(int ) 3 (0x3)"},
        {"VAL numbers[0] += 10", "(int ) 11 (0xb)"},
        {"VAL numbers[1]++", "(int ) 2 (0x2)"},   // the old value
        {"? numbers", "(int [3])  {b,3,3}"},
        {"VAL --numbers[2]", "(int ) 2 (0x2)"},
        {"VAL first.at.x = -7", "(short ) -7 (0xfff9)"},
        {"VAL n = n + 41", "(int ) 42 (0x2a)"},   // a register parameter at the entry
        {"? _R4", "(uint ) 42 (0x2a)"},
    });
    EXPECT_EQ(ReadTargetByte(Address("letter")), 0x34);
    EXPECT_EQ(ReadTargetHalf(Address("short_neg")), 0x1170);
    EXPECT_EQ(ReadTargetWord(Address("wide_neg")), 0xFFFFFFFFu);
    EXPECT_EQ(ReadTargetWord(Address("single")), 0x40200000u);
    EXPECT_NE(Run("? int_neg = 3").find(Message(kMessageSideEffect)), std::string::npos);
}

// The fields stored through the debugger are the fields gcc's own code reads.
TEST_F(PrintValues, BitFieldsFollowTheTargetByteOrder)
{
    ExpectPrints({
        {"VAL bits.mode = 2", "(uint ) 2 (0x2)"},
        {"VAL bits.level = 9", "(uint ) 9 (0x9)"},
        {"VAL bits.sign = -6", "(int ) -6 (0xfffffffa)"},
        {"VAL bits.small = 3", "(uchar ) '\\x03'  3 (0x3)"},
        {"VAL bits.wide = 0x1234", "(ushort ) 4660 (0x1234)"},
        {"? bits", "(struct flags)  {mode=2,level=9,sign=fffffffa,small=3,wide=1234}"},
        {"? odd.f.level", "(uint ) 21 (0x15)"},   // a structure one byte into its word
        {"? odd.f.sign", "(int ) -2 (0xfffffffe)"},
        {"VAL odd.f.level = 30", "(uint ) 30 (0x1e)"},
        {"VAL odd.f.sign = 7", "(int ) 7 (0x7)"},
    });
    RunTo(LineAddress("return total;"));   // after main's second read_bits
    EXPECT_EQ(ReadTargetWord(Address("got_mode")), 2u);
    EXPECT_EQ(ReadTargetWord(Address("got_level")), 9u);
    EXPECT_EQ(ReadTargetWord(Address("got_sign")), 0xFFFFFFFAu);
    EXPECT_EQ(ReadTargetWord(Address("got_small")), 3u);
    EXPECT_EQ(ReadTargetWord(Address("got_wide")), 0x1234u);
    EXPECT_EQ(ReadTargetWord(Address("got_odd_level")), 30u);
    EXPECT_EQ(ReadTargetWord(Address("got_odd_sign")), 7u);
}

TEST_F(PrintValues, NamePatternsListTheMatchingVariables)
{
    EXPECT_EQ(Print("? got_l*"), "(int )got_level = 17 (0x11)");
    EXPECT_EQ(Print("? NUMB?RS"), "(int [3])numbers =  {1,2,3}");
    const std::string all = Print("? GOT_ODD_*");
    for (const char* line : {"(int )got_odd_level = 21 (0x15)", "(int )got_odd_sign = -2 (0xfffffffe)"})
        EXPECT_NE(all.find(line), std::string::npos) << line << " in " << all;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1) << all;
    // The variables of the frame, at leaf's entry: its local has no home yet.
    EXPECT_EQ(Print("?"), "(int )n = 1 (0x1)\n(struct point)here = ???");
    EXPECT_NE(Run("? nosuch").find(Message(kMessageNoVariable)), std::string::npos);
}

// A listing longer than the command area stops at the paging prompt: Esc
// there ends it, any other key goes on with the next page.
TEST_F(PrintValues, LongListingsArePaged)
{
    auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '='); };
    const uint8_t* mark = ScrollBackRing.end;
    ui_.TypeLine("? *");
    const std::string page = TextSince(mark);
    EXPECT_NE(page.find(Message(kMessagePagingPrompt)), std::string::npos) << page;
    ui_.TypeChar(0x1B);
    EXPECT_EQ(lines(TextSince(mark)), lines(page));
    EXPECT_TRUE(ui_.IsWaitingForKey());

    mark = ScrollBackRing.end;
    ui_.TypeLine("? *");
    for (int i = 0; i < 20 && TextSince(mark).find(Message(kMessagePagingPrompt)) != std::string::npos; ++i) {
        const std::uint8_t* before = ScrollBackRing.end;
        ui_.TypeChar(' ');
        if (TextSince(before).find(Message(kMessagePagingPrompt)) == std::string::npos)
            break;
    }
    EXPECT_GT(lines(TextSince(mark)), lines(page));
}

// A structure or array longer than the line is cut at its right edge,
// and its last columns say so; one that fits ends with its brace.
class PrintCutValues : public StoppedProgram {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        LoadFile(oracle::BuildDir() + "/tests/load/calls-O0.elf");
        RunTo(LineAddress("calls_seen++;", "calls_main.c"));
    }
};

TEST_F(PrintCutValues, ALineCutAtTheRightEdgeEndsInAMark)
{
    const size_t columns = TextScreen.rightEdge;
    for (const char* command : {"? *r", "? rec", "? history"}) {
        const std::string line = Print(command);
        EXPECT_EQ(line.size(), columns) << command;
        EXPECT_EQ(line.substr(line.size() - 3), "...") << command;
    }
    EXPECT_EQ(Print("? *r").substr(0, 43), "(struct record)  {identifier=3e9,category=2");
    EXPECT_EQ(Print("? items[2]"), "(struct item)  {value=3,weight=1e,next=*00000000}");
}

// In a watch line the edge is the end of the line.
TEST_F(PrintCutValues, AWatchLineCutAtItsEndEndsInAMark)
{
    Run("Y *");
    Run("W ?*r");
    ASSERT_EQ(FillWatchList(), 1);
    const std::string line = WatchLines.lines[0];
    Run("Y *");
    EXPECT_EQ(line.size(), kListLineSize - 1);
    EXPECT_EQ(line.substr(line.size() - 3), "...");
}

// Enumerations of one and two bytes (-fshort-enums), as gdb prints them on
// the same program: the enumerator's name, or the number the value is,
// unsigned where no enumerator is negative. In expressions the values are
// those numbers too.
class ShortEnums : public StoppedProgram, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        LoadFile(oracle::BuildDir() + "/tests/load/short-enums-" + GetParam() + ".elf");
        RunTo(Address("main"));
    }
};

TEST_P(ShortEnums, ShowTheirEnumeratorsOrTheirNumbers)
{
    ExpectPrints({
        {"? small_named", "(enum small) S_B (200)"},
        {"? small_unnamed", "(enum small)  (201)"},
        {"? mid_named", "(enum mid) M_B (40000)"},
        {"? mid_unnamed", "(enum mid)  (40001)"},
        {"? low_named", "(enum low) L_NEG (-1)"},
        {"? low_unnamed", "(enum low)  (-5)"},
        {"? lowmid_named", "(enum lowmid) LM_NEG (-2)"},
        {"? lowmid_unnamed", "(enum lowmid)  (-7)"},
        {"? small_named == 200", "(int ) 1 (0x1)"},
        {"? mid_named == 40000", "(int ) 1 (0x1)"},
        {"? low_named == -1", "(int ) 1 (0x1)"},
        {"VAL small_unnamed = 200", "(enum small) S_B (200)"},
        {"VAL mid_unnamed = 40000", "(enum mid) M_B (40000)"},
    });
}

INSTANTIATE_TEST_SUITE_P(Dwarf, ShortEnums, ::testing::Values("strict", "plain"));

}   // namespace
