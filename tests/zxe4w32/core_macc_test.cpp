// The multiply-accumulate families: the VR4120's MACC/DMACC (MADD16,
// DMADD16), MAD/MADU, and the MUL/MACC/MSAC forms of MULT.
#include "zxe4w32/core_support.h"

namespace core_test {
namespace {

struct MaccCase {
    const char* name;
    uint32_t word;   // rd = r3, rs = r1, rt = r2
    uint64_t a, b, hi, lo;
    uint64_t expectHi, expectLo, expectRd;
};

constexpr uint32_t Macc(unsigned funct, unsigned options, unsigned rd = 3)
{
    return op::R(funct, 1, 2, rd) | (options << 6);
}
constexpr unsigned kSat = 0x10, kHiSel = 0x08, kUns = 0x01;   // bits 10, 9, 6 as sa-field values
constexpr uint64_t kM1 = ~0ull;

const MaccCase kMaccs[] = {
    {"MADD16 accumulates into HI:LO", Macc(0x28, 0, 0), 3, 4, 0, 0x7FFFFFFF, 0, 0xFFFFFFFF8000000B, 0},
    {"MACC carries into HI", Macc(0x28, 0), 0x10000, 0x10000, 0, 0xFFFFFFFF, 1, kM1, kM1},
    {"MACC negative product", Macc(0x28, 0), kM1, 5, 0, 3, kM1, kM1 - 1, kM1 - 1},
    {"MACCHI returns HI", Macc(0x28, kHiSel), 0x10000, 0x10000, 0, 0, 1, 0, 1},
    {"MACCU unsigned", Macc(0x28, kUns), 0xFFFFFFFF, 2, 0, 0, 1, kM1 - 1, kM1 - 1},
    {"MACCS saturates high", Macc(0x28, kSat), 0x7FFF, 0x7FFF, 0, 0x7FFFFFFF, 0, 0x7FFFFFFF, 0x7FFFFFFF},
    {"MACCS saturates low", Macc(0x28, kSat), 0xFFFFFFFFFFFF8000, 0x7FFF, kM1, 0xFFFFFFFF80000000, kM1,
     0xFFFFFFFF80000000, 0xFFFFFFFF80000000},
    {"MACCUS saturates unsigned", Macc(0x28, kSat | kUns), 0xFFFF, 0xFFFF, 0, 0xFFFFFFFF, 0, kM1, kM1},
    {"MACCHIS returns HI", Macc(0x28, kSat | kHiSel), 0xFFFF, 2, 0, 0xFFFFFFFF, kM1, kM1 - 2, kM1},
    {"DMADD16 adds to LO only", Macc(0x29, 0, 0), 3, 4, 9, 0x100000000, 9, 0x10000000C, 0},
    {"DMACC 64-bit product", Macc(0x29, 0), 0x100000000, 3, 0, 1, 0, 0x300000001, 0x300000001},
    {"DMACCS saturates", Macc(0x29, kSat), 0x7FFF, 0x7FFF, 0, 0x7FFFFFFF, 0, 0x7FFFFFFF, 0x7FFFFFFF},
    {"DMACCHI returns HI", Macc(0x29, kHiSel), 2, 3, 5, 1, 5, 7, 5},
    {"DMACCU unsigned", Macc(0x29, kUns), kM1, 1, 0, 1, 0, 0, 0},
    {"MAD", op::R(0x00, 1, 2, 0) | (0x1Cu << 26), kM1, 1, 0, 0, kM1, kM1, 0},
    {"MADU", op::R(0x01, 1, 2, 0) | (0x1Cu << 26), 0xFFFFFFFF, 1, 0, 1, 1, 0, 0},
    {"MUL", Macc(0x18, 0x01), 0x10000, 0x10001, 9, 9, 1, 0x10000, 0x10000},
    {"MULHI", Macc(0x18, 0x09), 0x10000, 0x10001, 0, 0, 1, 0x10000, 1},
    {"MULS negates", Macc(0x18, 0x03), 2, 3, 0, 0, kM1, kM1 - 5, kM1 - 5},
    {"MACC of the MULT map", Macc(0x18, 0x05), 2, 3, 0, 1, 0, 7, 7},
    {"MSAC", Macc(0x18, 0x07), 2, 3, 0, 1, kM1, kM1 - 4, kM1 - 4},
    {"MSACHIU", Macc(0x19, 0x0F), 1, 1, 0, 0, kM1, kM1, kM1},
};

class MaccTest : public CoreFixture, public ::testing::WithParamInterface<MaccCase> { };

TEST_P(MaccTest, AccumulatesAsSpecified)
{
    const MaccCase& c = GetParam();
    m.SetGpr(1, c.a);
    m.SetGpr(2, c.b);
    m.SetHi(c.hi);
    m.SetLo(c.lo);
    RunResult r = RunProgram({c.word});
    EXPECT_EQ(ExceptionOf(r), -1);
    EXPECT_EQ(m.Hi(), c.expectHi);
    EXPECT_EQ(m.Lo(), c.expectLo);
    EXPECT_EQ(m.Gpr(3), c.expectRd);
}

INSTANTIATE_TEST_SUITE_P(Core, MaccTest, ::testing::ValuesIn(kMaccs));

TEST_F(CoreFixture, UnlistedMultiplyFormsAreReserved)
{
    EXPECT_EQ(ExceptionOf(RunProgram({op::R(0x18, 1, 2, 3, 2)})), 10);   // MULT with sa 2
}

}   // namespace
}   // namespace core_test
