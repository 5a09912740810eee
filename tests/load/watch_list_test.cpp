// The watch list and the local list on the values program: entries added
// by W, their lines, expansion of arrays and structures, deletion by Y,
// refusals, values that go out of scope, a load that fails, and the local
// list with its remembered views.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "load/stopped_program.h"
#include "program/watch_list.h"
#include "resources/message_ids.h"

namespace {

class WatchList : public StoppedProgram {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        Run("Y *");
        Load("O0");
        RunTo(LineAddress("return n + total + here.x - here.y;"));
    }
    void TearDown() override
    {
        Run("Y *");
        LocalWindowFlags = 0;
        StoppedProgram::TearDown();
    }

    static int16_t LineOf(const std::vector<std::string>& lines, const std::string& start)
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].compare(0, start.size(), start) == 0)
                return static_cast<int16_t>(i);
        ADD_FAILURE() << start;
        return 0;
    }
};

TEST_F(WatchList, EntriesAreAddedListedExpandedAndDeleted)
{
    for (const char* command : {"W ?numbers", "W ?first", "W ?int_neg", "WD numbers,,3"})
        EXPECT_EQ(Print(command), "") << command;
    char dump[64];
    std::snprintf(dump, sizeof dump, " 4| %08X  00000001 00000002 00000003", Address("numbers"));
    EXPECT_EQ(WatchLinesNow(),
              (std::vector<std::string>{
                  " 1|+(int [3])numbers =  {1,2,3}",
                  " 2|+(struct record)first =  {key=a,name= \"x\\0\\0\\0\\0\\0\\0\\0\",at= {x=fffd,y=4},"
                  "grid= { {0,0,0}, {0,0,c}},next=*" +
                      [] {
                          char t[9];
                          std::snprintf(t, sizeof t, "%08X", Address("second"));
                          return std::string(t);
                      }() +
                      ",colour=BLUE}",
                  " 3| (int )int_neg = -1 (0xffffffff)", std::string(dump) + "  numbers"}));
    EXPECT_EQ(GetWatchLineFlags(1, 2), 0) << "a scalar cannot be expanded";
    EXPECT_EQ(GetWatchLineFlags(1, 0), 1);
    EXPECT_EQ(GetWatchLineFlags(1, 1), 1);
    std::vector<std::string> lines = WatchLinesNow();
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0].substr(0, 4), " 1|-");
    EXPECT_EQ(lines[1], "      (int )[0] = 1 (0x1)");
    EXPECT_EQ(lines[3], "      (int )[2] = 3 (0x3)");
    EXPECT_EQ(lines[4].substr(0, 4), " 2|-");
    EXPECT_EQ(lines[5], "      (int )key = 10 (0xa)");
    const int16_t at = LineOf(lines, "     +(struct point)at");
    EXPECT_EQ(GetWatchLineFlags(1, at), 1);
    lines = WatchLinesNow();
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[at].substr(0, 6), "     -");
    EXPECT_EQ(lines[at + 1], "        (short )x = -3 (0xfffd)");
    char expression[kExpressionTextSize];
    GetWatchLineText(expression, static_cast<int16_t>(0x8000 | (at + 2)), sizeof expression);
    EXPECT_STREQ(expression, "first.at.y");
    EXPECT_EQ(lines.back().substr(0, 4), " 4| ");

    EXPECT_EQ(Print("Y 2"), "");
    lines = WatchLinesNow();
    ASSERT_EQ(lines.size(), 6u) << "the first entry still expanded, the others renumbered";
    EXPECT_EQ(lines[4], " 2| (int )int_neg = -1 (0xffffffff)");
    EXPECT_EQ(lines[5].substr(0, 4), " 3| ");
    Print("Y *");
    EXPECT_TRUE(WatchLinesNow().empty());
}

TEST_F(WatchList, RefusedEntries)
{
    EXPECT_NE(Run("W ?1+2").find(Message(kMessageBadData)), std::string::npos) << "no variable";
    EXPECT_NE(Run("W ?nosuch").find(Message(kMessageBadData)), std::string::npos);
    Run("W ?total");
    EXPECT_NE(Run("W ?total").find(Message(kMessageWatchDuplicate)), std::string::npos) << "a duplicate";
    for (int i = 1; i < 16; ++i)
        Run("W ?numbers[" + std::to_string(i) + "]");
    EXPECT_EQ(WatchCount, 16);
    EXPECT_NE(Run("W ?int_neg").find(Message(kMessageWatchFull)), std::string::npos) << "the 17th";
    EXPECT_EQ(WatchCount, 16);
}

// A local that goes out of scope shows ???? with its type; an expanded
// structure keeps its member lines, each with ??? as its value.
TEST_F(WatchList, ValuesOutOfScope)
{
    Run("W ?n");
    Run("W ?here");
    WatchLinesNow();
    GetWatchLineFlags(1, 1);
    std::vector<std::string> lines = WatchLinesNow();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], " 1| (int )n = 1 (0x1)");
    EXPECT_EQ(lines[1], " 2|-(struct point)here =  {x=1,y=2}");
    EXPECT_EQ(lines[2], "      (short )x = 1 (0x1)");
    RunTo(LineAddress("return total;"));
    lines = WatchLinesNow();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], " 1| (int )n = ????");
    EXPECT_EQ(lines[1], " 2|-(struct point)here = ????");
    EXPECT_EQ(lines[2], "      (short )x = ???");
    EXPECT_EQ(lines[3], "      (short )y = ???");
    EXPECT_EQ(GetWatchLineFlags(0, 2) & kLineUnreadable, kLineUnreadable);
    Print("W");
    EXPECT_NE(Run("W").find(" 1| (int )n = ????"), std::string::npos) << "W lists the watch lines";
}

// The entries' texts live outside the debug information: a load that fails
// keeps them whole (one that succeeds deletes the entries).
TEST_F(WatchList, EntriesOutliveAFailedLoad)
{
    Run("W ?first.key");
    Run("L no-such-program");
    EXPECT_EQ(SymbolCount(), 0u);
    std::vector<std::string> lines = WatchLinesNow();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("first.key = ????"), std::string::npos) << lines[0];
    Load("O0");
    EXPECT_EQ(WatchCount, 0);
}

// A structure whose member lines reach the last columns of the line
// buffer, watched while it is in scope and after.
class LongWatchLines : public WatchList {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        Run("Y *");
        LoadFile(CExpressionProgram());
        RunTo(LineAddress("sink = h.", "cexpr.c"));
    }
};

// The ??? of an unreadable member line whose " = " ends the line buffer
// stays inside its line: the next line keeps its text.
TEST_F(LongWatchLines, UnreadableValueStaysInsideItsLine)
{
    Run("W ?h");
    WatchLinesNow();
    GetWatchLineFlags(1, 0);
    std::vector<std::string> lines = WatchLinesNow();
    ASSERT_EQ(lines.size(), 3u);
    const std::string member = "(struct a_member_type_whose_tag_is_long_enough";
    ASSERT_EQ(lines[1].size(), kListLineSize - 1);
    ASSERT_EQ(lines[1].substr(lines[1].size() - 3), " = ") << "the value starts past the line";
    RunTo(Address("unit_count"));
    lines = WatchLinesNow();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " 1|-(struct holder)h = ????");
    for (int i : {1, 2}) {
        EXPECT_EQ(lines[i].size(), kListLineSize - 1) << i;
        EXPECT_EQ(lines[i].substr(0, 6 + member.size()), "      " + member) << i;   // its mark a blank
    }
}

TEST_F(WatchList, LineTextsHonourTheCallersSize)
{
    Run("W ?int_neg");
    WatchLinesNow();
    char text[8];
    std::memset(text, '#', sizeof text);
    GetWatchLineText(text, 0, 5);
    EXPECT_STREQ(text, " 1| ");
    EXPECT_EQ(text[5], '#');
}

TEST_F(WatchList, LocalListOfTheFrame)
{
    std::vector<std::string> lines = LocalLinesNow();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "  n = 1 (0x1)");
    EXPECT_EQ(lines[1], " +here =  {x=1,y=2}");
    EXPECT_EQ(GetLocalLineFlags(1, 1), 1);
    lines = LocalLinesNow();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].substr(0, 2), " -");
    EXPECT_EQ(lines[2], "    (short )x = 1 (0x1)");
    LocalWindowFlags = 1;   // the place of each variable
    lines = LocalLinesNow();
    EXPECT_EQ(lines[0], "  [FP+0000] n = 1 (0x1)");
    EXPECT_EQ(lines[1].substr(0, 12), " -[FP-0010] ");
}

// A function's view (top line, cursor row, expanded lines) comes back when
// the PC comes back to it, in a later call too; a load forgets the views.
TEST_F(WatchList, LocalViewsAreRememberedPerFunction)
{
    const uint32_t inLeaf = LineAddress("return n + total + here.x - here.y;");
    uint16_t top = 0, row = 0;
    LocalLinesNow(&top, &row);
    GetLocalLineFlags(1, 1);   // here
    top = 1;
    row = 2;
    LocalLinesNow(&top, &row);
    RunTo(Address("steps"));
    LocalLinesNow(&top, &row);
    EXPECT_EQ(top, 0) << "another function starts at its top";
    RunTo(inLeaf);   // main's call of leaf
    std::vector<std::string> lines = LocalLinesNow(&top, &row);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(row, 2);
    ASSERT_EQ(lines.size(), 4u) << "here is expanded again";

    Load("O0");
    RunTo(inLeaf);
    top = row = 0;
    lines = LocalLinesNow(&top, &row);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(lines.size(), 2u);
}

}   // namespace
