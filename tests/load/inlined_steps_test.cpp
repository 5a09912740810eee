// Source-line steps over and into calls that the compiler inlined, and over
// lines whose statements have several rows: P stops where gdb's next stops
// on the same code (gdb 13 on qemu-mips, the objects linked as a Linux
// program), the code pane marking the line gdb shows; T goes into the
// inlined body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load/exec_fixture.h"

namespace {

struct InlinedStepCase {
    const char* program;   // tests/load/<program>.elf
    const char* from;      // the function whose first line the steps start at
    const char* command;
    std::vector<uint32_t> stops;   // the line the pane marks at each stop
};

void PrintTo(const InlinedStepCase& c, std::ostream* os) { *os << c.program << " " << c.command << " from " << c.from; }

class InlinedStepsTest : public ExecSession, public ::testing::WithParamInterface<InlinedStepCase> {
protected:
    // The line of the pane's PC row, 0 when no row is marked.
    static uint32_t MarkedLine()
    {
        const uint16_t row = PcMarkedRow();
        return row ? CodePane.rowValue[row] : 0;
    }
};

TEST_P(InlinedStepsTest, StopsWhereGdbStops)
{
    const InlinedStepCase& c = GetParam();
    SearchTestProgramSources();
    StopInSource(oracle::BuildDir() + "/tests/load/" + c.program + ".elf", c.from);
    std::vector<uint32_t> stops{MarkedLine()};
    uint32_t last = Pc();
    for (size_t i = 1; i < c.stops.size(); ++i) {
        Run(c.command);
        stops.push_back(MarkedLine());
        EXPECT_NE(Pc(), last) << "step " << i << " ended where it began";
        last = Pc();
    }
    EXPECT_EQ(stops, c.stops);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, InlinedStepsTest,
    ::testing::Values(
        // bw_byte's body (lines 20 to 26) is inlined at line 48: the step
        // from 46 stops at the call, shown as line 48, and the next one
        // passes the whole body, whose code lies between the caller's.
        InlinedStepCase{"bits-O2", "bw_flush", "P", {46, 48, 49, 52}},
        // make_packet's loops run at line 27: one step passes them.
        InlinedStepCase{"packet-O2", "send_packet", "P", {26, 27, 28, 29}},
        // T goes into the body, to its first line.
        InlinedStepCase{"bits-O2", "bw_flush", "T", {46, 21, 25}},
        // Loops over lines with several statement rows each, and a loop
        // over a list whose step and test are two statement rows of line 38.
        InlinedStepCase{"accts-O2", "count_below", "P", {17, 19, 21, 17, 19, 21, 17, 19, 21, 17, 19, 21, 17}},
        InlinedStepCase{"accts-O2", "sort_accts", "P", {30, 31, 32, 33, 32, 34, 30, 31, 32, 33, 32, 33, 34}},
        InlinedStepCase{"htab-O2-strict", "table_get", "P", {38, 39, 41, 42, 29, 30}}));

}   // namespace
