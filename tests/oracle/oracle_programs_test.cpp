// The simulator against qemu-user: each test program, built from the same
// objects as a bare-metal program and as a Linux program, must produce the
// same table of results on both.
#include <gtest/gtest.h>

#include <string>

#include "oracle/elf_image.h"
#include "oracle/host_process.h"
#include "oracle/simulator.h"

namespace oracle {
namespace {

struct OracleCase {
    const char* program;
    const char* abi;  // "32": o32 under qemu-mips; "n32": 64-bit registers under qemu-mipsn32
};

const OracleCase kCases[] = {
    {"arith", "32"},  {"arith", "n32"},  {"memory", "32"}, {"memory", "n32"},
    {"branch", "32"}, {"branch", "n32"}, {"wide", "n32"},
};

std::string ProgramPath(const OracleCase& c, const char* kind) {
    return BuildDir() + "/tests/oracle/" + c.program + "-" + c.abi + "." + kind;
}

// qemu's output: the result count, then the results, big-endian words.
std::vector<uint32_t> QemuResults(const OracleCase& c) {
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

std::vector<uint32_t> SimulatorResults(const OracleCase& c) {
    std::string error;
    auto image = ReadElfImage(ProgramPath(c, "bare"), &error);
    if (!image) {
        ADD_FAILURE() << error;
        return {};
    }
    auto results = image->Symbol("oracle_results"), count = image->Symbol("oracle_count");
    Simulator sim;
    uint32_t status = 0;
    std::vector<uint8_t> bytes;
    if (!results || !count) {
        ADD_FAILURE() << "the program lacks its result symbols";
    } else if (::testing::AssertionResult r = sim.Opened(); !r) {
        ADD_FAILURE() << r.message();
    } else if (r = sim.Load(*image); !r) {
        ADD_FAILURE() << r.message();
    } else if (r = sim.RunToStop(&status); !r) {
        ADD_FAILURE() << r.message();
    } else {
        EXPECT_EQ(status & ZXE_BREAK_CAUSE_MASK, uint32_t(ZXE_BREAK_BREAK_INSN))
            << "stopped at 0x" << std::hex << sim.Pc() << " with status 0x" << status;
        EXPECT_TRUE(sim.Read(*results, 4 * sim.ReadWord(*count), &bytes));
    }
    return WordsFromBytes(bytes);
}

class OracleProgram : public ::testing::TestWithParam<OracleCase> {};

TEST_P(OracleProgram, SimulatorGivesQemuResults) {
    std::vector<uint32_t> expected = QemuResults(GetParam());
    ASSERT_FALSE(expected.empty());
    std::vector<uint32_t> actual = SimulatorResults(GetParam());
    ASSERT_EQ(actual.size(), expected.size()) << "result count";

    size_t mismatches = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (actual[i] == expected[i]) continue;
        if (++mismatches <= 10)
            ADD_FAILURE() << "result " << i << ": simulator 0x" << std::hex << actual[i]
                          << ", qemu 0x" << expected[i];
    }
    EXPECT_EQ(mismatches, 0u) << "of " << expected.size() << " results";
}

INSTANTIATE_TEST_SUITE_P(Programs, OracleProgram, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OracleCase>& info) {
                             return std::string(info.param.program) + "_" + info.param.abi;
                         });

}  // namespace
}  // namespace oracle
