// dry's Dhrystone results in the simulator against the published values and
// against the same source built for the host.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "oracle/dry_fixture.h"
#include "oracle/host_process.h"

namespace oracle {
namespace {

constexpr uint32_t kRecordSize = 48;   // PtrComp, Discr, EnumComp, IntComp, StringComp[31]

using State = std::map<std::string, std::string>;

std::string PointerName(uint32_t p, uint32_t glb, uint32_t next)
{
    return p == glb ? "PtrGlb" : p == next ? "PtrGlbNext" : "other";
}

void AddRecord(State& state, const std::string& name, const std::vector<uint8_t>& bytes, uint32_t glb, uint32_t next)
{
    std::vector<uint32_t> words = WordsFromBytes({bytes.begin(), bytes.begin() + 16});
    state[name + ".PtrComp"] = PointerName(words[0], glb, next);
    state[name + ".Discr"] = std::to_string(int32_t(words[1]));
    state[name + ".EnumComp"] = std::to_string(int32_t(words[2]));
    state[name + ".IntComp"] = std::to_string(int32_t(words[3]));
    std::string text(bytes.begin() + 16, bytes.begin() + 16 + 30);
    state[name + ".StringComp"] = text.substr(0, text.find('\0'));
}

// The globals and both records as the host program prints them.
State TargetState(Simulator& sim)
{
    State state;
    std::vector<uint8_t> globals, glb, next;
    EXPECT_TRUE(sim.Read(0x80003000, 0x1A, &globals));
    std::vector<uint32_t> words = WordsFromBytes(globals);
    state["Version"] = std::string(globals.begin(), globals.begin() + 3);
    state["ChkData"] = std::to_string(int32_t(words[1]));
    state["IntGlob"] = std::to_string(int32_t(words[2]));
    state["BoolGlob"] = std::to_string(int32_t(words[3]));
    state["Char1Glob"] = std::string(1, char(globals[0x18]));
    state["Char2Glob"] = std::string(1, char(globals[0x19]));
    EXPECT_TRUE(sim.Read(words[4], kRecordSize, &glb));
    EXPECT_TRUE(sim.Read(words[5], kRecordSize, &next));
    AddRecord(state, "PtrGlb", glb, words[4], words[5]);
    AddRecord(state, "PtrGlbNext", next, words[4], words[5]);
    return state;
}

State HostState(int runs)
{
    ProcessResult run = RunProcess({BuildDir() + "/tests/oracle/dry_host", std::to_string(runs)});
    EXPECT_EQ(run.exitStatus, 0) << "dry_host";
    State state;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        size_t space = line.find(' ');
        if (space != std::string::npos)
            state[line.substr(0, space)] = line.substr(space + 1);
    }
    return state;
}

// The published final values of Dhrystone. This build never calls Proc8,
// which is what sets IntGlob to 5; so IntGlob stays 0, and PtrGlb->IntComp,
// which Proc3 sets to 10 + 2 + IntGlob, is 12 instead of 17.
const std::pair<const char*, const char*> kPublished[] = {
    {"Version", "1.1"},
    {"IntGlob", "0"},   // published 5
    {"BoolGlob", "1"},
    {"Char1Glob", "A"},
    {"Char2Glob", "B"},
    {"PtrGlb.PtrComp", "PtrGlbNext"},
    {"PtrGlb.Discr", "0"},
    {"PtrGlb.EnumComp", "2"},
    {"PtrGlb.IntComp", "12"},   // published 17
    {"PtrGlb.StringComp", "DHRYSTONE PROGRAM, SOME STRING"},
    {"PtrGlbNext.PtrComp", "PtrGlbNext"},
    {"PtrGlbNext.Discr", "0"},
    {"PtrGlbNext.EnumComp", "1"},
    {"PtrGlbNext.IntComp", "18"},
    {"PtrGlbNext.StringComp", "DHRYSTONE PROGRAM, SOME STRING"},
};

class DryRuns : public DryProgram, public ::testing::WithParamInterface<int> { };

// A stop at Proc0's entry comes after the previous run has returned and
// before the next one touches its frame, so the records are still there.
TEST_P(DryRuns, ResultsMatchPublishedValuesAndHostBuild)
{
    const int runs = GetParam();
    ASSERT_TRUE(sim_.Load(*image_));
    RunToBreakpoint(Symbol("Proc0"), runs + 1);
    State target = TargetState(sim_);
    for (const auto& [key, value] : kPublished)
        EXPECT_EQ(target[key], value) << key;
    EXPECT_EQ(target, HostState(runs));
}

// One run, one pass of main (three runs), and runs into the third pass.
INSTANTIATE_TEST_SUITE_P(Proc0Runs, DryRuns, ::testing::Values(1, 3, 7));

}   // namespace
}   // namespace oracle
