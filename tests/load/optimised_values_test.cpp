// Variables of a -O2 function read through the location-list entry that
// covers the pc, as gdb reads them on the same ELF: where no entry covers
// it, or the entry computes the value instead of placing it, the variable
// has no value and shows as unreadable, in the print command and in the
// back-trace's parameter list alike.
#include <gtest/gtest.h>

#include <string>

#include "load/stopped_program.h"
#include "program/value_format.h"

namespace {

class OptimisedValues : public StoppedProgram {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        Run("N 10");
        LoadFile(oracle::BuildDir() + "/tests/load/optimised-O2.elf");
    }
    void TearDown() override
    {
        Run("N 16");
        StoppedProgram::TearDown();
    }

    static void RunToLine(const std::string& text) { RunTo(LineAddress(text, "optimised.c")); }
};

TEST_F(OptimisedValues, AfterTheLastUseOfItsRegister)
{
    RunToLine("sink = total;");   // lu's register already holds total
    ExpectPrints({
        {"? lu", "(uint ) ???"},
        {"? li", "(int ) -17 (0xffffffef)"},
        {"? n", "(int ) 5 (0x5)"},
        {"? lu / 1000", "(uint ) ???"},
        {"? -lu", "(uint ) ???"},
        {"? lu == 4000000000", "(int ) ???"},
        {"? (char)lu", "(char ) ???"},
    });
}

TEST_F(OptimisedValues, WhereTheEntryComputesTheValue)
{
    RunToLine("total += p[i] * 3;");   // p and n only as their values at the entry
    ExpectPrints({
        {"? p", "(char *) ???"},
        {"? *p", "(char ) ???"},
        {"? p[1]", "(char ) ???"},
        {"? li", "(int ) ???"},
    });
}

TEST_F(OptimisedValues, InTheBacktraceParameters)
{
    RunToLine("sink = ~total;");
    ExpectPrints({{"? li", "(int ) ???"}, {"? total", "(int ) 4001642 (0x3d0f6a)"}});
    const std::string frame = InnermostFrame();
    const std::string none = kUnreadableMark;
    EXPECT_EQ(frame.substr(frame.find('(')), "(p=" + none + ",n=" + none + ")") << frame;
}

}   // namespace
