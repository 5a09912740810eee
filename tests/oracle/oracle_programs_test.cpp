// The simulator against qemu-user: each test program, built from the same
// objects as a bare-metal program and as a Linux program, must produce the
// same table of results on both.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "oracle/elf_image.h"
#include "oracle/host_process.h"
#include "oracle/simulator.h"

namespace oracle {
namespace {

struct OracleCase {
    const char* program;
    const char* abi;   // "32": o32 under qemu-mips; "n32": 64-bit registers under qemu-mipsn32
};

const OracleCase kCases[] = {
    {"arith", "32"},  {"arith", "n32"},  {"memory", "32"}, {"memory", "n32"},
    {"branch", "32"}, {"branch", "n32"}, {"wide", "n32"},  {"smc", "32"},
};

std::string ProgramPath(const OracleCase& c, const char* kind)
{
    return BuildDir() + "/tests/oracle/" + c.program + "-" + c.abi + "." + kind;
}

// qemu's output: the result count, then the results, big-endian words.
std::vector<uint32_t> QemuResults(const OracleCase& c)
{
    std::string qemu = std::string(c.abi) == "n32" ? "qemu-mipsn32" : "qemu-mips";
    ProcessResult run = RunProcess({qemu, ProgramPath(c, "linux")});
    EXPECT_TRUE(run.started) << qemu << " could not be started";
    EXPECT_EQ(run.exitStatus, 0) << qemu << " " << ProgramPath(c, "linux");
    std::vector<uint32_t> words = WordsFromBytes({run.output.begin(), run.output.end()});
    if (words.empty() || words.size() != size_t(words[0]) + 1) {
        ADD_FAILURE() << "qemu output of " << words.size() << " words is not a result table";
        return {};
    }
    return {words.begin() + 1, words.end()};
}

std::optional<ElfImage> BareImage(const OracleCase& c)
{
    std::string error;
    auto image = ReadElfImage(ProgramPath(c, "bare"), &error);
    if (!image)
        ADD_FAILURE() << error;
    return image;
}

// Stops on the way to the program's BREAK: the status, and whether the run
// is to go on.
using StopAction = std::function<bool(Simulator&, uint32_t status)>;

// Runs the program loaded in `sim` to its BREAK and reads its results.
std::vector<uint32_t> RunForResults(Simulator& sim, const ElfImage& image, const StopAction& atStop = {})
{
    auto results = image.Symbol("oracle_results"), count = image.Symbol("oracle_count");
    uint32_t status = 0;
    std::vector<uint8_t> bytes;
    if (!results || !count) {
        ADD_FAILURE() << "the program lacks its result symbols";
        return {};
    }
    for (;;) {
        if (::testing::AssertionResult r = sim.RunToStop(&status); !r) {
            ADD_FAILURE() << r.message();
            return {};
        }
        if ((status & ZXE_BREAK_CAUSE_MASK) == uint32_t(ZXE_BREAK_BREAK_INSN) || !atStop || !atStop(sim, status))
            break;
    }
    EXPECT_EQ(status & ZXE_BREAK_CAUSE_MASK, uint32_t(ZXE_BREAK_BREAK_INSN))
        << "stopped at 0x" << std::hex << sim.Pc() << " with status 0x" << status;
    EXPECT_TRUE(sim.Read(*results, 4 * sim.ReadWord(*count), &bytes));
    return WordsFromBytes(bytes);
}

std::vector<uint32_t> SimulatorResults(const OracleCase& c)
{
    auto image = BareImage(c);
    Simulator sim;
    if (!image)
        return {};
    if (::testing::AssertionResult r = sim.Opened(); !r) {
        ADD_FAILURE() << r.message();
        return {};
    }
    if (::testing::AssertionResult r = sim.Load(*image); !r) {
        ADD_FAILURE() << r.message();
        return {};
    }
    return RunForResults(sim, *image);
}

void ExpectSameResults(const std::vector<uint32_t>& actual, const std::vector<uint32_t>& expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << "result count";
    size_t mismatches = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (actual[i] == expected[i])
            continue;
        if (++mismatches <= 10)
            ADD_FAILURE() << "result " << i << ": simulator 0x" << std::hex << actual[i] << ", qemu 0x" << expected[i];
    }
    EXPECT_EQ(mismatches, 0u) << "of " << expected.size() << " results";
}

class OracleProgram : public ::testing::TestWithParam<OracleCase> { };

TEST_P(OracleProgram, SimulatorGivesQemuResults)
{
    std::vector<uint32_t> expected = QemuResults(GetParam());
    ASSERT_FALSE(expected.empty());
    ExpectSameResults(SimulatorResults(GetParam()), expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, OracleProgram, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OracleCase>& info) {
                             return std::string(info.param.program) + "_" + info.param.abi;
                         });

// ---- The same results whatever the debugger does to the run on the way

const ElfSection* TextOf(const ElfImage& image)
{
    const ElfSection* text = image.Section(".text");
    if (!text || text->size < 64)
        ADD_FAILURE() << "the program has no code";
    return text && text->size >= 64 ? text : nullptr;
}

bool Opened(Simulator& sim)
{
    ::testing::AssertionResult r = sim.Opened();
    if (!r)
        ADD_FAILURE() << r.message();
    return r;
}

// Each program loaded over the one run before it, in the same memory.
TEST(OracleOverwrite, ProgramLoadedOverAnotherGivesItsOwnResults)
{
    Simulator sim;
    if (!Opened(sim))
        return;
    for (const OracleCase& c : {OracleCase{"arith", "32"}, OracleCase{"branch", "32"}, OracleCase{"memory", "32"},
                                OracleCase{"smc", "32"}, OracleCase{"arith", "32"}}) {
        SCOPED_TRACE(c.program);
        auto image = BareImage(c);
        ASSERT_TRUE(image);
        ASSERT_TRUE(sim.Load(*image));
        ExpectSameResults(RunForResults(sim, *image), QemuResults(c));
    }
}

// The code filled with NOPs and run through to a BREAK at its end, then
// the program loaded again over it.
TEST(OracleOverwrite, CodeFilledAndRunThenLoadedAgain)
{
    const OracleCase c{"branch", "32"};
    auto image = BareImage(c);
    ASSERT_TRUE(image);
    const ElfSection* text = TextOf(*image);
    ASSERT_TRUE(text);
    Simulator sim;
    if (!Opened(sim))
        return;
    ASSERT_TRUE(sim.Load(*image));
    ASSERT_EQ(RunForResults(sim, *image).empty(), false);
    const uint32_t nop = 0, brk = 0x0D000000;   // BREAK in target order
    ZxeMemAddress at{1, 0, text->addr};
    ASSERT_EQ(ZxeFillMemory(sim.handle(), &at, text->size, 4, &nop), 0);
    uint32_t count = 4;
    at.address = text->addr + text->size - 4;
    ASSERT_EQ(ZxeWriteMemory(sim.handle(), &at, &count, &brk), 0);
    ASSERT_EQ(ZxeSetReg(sim.handle(), ZXE_REG_PC, text->addr), 0);
    uint32_t status = 0;
    ASSERT_TRUE(sim.RunToStop(&status));
    ASSERT_EQ(sim.Pc(), text->addr + text->size);   // past the BREAK: every NOP ran
    ASSERT_TRUE(sim.Load(*image));
    ExpectSameResults(RunForResults(sim, *image), QemuResults(c));
}

// Emulator breakpoints over the code: each stop clears the breakpoint it
// stopped at, sets one further on (the first 200 times) and turns trace
// recording on or off.
TEST(OracleOverwrite, BreakpointsAndTraceChangedAtEachStop)
{
    for (const OracleCase& c : {OracleCase{"branch", "32"}, OracleCase{"smc", "32"}, OracleCase{"wide", "n32"}}) {
        SCOPED_TRACE(c.program);
        auto image = BareImage(c);
        ASSERT_TRUE(image);
        const ElfSection* text = TextOf(*image);
        ASSERT_TRUE(text);
        Simulator sim;
        if (!Opened(sim))
            return;
        ASSERT_TRUE(sim.Load(*image));
        uint8_t reply[ZXE_COMMAND_BUFFER_SIZE] = {ZXE_COMMAND_PASS_THROUGH};
        std::snprintf(reinterpret_cast<char*>(reply + 1), sizeof reply - 1, "TFULL RUN");
        ASSERT_EQ(ZxeCommand(sim.handle(), reply, 1), 0);
        constexpr uint32_t kSpacing = 52;
        auto setAt = [&](uint32_t address) {
            ZxeMemAddress at{1, 0, address};
            return ZxeSetBreakpoint(sim.handle(), &at) == 0;
        };
        for (uint32_t offset = 0; offset < text->size; offset += kSpacing)
            ASSERT_TRUE(setAt(text->addr + offset));
        int stops = 0;
        bool tracing = false;
        auto atStop = [&](Simulator& s, uint32_t status) {
            if ((status & ZXE_BREAK_CAUSE_MASK) != uint32_t(ZXE_BREAK_EMULATOR))
                return false;
            const uint32_t pc = s.Pc();
            ZxeMemAddress at{1, 0, pc};
            EXPECT_EQ(ZxeRemoveBreakPoint(s.handle(), &at), 0);
            // New breakpoints for a while; each stop takes one away.
            if (++stops < 200 && pc + kSpacing / 2 < text->addr + text->size) {
                EXPECT_TRUE(setAt((pc + kSpacing / 2) & ~3u));
            }
            tracing = !tracing;
            EXPECT_EQ(ZxeTrace(s.handle(), tracing ? 1 : 0), 0);
            return true;
        };
        std::vector<uint32_t> actual = RunForResults(sim, *image, atStop);
        EXPECT_GT(stops, 10);
        ExpectSameResults(actual, QemuResults(c));
    }
}

}   // namespace
}   // namespace oracle
