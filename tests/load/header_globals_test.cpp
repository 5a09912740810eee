// Globals that a header declares extern and one unit defines, printed from
// the unit that only declares them and from the one that defines them, at
// -O0 and -O2: the values gdb shows for the same ELF.
#include <gtest/gtest.h>

#include <string>

#include "load/stopped_program.h"

namespace {

class HeaderGlobals : public StoppedProgram, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        Run("N 10");
        LoadFile(oracle::BuildDir() + "/tests/load/shared-" + GetParam() + ".elf");
    }
    void TearDown() override
    {
        Run("N 16");
        StoppedProgram::TearDown();
    }

    void ExpectGlobals()
    {
        ExpectPrints({
            {"? g_pair", "(struct pair)  {a=11,b=22}"},
            {"? g_pair.b", "(int ) 22 (0x16)"},
            {"? g_count * 2", "(int ) 10 (0xa)"},
            {"? sizeof(g_items)", "(uint ) 16 (0x10)"},
            {"? g_items[3]", "(int ) 4 (0x4)"},
            {"? g_pp == &g_index[1]", "(int ) 1 (0x1)"},
            {"? *g_pp", "(int ) 8 (0x8)"},
            {"? pair_sum", "(int )() fnction @" + Hex8(Address("pair_sum"))},
        });
    }
};

TEST_P(HeaderGlobals, FromTheUnitThatOnlyDeclaresThem)
{
    RunTo(Address("main"));
    ExpectGlobals();
}

TEST_P(HeaderGlobals, FromTheUnitThatDefinesThem)
{
    RunTo(Address("pair_sum"));
    ExpectGlobals();
}

INSTANTIATE_TEST_SUITE_P(Optimisation, HeaderGlobals, ::testing::Values("O0", "O2"));

}   // namespace
