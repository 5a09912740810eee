// Source-line steps and goes to a line on unoptimised and optimised code:
// P stops where gdb's next stops on the same code (gdb 13 on qemu-mips,
// the program built as a Linux one from the same objects), and G to a line
// or to the cursor's line breaks wherever the line starts, inlined copies
// too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/code_events.h"
#include "load/exec_fixture.h"

namespace {

constexpr uint16_t kKeyF7 = 0x68;   // run to the cursor's line

std::string StepsProgram(const std::string& variant)
{
    return oracle::BuildDir() + "/tests/load/steps-" + variant + ".elf";
}

struct LineStepCase {
    const char* variant;
    const char* from;              // the function whose first instruction the steps start at
    std::vector<uint32_t> stops;   // the lines of steps.c gdb showed at each stop of next
};

void PrintTo(const LineStepCase& c, std::ostream* os) { *os << c.variant << " from " << c.from; }

class LineStepsTest : public ExecSession, public ::testing::WithParamInterface<LineStepCase> { };

TEST_P(LineStepsTest, StopWhereGdbsNextStops)
{
    const LineStepCase& c = GetParam();
    StopInSource(StepsProgram(c.variant), c.from);
    std::vector<uint32_t> stops;
    for (size_t i = 0; i < c.stops.size(); ++i) {
        Run("P");
        stops.push_back(LineStartingAt(Pc()));
    }
    EXPECT_EQ(stops, c.stops);
}

INSTANTIATE_TEST_SUITE_P(Programs, LineStepsTest,
                         ::testing::Values(
                             // Every loop's test is a line of its own, at its start: the bottom
                             // test of a while loop and the back edge of one-line loops stop
                             // once a round, not again at their own line.
                             LineStepCase{"O0", "main", {20, 22, 23, 22, 23, 22, 23, 22, 24, 25, 26, 24,
                                                         25, 26, 24, 25, 26, 24, 29, 30, 29, 30, 29, 30,
                                                         29, 30, 31, 32, 34, 35, 39, 40, 41, 44, 45}},
                             // Over the recursive call, and out into the caller's next line.
                             LineStepCase{"O0", "fact", {13, 15, 16, 40, 41, 44, 45}},
                             // Only statement rows stop: the scheduled code between them is passed.
                             LineStepCase{"O2", "main", {26, 30, 32, 34, 35, 39, 40, 41}}));

// A program that starts at main, without start-up code: the first step
// after the load goes on from main's first line to the next ones, where
// gdb's next and step stop on the same code, and never runs on past main.
struct EntryStepCase {
    const char* command;
    std::vector<const char*> stops;   // the text of each stop's line of calls_main.c
};

void PrintTo(const EntryStepCase& c, std::ostream* os) { *os << c.command; }

class EntryAtMainTest : public ExecSession, public ::testing::WithParamInterface<EntryStepCase> { };

TEST_P(EntryAtMainTest, FirstStepGoesOnFromMainsFirstLine)
{
    SearchTestProgramSources();
    Load(oracle::BuildDir() + "/tests/load/calls-entry-O0.elf");
    ASSERT_EQ(Pc(), Symbol("main"));
    if (CodeDisplayMode != kDisplaySource)
        SwitchDisplay();
    std::vector<uint32_t> stops, expected;
    for (const char* text : GetParam().stops) {
        Run(GetParam().command);
        stops.push_back(LineStartingAt(Pc()));
        expected.push_back(ProgramSourceLine(text, "calls_main.c"));
    }
    EXPECT_EQ(stops, expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, EntryAtMainTest,
                         ::testing::Values(EntryStepCase{"P", {"total = tally(&rec);", "fold(6);"}},
                                           EntryStepCase{"T", {"total = tally(&rec);"}}));

// The out-of-line copy of scale is never called: the go breaks in the
// copies inlined into main, at the line's first statement there.
class InlinedLineTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        SearchTestProgramSources();
        Load(oracle::BuildDir() + "/tests/load/inlined-O2.elf");
    }
    static uint32_t MainEnd() { return Symbol("main") + 0x100; }
};

TEST_F(InlinedLineTest, GoToALineBreaksWhereverItStarts)
{
    Run("G ,.inlined.c:9");
    EXPECT_GE(Pc(), Symbol("main"));
    EXPECT_LT(Pc(), MainEnd());
    EXPECT_EQ(LineStartingAt(Pc()), 9u);
    Run("G ,.inlined.c:10");
    EXPECT_GE(Pc(), Symbol("main")) << "the next copy of the line";
    EXPECT_EQ(LineStartingAt(Pc()), 10u);
}

TEST_F(InlinedLineTest, RunToTheCursorsLineBreaksWhereverItStarts)
{
    Run("G main");
    if (CodeDisplayMode != kDisplaySource)
        SwitchDisplay();
    ASSERT_NE(CursorOnText(1, "sink = y;"), 0);
    ui_.SendKeyCode(kKeyF7);
    EXPECT_GE(Pc(), Symbol("main"));
    EXPECT_LT(Pc(), MainEnd());
    EXPECT_EQ(LineStartingAt(Pc()), 10u);
}

}   // namespace
