// Globals that a header declares extern and one unit defines, printed from
// the unit that only declares them and from the one that defines them, at
// -O0 and -O2: the values gdb shows for the same ELF. Locals of that unit
// hide some of them, and a block's extern declaration names one again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load/stopped_program.h"

namespace {

// The shared program of a variant, printing in decimal.
class SharedProgram : public StoppedProgram {
protected:
    void TearDown() override
    {
        Run("N 16");
        StoppedProgram::TearDown();
    }

    void Load(const std::string& variant)
    {
        Run("N 10");
        LoadFile(oracle::BuildDir() + "/tests/load/shared-" + variant + ".elf");
    }
};

class HeaderGlobals : public SharedProgram, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        SharedProgram::SetUp();
        Load(GetParam());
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
            {"? g_codes", "(int [3])  {4,5,6}"},   // its definition's type, not the header's int []
            {"? sizeof(g_codes)", "(uint ) 12 (0xc)"},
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

// In shadowed, the locals g_count and g_index hide the globals, and in the
// inner block the extern declaration of g_count names the global again:
// there it is the global's 5, and the declaration is no local of the list
// of `?`. gdb shows the same at -O0; at -O2, where the locals are only a
// constant and a computation on v, it shows 3 and 14: the constant is
// g_count's value here too, the computation is run for g_index, and
// both hide the globals all the same.
struct ShadowCase {
    const char* variant;
    const char* line;   // of shared_main.c: the stop is its first address
    std::vector<PrintCase> prints;
};

void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.variant << " at " << c.line; }

class HiddenGlobals : public SharedProgram, public ::testing::WithParamInterface<ShadowCase> { };

TEST_P(HiddenGlobals, LocalsHideThemWhereNoDeclarationNamesThem)
{
    Load(GetParam().variant);
    RunTo(LineAddress(GetParam().line, "shared_main.c"));
    ExpectPrints(GetParam().prints);
}

const char kBlock[] = "sink += g_count;";
const char kAfterBlock[] = "return sink;";

INSTANTIATE_TEST_SUITE_P(
    Lines, HiddenGlobals,
    ::testing::Values(
        ShadowCase{"O0", kAfterBlock, {{"? g_count", "(int ) 3 (0x3)"}, {"? g_index", "(int ) 14 (0xe)"}}},
        ShadowCase{"O0",
                   kBlock,
                   {{"? g_count", "(int ) 5 (0x5)"},
                    {"? g_index", "(int ) 14 (0xe)"},
                    {"?", "(int )v = 2 (0x2)\n(int )g_count = 3 (0x3)\n(int )g_index = 14 (0xe)"}}},
        ShadowCase{"O2", kAfterBlock, {{"? g_count", "(int ) 3 (0x3)"}, {"? g_index", "(int ) 14 (0xe)"}}},
        ShadowCase{"O2",
                   kBlock,
                   {{"? g_count", "(int ) 5 (0x5)"},
                    {"? g_index", "(int ) 14 (0xe)"},
                    {"?", "(int )v = 2 (0x2)\n(int )g_count = 3 (0x3)\n(int )g_index = 14 (0xe)"}}}));

}   // namespace
