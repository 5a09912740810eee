// Software breakpoints on a program the cross compiler built: the table
// commands, the saved text and its reload, pass counts against the
// program's own counter, a command run at a hit, and a breakpoint in a
// delay slot.
#include <gtest/gtest.h>

#include <vector>

#include "engine/breakpoints.h"
#include "engine/handover.h"
#include "load/exec_fixture.h"
#include "program/mips_encoding.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
#include "target/memory_layer.h"

namespace {

constexpr uint16_t kKeyF9 = 0x6A;   // the breakpoint of the cursor's line

class BreakpointsTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        Load(TestProgram("breaks"));
        ToDisassembly();
    }

    // The table as "address E|D pass[ command]" per entry, ';' between.
    static std::string Table()
    {
        std::string text;
        for (uint16_t i = 0; i < SoftwareBreakpointTable.count; ++i) {
            const SoftwareBreakpoint& e = SoftwareBreakpointTable.entries[i];
            char command[256] = "";
            if (e.command)
                CopyPoolText(e.command, command, sizeof command - 1);
            text += (i ? ";" : "") + Hex(e.address) + ((e.flags & kBreakEnabled) ? " E" : " D") +
                std::to_string(e.pass) + (command[0] ? std::string(" ") + command : "");
        }
        return text;
    }
    static uint32_t Rounds() { return ReadTargetWord(Symbol("rounds")); }
    // The first JAL from main to bump.
    static uint32_t CallOfBump()
    {
        const uint32_t jal = mips::Jal(Symbol("bump"));
        for (uint32_t a = Symbol("main"); a < Symbol("main") + 0x100; a += 4)
            if (ReadTargetWord(a) == jal)
                return a;
        ADD_FAILURE() << "main calls bump nowhere";
        return 0;
    }
};

TEST_F(BreakpointsTest, TableCommandsSetReplaceDeleteEnableDisableAndClear)
{
    const std::string bump = Hex(Symbol("bump")), main = Hex(Symbol("main"));
    struct Case {
        std::string command, table, message;
    };
    const std::vector<Case> cases = {
        {"BP bump", bump + " E1", ""},
        {"BP main,5", bump + " E1;" + main + " E5", ""},
        {"BP bump,7,VER", main + " E5;" + bump + " E7 VER", ""},   // replaced, not added
        {"BP bump,,VER", main + " E5;" + bump + " E1 VER", ""},    // ",," keeps pass 1
        {"BD 2", main + " E5;" + bump + " D1 VER", ""},
        {"BD 3", main + " E5;" + bump + " D1 VER", Message(kMessageNoSuchEntry)},
        {"BE *", main + " E5;" + bump + " E1 VER", ""},
        {"BD 1,2", main + " D5;" + bump + " D1 VER", ""},
        {"BE 1,9", main + " D5;" + bump + " D1 VER", Message(kMessageNoSuchEntry)},   // nothing changes
        {"BP main,x", main + " D5;" + bump + " D1 VER", Message(kMessageBadData)},
        {"BP nowhere_at_all", main + " D5;" + bump + " D1 VER", Message(kMessageBadAddress)},
        {"BE 2", main + " D5;" + bump + " E1 VER", ""},
        {"BP main,0", bump + " E1 VER", ""},
        {"BP main,3", bump + " E1 VER;" + main + " E3", ""},
        {"BC 1", main + " E3", ""},   // renumbered
        {"BC *", "", ""},
    };
    for (const Case& c : cases) {
        const std::string out = Run(c.command);
        EXPECT_EQ(Table(), c.table) << c.command;
        if (!c.message.empty()) {
            EXPECT_NE(out.find(c.message), std::string::npos) << c.command << out;
        }
    }
}

TEST_F(BreakpointsTest, SixteenthBreakpointIsRefused)
{
    for (int i = 0; i < kMaxBreakpoints; ++i)
        Run("BP " + Hex(Symbol("main") + 4 * i));
    const std::string out = Run("BP " + Hex(Symbol("bump")));   // below them all
    EXPECT_NE(out.find(Message(kMessageBreakTableFull)), std::string::npos) << out;
    EXPECT_EQ(SoftwareBreakpointTable.count, kMaxBreakpoints);
}

TEST_F(BreakpointsTest, RefusedNumbersLeaveTheEmulatorsBreakpointsArmed)
{
    for (const char* refused : {"BD 5", "BE 0", "BC 2,7", "BD x"}) {
        Run("BP bump");
        Run(refused);
        Run("G");
        EXPECT_EQ(Pc(), Symbol("bump")) << refused;
        Run("BC *");
    }
}

TEST_F(BreakpointsTest, AReplaceThatTheEmulatorRefusesKeepsTheOldBreakpoint)
{
    Run("BP bump,4,VER");
    Run("BD 1");
    // The emulator's breakpoints all used up elsewhere.
    std::vector<ZxeMemAddress> filler;
    for (uint32_t a = 0x81000000;; a += 4) {
        const ZxeMemAddress where{0, 0, a};
        if (ZxeBinding::SetBreakpoint(&where) != 0)
            break;
        filler.push_back(where);
    }
    Run("BP bump,9");
    for (const ZxeMemAddress& where : filler)
        ZxeBinding::RemoveBreakPoint(&where);
    EXPECT_EQ(Table(), Hex(Symbol("bump")) + " D4 VER");
}

TEST_F(BreakpointsTest, SavedTextNamesEachLocationFormAndReloadsTheTable)
{
    const uint32_t inside = Symbol("bump") + 4;
    ASSERT_EQ(LineStartingAt(inside), 0u) << "bump+4 starts no line";
    const uint32_t firstLine = LineStartingAt(Symbol("main"));
    ASSERT_NE(firstLine, 0u);
    // A later line of main (a line met again names its first address).
    uint32_t loopLine = 0;
    uint32_t loopAddress = Symbol("main") + 4;
    while ((loopLine = LineStartingAt(loopAddress)) <= firstLine)
        loopAddress += 4;
    const uint32_t label = Symbol("mid_loop");
    uint32_t labelLine = 0, lineAfterLabel = label;
    while (!(labelLine = LineStartingAt(lineAfterLabel)))
        lineAfterLabel += 4;
    ASSERT_GT(lineAfterLabel, label) << "the label starts no line";
    const uint32_t below = 0x7FFFFF00;
    ASSERT_LT(below, Symbol("_start"));

    RunAll({"BP bump,2,PRINTF 'x'", "BP " + Hex(inside) + ",3", "BP " + Hex(loopAddress), "BP " + Hex(lineAfterLabel),
            "BP " + Hex(below), "BD 3"});
    const std::string table = Table();
    Run("BS");
    const std::string expected = "E bump,2,PRINTF 'x'\r\n"
                                 "E bump+0x4,3\r\n"
                                 "D .main+" +
        std::to_string(loopLine - firstLine) +
        ",1\r\n"
        "E .BREAKS.C:" +
        std::to_string(labelLine) +
        ",1\r\n"
        "E 0x7FFFFF00,1\r\n";
    EXPECT_EQ(std::string(SavedBreakpointText), expected);
    Run("BC *");
    Run("BL");
    EXPECT_EQ(Table(), table);
}

// The project file's text is the one BL reloads in the next run, and an
// exit with no breakpoint set writes it back as it came.
TEST_F(BreakpointsTest, ProjectFileTextReloadsWithBlAndOutlivesAnEmptyTable)
{
    const std::string saved = "E bump,3\r\nD main,1\r\n";
    AccessSavedBreakpointText(saved.c_str());
    ASSERT_EQ(SoftwareBreakpointTable.count, 0);
    const char* written = AccessSavedBreakpointText(nullptr);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(std::string(written), saved);

    const std::string out = Run("BL");
    EXPECT_EQ(out.find(Message(kMessageCommandError)), std::string::npos) << out;
    EXPECT_EQ(Table(), Hex(Symbol("bump")) + " E3;" + Hex(Symbol("main")) + " D1");

    Run("BC *");
    Load(TestProgram("breaks"));   // the load's quiet save keeps the text too
    Run("BL");
    EXPECT_EQ(Table(), Hex(Symbol("bump")) + " E3;" + Hex(Symbol("main")) + " D1");
}

// Clearing the old program's breakpoints redraws the pane before the new
// program's directory is known: a source looked for then must be found
// once the load has taken its directory.
TEST_F(BreakpointsTest, SourcesOfTheNextProgramShowAfterALoadThatClearedBreakpoints)
{
    Run("BP main");
    StopInSource(Dry(), "Proc0");
    EXPECT_NE(CursorOnText(90, "PtrComp = PtrGlbNext"), 0);
}

TEST_F(BreakpointsTest, PassCountStopsAtItsLastHitAndThenAtEveryHit)
{
    Run("BP bump,1000");
    Run("G");
    EXPECT_EQ(Pc(), Symbol("bump"));
    EXPECT_EQ(Rounds(), 1000u);
    EXPECT_EQ(SoftwareBreakpointTable.entries[0].pass, 1);
    Run("G");
    EXPECT_EQ(Rounds(), 1001u);
}

TEST_F(BreakpointsTest, CommandTextRunsWhenTheStopStands)
{
    Run("BP bump,2,PRINTF 'bp command ran'");
    std::string out = Run("G");
    EXPECT_EQ(Rounds(), 2u);
    EXPECT_NE(out.find("\nbp command ran"), std::string::npos) << out;
    out = Run("R");
    EXPECT_EQ(out.find("bp command ran"), std::string::npos) << "once per hit";
}

TEST_F(BreakpointsTest, BreakpointInADelaySlotCountsItsPassesAndGoRunsOn)
{
    const uint32_t call = CallOfBump();
    Run("BP " + Hex(call + 4) + ",3");
    Run("G");
    EXPECT_EQ(Pc(), call) << "the branch runs again with its delay slot";
    EXPECT_EQ(Rounds(), 3u);
    EXPECT_EQ(HitBreakpointNumber, 1);
    EXPECT_EQ(SoftwareBreakpointTable.entries[0].pass, 1);
    Run("G");
    EXPECT_EQ(Pc(), call);
    EXPECT_EQ(Rounds(), 4u);
}

// A breakpoint on the call and one in its delay slot: each is met in turn
// and counts its own passes.
TEST_F(BreakpointsTest, BreakpointsOnABranchAndItsDelaySlotCountTheirOwnPasses)
{
    const uint32_t call = CallOfBump();
    Run("BP " + Hex(call) + ",3");
    Run("BP " + Hex(call + 4) + ",3");
    struct Stop {
        uint32_t rounds;
        uint16_t hit;
    } stops[] = {{3, 1}, {3, 2}, {4, 1}, {4, 2}};
    for (const Stop& stop : stops) {
        Run("G");
        EXPECT_EQ(Pc(), call);
        EXPECT_EQ(Rounds(), stop.rounds);
        EXPECT_EQ(HitBreakpointNumber, stop.hit);
    }
    EXPECT_EQ(SoftwareBreakpointTable.entries[0].pass, 1);
    EXPECT_EQ(SoftwareBreakpointTable.entries[1].pass, 1);
}

// At -O2 a line of scaled lies in scaled's own copy, called from the other
// unit, and in the copies inlined into fold before it: a breakpoint on the
// line takes the one in scaled, the line's own function, by the command,
// through its saved text and by the key at the code cursor.
class InlinedLineBreakpointTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        SearchTestProgramSources();
        Load(oracle::BuildDir() + "/tests/load/calls-O2.elf");
    }
    // scaled is the program's last function.
    static bool InScaled(uint32_t address) { return address >= Symbol("scaled"); }
    static constexpr const char* kLine = "int y = x * 3;";
    static constexpr const char* kFile = "calls_fold.c";
};

TEST_F(InlinedLineBreakpointTest, TheCommandTakesTheLinesOwnFunction)
{
    const uint32_t line = ProgramSourceLine(kLine, kFile);
    Run("BP .calls_fold.c:" + std::to_string(line));
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    const uint32_t address = SoftwareBreakpointTable.entries[0].address;
    EXPECT_TRUE(InScaled(address)) << Hex(address);
    EXPECT_EQ(LineStartingAt(address), line);
}

// The saved text names a line inside scaled by its function (.scaled+2):
// BL sets the breakpoint at the same copy again.
TEST_F(InlinedLineBreakpointTest, TheSavedTextReloadsTheSameCopy)
{
    const uint32_t line = ProgramSourceLine("calls_seen += y;", kFile);
    uint32_t address = Symbol("scaled");
    while (LineStartingAt(address) != line && address < Symbol("scaled") + 0x40)
        address += 4;
    Run("BP " + Hex(address));
    ASSERT_TRUE(InScaled(address) && address != Symbol("scaled")) << Hex(address);
    Run("BS");
    Run("BC *");
    Run("BL");
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    EXPECT_EQ(SoftwareBreakpointTable.entries[0].address, address);
}

TEST_F(InlinedLineBreakpointTest, TheKeyTakesTheLinesOwnFunction)
{
    Run("G fold");
    if (CodeDisplayMode != kDisplaySource)
        SwitchDisplay();
    ASSERT_NE(CursorOnText(1, kLine), 0);
    ui_.SendKeyCode(kKeyF9);
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    EXPECT_TRUE(InScaled(SoftwareBreakpointTable.entries[0].address))
        << Hex(SoftwareBreakpointTable.entries[0].address);
}

// A unit of 71,015 lines, past what 16 bits number: f<k> from line
// 10k + 1, its statement "y += k;" on line 10k + 5, and main, whose call of
// f<7j> is on line 70,013 + j (tests/load/programs/CMakeLists.txt). A
// breakpoint on a line past 32,767 or 65,535 is set on that line, listed
// with it and stops there; K shows the lines of both frames whole. gdb's
// info line gives the same lines for these addresses.
class ManyLinesTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        Load(oracle::BuildDir() + "/tests/load/many-lines.elf");
    }
    static uint32_t StatementLine(uint32_t k) { return 10 * k + 5; }
    static uint32_t CallLine(uint32_t k) { return 70013 + k / 7; }
    static std::string FunctionName(uint32_t k) { return "f" + std::to_string(k); }
};

class ManyLinesBreak : public ManyLinesTest, public ::testing::WithParamInterface<uint32_t> { };

TEST_P(ManyLinesBreak, ABreakpointOnTheLineStopsThereAndShowsIt)
{
    const uint32_t k = GetParam(), line = StatementLine(k);
    Run("BP .many_lines.c:" + std::to_string(line));
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    const SoftwareBreakpoint& entry = SoftwareBreakpointTable.entries[0];
    EXPECT_EQ(entry.line, line);
    EXPECT_EQ(LineStartingAt(entry.address), line);
    const uint32_t function = Symbol(FunctionName(k).c_str());
    EXPECT_TRUE(entry.address > function && entry.address < function + 0x80) << Hex(entry.address);
    const std::string listed = Run("BP");
    EXPECT_NE(listed.find("MANY_LINES.C:" + std::to_string(line)), std::string::npos) << listed;
    // The saved text names the line from its function's first, the line of
    // its '{' (10k + 2): BL sets the breakpoint there again.
    Run("BS");
    EXPECT_EQ(std::string(SavedBreakpointText), "E ." + FunctionName(k) + "+3,1\r\n");
    Run("BC *");
    Run("BL");
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    EXPECT_EQ(SoftwareBreakpointTable.entries[0].address, entry.address);

    RunToStop("G");
    ASSERT_EQ(Pc(), entry.address);
    std::vector<std::string> frames;
    std::string out = Run("K");
    for (size_t at = out.find(" MANY_LINES.C:"); at != std::string::npos; at = out.find(" MANY_LINES.C:", at + 1))
        frames.push_back(out.substr(at + 1, out.find(" : ", at) - at - 1));
    const std::vector<std::string> expected = {"MANY_LINES.C:" + std::to_string(CallLine(k)),
                                               "MANY_LINES.C:" + std::to_string(line)};
    EXPECT_EQ(frames, expected) << out;
}

INSTANTIATE_TEST_SUITE_P(Lines, ManyLinesBreak, ::testing::Values(3997u, 7000u));

// Line 65,535 (f6553's statement) is a line like any other, not the mark of
// a file without lines.
TEST_F(ManyLinesTest, LineSixtyFiveThousandFiveHundredThirtyFiveTakesABreakpoint)
{
    Run("BP .many_lines.c:65535");
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    EXPECT_EQ(SoftwareBreakpointTable.entries[0].line, 65535u);
    EXPECT_EQ(LineStartingAt(SoftwareBreakpointTable.entries[0].address), 65535u);
}

// A line number too large for 32 bits is no line: it does not wrap round
// to a line of the file's start.
TEST_F(ManyLinesTest, ALineNumberPastThirtyTwoBitsSetsNoBreakpoint)
{
    const std::string out = Run("BP .many_lines.c:4294967301");   // 2^32 + 5
    EXPECT_EQ(SoftwareBreakpointTable.count, 0);
    EXPECT_NE(out.find(Message(kMessageBadAddress)), std::string::npos) << out;
}

}   // namespace
