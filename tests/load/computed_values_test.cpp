// Values that -O1 describes without strict DWARF 2 by location expressions
// the stack machine runs in the frame (DW_OP_stack_value over registers),
// and a structure in pieces of which one is empty: in both byte orders, as
// gdb shows them on the same code. gdb: offset at g_sink = t: t = 76,
// o = 77, k = -300, u = 308, n <optimized out>; shift at g_sink = 0: n = 75,
// up = 80, and shift (n=75) in the back-trace from step; find at
// g_sink = m.dist: m = {dist = 12, len = 10, gain = <optimized out>}.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "load/stopped_program.h"
#include "program/watch_list.h"

namespace {

struct ByteOrder {
    const char* variant;
    bool little;
};

void PrintTo(const ByteOrder& b, std::ostream* os) { *os << b.variant; }

class ComputedValues : public StoppedProgram, public ::testing::WithParamInterface<ByteOrder> {
protected:
    void SetUp() override
    {
        SetUpBoard(GetParam().little);
        Run("Y *");
        Run("N 10");
        LoadFile(oracle::BuildDir() + "/tests/load/places-" + GetParam().variant + ".elf");
    }
    void TearDown() override
    {
        Run("Y *");
        Run("N 16");
        StoppedProgram::TearDown();
    }

    static void RunToLine(const std::string& text) { RunTo(LineAddress(text, "places.c")); }
};

TEST_P(ComputedValues, RegisterPlusOrMinusAConstant)
{
    RunToLine("g_sink = t;");
    ExpectPrints({
        {"? t", "(int ) 76 (0x4c)"},
        {"? o", "(int ) 77 (0x4d)"},
        {"? k", "(int ) -300 (0xfffffed4)"},
        {"? u", "(int ) 308 (0x134)"},
        {"? o * 2 + k", "(int ) -146 (0xffffff6e)"},
        {"? n", "(int ) ???"},   // its value at the entry only
    });
    // Neither a register nor a computed value has an address.
    EXPECT_EQ(Print("? &o"), Print("? &t"));
    EXPECT_EQ(Print("? &t").find("(int*)"), std::string::npos);
    const std::string listed = Print("? *");
    EXPECT_NE(listed.find("(int )o = 77 (0x4d)"), std::string::npos) << listed;
    EXPECT_NE(listed.find("(int )k = -300 (0xfffffed4)"), std::string::npos) << listed;
}

TEST_P(ComputedValues, ParameterInTheFrameAndInTheBacktrace)
{
    RunToLine("g_sink = 0;");
    ExpectPrints({{"? n", "(int ) 75 (0x4b)"}, {"? up", "(int ) 80 (0x50)"}});
    RunTo(Address("step"));   // shift's second call
    const std::vector<std::string> frames = Frames();
    ASSERT_GE(frames.size(), 2u);
    const std::string caller = frames[1];
    EXPECT_EQ(caller.substr(caller.find('(')), "(n=75)") << caller;
}

TEST_P(ComputedValues, StructureInPiecesWithAnEmptyOne)
{
    RunToLine("g_sink = m.dist;");
    const std::string none = kUnreadableMark;
    ExpectPrints({
        {"? m.dist", "(int ) 12 (0xc)"},
        {"? m.len", "(int ) 10 (0xa)"},
        {"? m.gain", "(int ) " + none},
        {"? m", "(struct match)  {dist=12,len=10,gain=" + none + "}"},
        {"? m.dist * m.len", "(int ) 120 (0x78)"},
    });
    EXPECT_EQ(Print("? &m"), Print("? &a")) << "neither a value in pieces nor a register has an address";
    const std::string listed = "(int )a = " + none + "\n(struct match)m =  {dist=12,len=10,gain=" + none + "}\n";
    EXPECT_EQ(Print("? *").substr(0, listed.size()), listed);

    Run("W ?m");
    Run("W ?m.len");
    const std::vector<std::string> watches = WatchLinesNow();
    ASSERT_EQ(watches.size(), 2u);
    EXPECT_EQ(watches[0], " 1|+(struct match)m =  {dist=12,len=10,gain=" + none + "}");
    EXPECT_EQ(watches[1], " 2| (int )m.len = 10 (0xa)");
    EXPECT_EQ(GetWatchLineFlags(1, 0), 1);   // expanded: a line for each member
    EXPECT_EQ(WatchLinesNow(),
              std::vector<std::string>({" 1|-(struct match)m =  {dist=12,len=10,gain=" + none + "}",
                                        "      (int )dist = 12 (0xc)", "      (int )len = 10 (0xa)",
                                        "      (int )gain = " + none, " 2| (int )m.len = 10 (0xa)"}));

    const std::vector<std::string> locals = LocalLinesNow();
    ASSERT_FALSE(locals.empty());
    EXPECT_EQ(locals.back(), " +m =  {dist=12,len=10,gain=" + none + "}");

    Run("INS m");
    char line[256];
    const char* members[] = {"dist = 12 (0xc)", "len = 10 (0xa)", "gain = ???"};
    for (uint16_t i = 0; i < 3; ++i) {
        FormatStructFieldLine(line, &InspectTarget, i);
        EXPECT_NE(std::string(line).find(members[i]), std::string::npos) << line;
    }
    EXPECT_EQ(AssignInspectItem(&InspectTarget, 0, "5"), 0) << "a member in pieces is only read";
    EXPECT_EQ(Print("? m.dist"), "(int ) 12 (0xc)");
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ComputedValues,
                         ::testing::Values(ByteOrder{"O1", false}, ByteOrder{"O1-EL", true}),
                         [](const ::testing::TestParamInfo<ByteOrder>& info) {
                             return std::string(info.param.little ? "Little" : "Big");
                         });

// A structure of a register's low half and a computed constant: the
// values program's leaf at -O1 after its first instruction, where here is
// DW_OP_reg4; DW_OP_piece 2; DW_OP_lit2; DW_OP_stack_value; DW_OP_piece 2
// and the code has set here.x = n (1) and here.y = 2.
class ComputedPieces : public StoppedProgram { };

TEST_F(ComputedPieces, RegisterAndValuePiecesOfAStructure)
{
    Load("O1");
    RunTo(Address("leaf") + 4);
    ExpectPrints(
        {{"? n", "(int ) 1 (0x1)"}, {"? here", "(struct point)  {x=1,y=2}"}, {"? here.y", "(short ) 2 (0x2)"}});
}

// A structure of a pointer and a count in registers member by member (the
// cursor program's walk at -O2, where c is DW_OP_reg5; DW_OP_piece 4;
// DW_OP_piece 4 at the line that reads through the pointer): the pointer
// member in its piece points where it does in memory, in an expression and
// in the inspect window of the pointer. gdb: *c.at = 75, c.n <optimized
// out>.
class PointerInPieces : public StoppedProgram { };

TEST_F(PointerInPieces, IsFollowedToWhereItPoints)
{
    LoadFile(oracle::BuildDir() + "/tests/load/cursor-O2.elf");
    RunTo(LineAddress("g_sink = *c.at + c.n;", "cursor.c"));
    ExpectPrints({
        {"? *c.at", "(int ) 75 (0x4b)"},
        {"? c.at[0] + 1", "(int ) 76 (0x4c)"},
        {"? c.at == &g_seed", "(int ) 1 (0x1)"},
        {"? c.n", std::string("(int ) ") + kUnreadableMark},
    });
    Run("INS c.at");
    char line[256];
    FormatArrayElementLine(line, &InspectTarget, 0);
    EXPECT_NE(std::string(line).find("75 (0x4b)"), std::string::npos) << line;
}

}   // namespace
