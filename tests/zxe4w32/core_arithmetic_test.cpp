// Integer arithmetic, logic and shifts: 32-bit results sign-extended,
// overflow traps, 64-bit operations and the traps.
#include <string>
#include <utility>
#include <vector>

#include "zxe4w32/core_support.h"

namespace core_test {
namespace {

using Regs = std::vector<std::pair<unsigned, uint64_t>>;

// One instruction word with the registers set before it and the registers checked after it. An
// exception of -1 means none is expected. Otherwise it is the code ExceptionOf must report; the
// case names tie 12 to overflow, 13 to traps, 10 to reserved instructions and 11 to a missing FPU.
struct AluCase {
    const char* name;
    uint32_t word;
    Regs before;
    Regs after;   // registers expected afterwards (r32 = HI, r33 = LO)
    int exception = -1;
};

// Register indices past the 32 GPRs, which SetReg and Reg route to HI and LO so the tables can set
// and check them like ordinary registers.
constexpr unsigned kHi = 32, kLo = 33;
// The most negative 32-bit value sign-extended to 64 bits. This is how any 32-bit result with bit
// 31 set must appear in a register.
constexpr uint64_t kMin32 = 0xFFFFFFFF80000000ull;

// Worked rows: ADDU of 0x7FFFFFFF and 1 gives 0x80000000, held as kMin32. DIV of -7 (~0ull - 6) by
// 2 leaves LO = -3 and HI = -1, the remainder taking the dividend's sign. DSLLV with 127 uses 127
// & 63 = 63, giving bit 63. SRLV with 33 uses 33 & 31 = 1, so 0x80000000 becomes 0x40000000.
const AluCase kAluCases[] = {
    {"ADDU wraps and sign-extends", op::Addu(3, 1, 2), {{1, 0x7FFFFFFF}, {2, 1}}, {{3, kMin32}}},
    {"ADDU uses the low words", op::Addu(3, 1, 2), {{1, 0x1234567800000001}, {2, 2}}, {{3, 3}}},
    {"ADD overflow traps, rd kept", op::R(0x20, 1, 2, 3), {{1, 0x7FFFFFFF}, {2, 1}, {3, 77}}, {{3, 77}}, 12},
    {"ADD negative without overflow", op::R(0x20, 1, 2, 3), {{1, kMin32 + 1}, {2, ~0ull}}, {{3, kMin32}}},
    {"SUB overflow traps", op::R(0x22, 1, 2, 3), {{1, kMin32}, {2, 1}}, {}, 12},
    {"ADDI overflow traps", op::I(0x08, 1, 3, 0x0001), {{1, 0x7FFFFFFF}}, {}, 12},
    {"ADDIU negative immediate", op::Addiu(3, 1, -32), {{1, 0x10}}, {{3, ~0ull - 15}}},
    {"DADD overflow traps", op::R(0x2C, 1, 2, 3), {{1, 0x7FFFFFFFFFFFFFFF}, {2, 1}}, {}, 12},
    {"DADDU is 64-bit", op::R(0x2D, 1, 2, 3), {{1, 0x7FFFFFFF}, {2, 1}}, {{3, 0x80000000}}},
    {"DADDI overflow traps", op::I(0x18, 1, 3, 0xFFFF), {{1, 0x8000000000000000}}, {}, 12},
    {"DSUBU", op::R(0x2F, 1, 2, 3), {{1, 0}, {2, 1}}, {{3, ~0ull}}},
    {"LUI sign-extends", op::Lui(3, 0x8001), {}, {{3, 0xFFFFFFFF80010000}}},
    {"ORI zero-extends", op::Ori(3, 0, 0x8001), {}, {{3, 0x8001}}},
    {"SLTI signed", op::I(0x0A, 1, 3, 0xFFFF), {{1, ~0ull - 1}}, {{3, 1}}},
    {"SLTIU compares the sign-extended immediate unsigned", op::I(0x0B, 1, 3, 0xFFFF), {{1, 5}}, {{3, 1}}},
    {"SLT", op::R(0x2A, 1, 2, 3), {{1, ~0ull}, {2, 0}}, {{3, 1}}},
    {"SLTU", op::R(0x2B, 1, 2, 3), {{1, ~0ull}, {2, 0}}, {{3, 0}}},
    {"NOR", op::R(0x27, 1, 2, 3), {{1, 0xF0}, {2, 0x0F}}, {{3, ~0xFFull}}},
    {"SLL sign-extends bit 31", op::R(0x00, 0, 1, 3, 1), {{1, 0x40000000}}, {{3, kMin32}}},
    {"SRL shifts the low word", op::R(0x02, 0, 1, 3, 4), {{1, 0x123456789ABCDEF0}}, {{3, 0x09ABCDEF}}},
    {"SRA", op::R(0x03, 0, 1, 3, 4), {{1, kMin32}}, {{3, 0xFFFFFFFFF8000000}}},
    {"SRLV uses 5 bits of rs", op::R(0x06, 2, 1, 3), {{1, 0x80000000}, {2, 33}}, {{3, 0x40000000}}},
    {"ROR", op::R(0x02, 1, 1, 3, 8), {{1, 0x12345678}}, {{3, 0x78123456}}},
    {"RORV", op::R(0x06, 2, 1, 3, 1), {{1, 0x000000F1}, {2, 4}}, {{3, 0x1000000F}}},
    {"DSLL32", op::R(0x3C, 0, 1, 3, 4), {{1, 0x1}}, {{3, 0x0000001000000000}}},
    {"DSRL32", op::R(0x3E, 0, 1, 3, 0), {{1, 0x8000000100000000}}, {{3, 0x80000001}}},
    {"DSRA32", op::R(0x3F, 0, 1, 3, 0), {{1, 0x8000000100000000}}, {{3, 0xFFFFFFFF80000001}}},
    {"DSLLV uses 6 bits of rs", op::R(0x14, 2, 1, 3), {{1, 1}, {2, 63 + 64}}, {{3, 0x8000000000000000}}},
    {"DSRAV", op::R(0x17, 2, 1, 3), {{1, 0x8000000000000000}, {2, 60}}, {{3, ~0ull - 7}}},
    {"DROR32", op::R(0x3E, 1, 1, 3, 4), {{1, 0x0123456789ABCDEF}}, {{3, 0x789ABCDEF0123456}}},
    {"DRORV", op::R(0x56, 2, 1, 3), {{1, 0x1}, {2, 1}}, {{3, 0x8000000000000000}}},
    {"MOVZ moves on zero", op::R(0x0A, 1, 2, 3), {{1, 9}, {2, 0}, {3, 1}}, {{3, 9}}},
    {"MOVN keeps on zero", op::R(0x0B, 1, 2, 3), {{1, 9}, {2, 0}, {3, 1}}, {{3, 1}}},
    {"MULT signed", op::R(0x18, 1, 2, 0), {{1, ~0ull}, {2, 2}}, {{kHi, ~0ull}, {kLo, ~0ull - 1}}},
    {"MULTU", op::R(0x19, 1, 2, 0), {{1, 0xFFFFFFFF}, {2, 2}}, {{kHi, 1}, {kLo, ~0ull - 1}}},
    {"DIV truncates toward zero", op::R(0x1A, 1, 2, 0), {{1, ~0ull - 6}, {2, 2}}, {{kLo, ~0ull - 2}, {kHi, ~0ull}}},
    {"DIV by zero leaves the dividend", op::R(0x1A, 1, 2, 0), {{1, 5}, {2, 0}}, {{kLo, 5}, {kHi, 0}}},
    {"DIV overflow", op::R(0x1A, 1, 2, 0), {{1, kMin32}, {2, ~0ull}}, {{kLo, kMin32}, {kHi, 0}}},
    {"DIVU", op::R(0x1B, 1, 2, 0), {{1, 0xFFFFFFFF}, {2, 16}}, {{kLo, 0x0FFFFFFF}, {kHi, 15}}},
    {"DMULT", op::R(0x1C, 1, 2, 0), {{1, 0x8000000000000000}, {2, 2}}, {{kHi, ~0ull}, {kLo, 0}}},
    {"DMULTU", op::R(0x1D, 1, 2, 0), {{1, ~0ull}, {2, ~0ull}}, {{kHi, ~0ull - 1}, {kLo, 1}}},
    {"DDIV", op::R(0x1E, 1, 2, 0), {{1, ~0ull - 8}, {2, 4}}, {{kLo, ~0ull - 1}, {kHi, ~0ull}}},
    {"DDIVU", op::R(0x1F, 1, 2, 0), {{1, ~0ull}, {2, 0x100000000}}, {{kLo, 0xFFFFFFFF}, {kHi, 0xFFFFFFFF}}},
    {"MFHI/MTLO", op::R(0x10, 0, 0, 3), {{kHi, 42}}, {{3, 42}}},
    {"TEQ traps", op::R(0x34, 1, 2, 0), {{1, 3}, {2, 3}}, {}, 13},
    {"TNE does not trap on equal", op::R(0x36, 1, 2, 0), {{1, 3}, {2, 3}}, {}},
    {"TLTU", op::R(0x33, 1, 2, 0), {{1, 1}, {2, ~0ull}}, {}, 13},
    {"TGEI", op::I(0x01, 1, 0x08, 0xFFFF), {{1, 0}}, {}, 13},
    {"TLTIU compares unsigned", op::I(0x01, 1, 0x0B, 0xFFFF), {{1, 5}}, {}, 13},
    {"writes to r0 are lost", op::Addiu(0, 0, 5), {}, {{0, 0}}},
    {"unknown opcode is reserved", 0x7C000000, {}, {}, 10},
    {"COP1 without an FPU", 0x46000000, {}, {}, 11},
    {"LWC1 without an FPU", op::I(0x31, 0, 1, 0), {}, {}, 11},
    {"MOVF without an FPU", op::R(0x01, 1, 0, 3), {}, {}, 11},
};

// Joins the fixture's machine m and its program runner with one AluCase per instance.
class AluTest : public CoreFixture, public ::testing::WithParamInterface<AluCase> {
protected:
    void SetReg(unsigned n, uint64_t v)
    {
        if (n == kHi)
            m.SetHi(v);
        else if (n == kLo)
            m.SetLo(v);
        else
            m.SetGpr(n, v);
    }
    uint64_t Reg(unsigned n) { return n == kHi ? m.Hi() : n == kLo ? m.Lo() : m.Gpr(n); }
};

TEST_P(AluTest, GivesResultOrException)
{
    const AluCase& c = GetParam();
    // The pairs are applied in order, so a register listed twice keeps its last value.
    for (auto [n, v] : c.before)
        SetReg(n, v);
    RunResult r = RunProgram({c.word});
    EXPECT_EQ(ExceptionOf(r), c.exception);
    // A trapping instruction must leave EPC at kCode, the address of the single word run.
    if (c.exception >= 0) {
        EXPECT_EQ(m.ReadCp0(vr4120::kCp0Epc), kCode);
    }
    // The after list is also checked when an exception is expected. For example, the ADD overflow
    // row checks that r3 still holds 77, which shows the destination was not written.
    for (auto [n, v] : c.after)
        EXPECT_EQ(Reg(n), v) << "register " << n;
}

// gtest accepts only letters, digits and underscores in test names, so every other character
// becomes '_'. For example, "MFHI/MTLO" becomes "MFHI_MTLO".
INSTANTIATE_TEST_SUITE_P(Core, AluTest, ::testing::ValuesIn(kAluCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// 64-bit instructions belong to 64-bit modes: in 32-bit user mode they are
// reserved; with UX set they run.
TEST_F(CoreFixture, DoublewordOpsNeedSixtyFourBitUserMode)
{
    // User mode fetches through the TLB here, so the page at 0x40000 is mapped before the runs
    // start there.
    MapIdentity4K(0x40000);
    Program(0x40000, {op::R(0x2D, 1, 2, 3), op::kBreak});
    for (bool ux : {false, true}) {
        SCOPED_TRACE(ux ? "UX set" : "UX clear");
        // 0x10 selects user mode, as kUser does in the segment map. 0x20 is the UX bit named in
        // the trace.
        m.WriteCp0(vr4120::kCp0Status, 0x10 | (ux ? 0x20 : 0));
        // PC and registers are reset on each pass, so the UX pass does not see the r3 left by the
        // first pass.
        m.SetPc(0x40000);
        m.SetGpr(1, 1);
        m.SetGpr(2, 2);
        m.SetGpr(3, 0);
        RunResult r = m.Run(100);
        // Without UX, DADDU is reserved (10) and r3 stays 0. With UX it runs and r3 = 1 + 2 = 3.
        EXPECT_EQ(ExceptionOf(r), ux ? -1 : 10);
        EXPECT_EQ(m.Gpr(3), ux ? 3u : 0u);
    }
}

}   // namespace
}   // namespace core_test
