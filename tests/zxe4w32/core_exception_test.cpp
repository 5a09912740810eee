// Reset state, exception entry and return, coprocessor checks and
// interrupts.
#include "zxe4w32/core_support.h"

namespace core_test {
namespace {

using namespace vr4120;

TEST(CoreReset, ColdResetState)
{
    TestBus bus;
    Machine m(bus);
    m.SetGpr(5, 1);
    m.WriteCp0(kCp0Wired, 4);
    m.Reset();
    EXPECT_EQ(m.Pc(), 0xFFFFFFFFBFC00000ull);
    EXPECT_EQ(m.ReadCp0(kCp0Status), 0x00400004u);   // BEV, ERL
    EXPECT_EQ(m.ReadCp0(kCp0PrId), 0x00000C70u);
    EXPECT_NE(m.ReadCp0(kCp0Config) & kConfigBE, 0u);
    EXPECT_EQ(m.ReadCp0(kCp0Wired), 0u);
    EXPECT_EQ(m.ReadCp0(kCp0Random), 31u);
    EXPECT_EQ(m.Gpr(5), 0u);
    EXPECT_EQ(m.Cycles(), 0u);
    m.SetBigEndian(false);
    m.Reset();
    EXPECT_EQ(m.ReadCp0(kCp0Config) & kConfigBE, 0u);
    EXPECT_FALSE(m.BigEndian());
}

TEST_F(CoreFixture, ReadOnlyAndMaskedCp0Writes)
{
    m.WriteCp0(kCp0PrId, 0);
    m.WriteCp0(kCp0Cause, 0xFFFFFFFF);
    m.WriteCp0(kCp0Config, 0);
    m.WriteCp0(kCp0PageMask, 0xFFFFFFFF);
    EXPECT_EQ(m.ReadCp0(kCp0PrId), 0x00000C70u);
    EXPECT_EQ(m.ReadCp0(kCp0Cause), 0x300u);   // only the software interrupt bits
    EXPECT_NE(m.ReadCp0(kCp0Config) & kConfigBE, 0u);
    EXPECT_EQ(m.ReadCp0(kCp0PageMask), 0x7F800u);
}

TEST_F(CoreFixture, SyscallAndEretRoundTrip)
{
    Program(K0(0x180), {op::Mfc0(26, kCp0Epc), op::Addiu(26, 26, 4), op::Mtc0(26, kCp0Epc), op::kEret});
    RunResult r = RunProgram({op::Addiu(1, 0, 1), 0x0000000C, op::Addiu(2, 0, 2)});
    EXPECT_EQ(r.stopPc, kCode + 12);
    EXPECT_EQ(m.Gpr(1) + m.Gpr(2), 3u);
    EXPECT_EQ((m.ReadCp0(kCp0Cause) >> 2) & 31, 8u);
    EXPECT_EQ(m.ReadCp0(kCp0Status) & kStatusEXL, 0u);   // ERET left exception level
}

TEST_F(CoreFixture, EretAtErrorLevelUsesErrorEpc)
{
    m.WriteCp0(kCp0Status, kStatusERL | kStatusEXL);
    m.WriteCp0(kCp0ErrorEpc, kCode + 8);
    m.WriteCp0(kCp0Epc, kCode + 4);
    RunResult r = RunProgram({op::kEret, op::kBreak, op::kNop});
    EXPECT_EQ(r.stopPc, kCode + 12);
    EXPECT_EQ(m.ReadCp0(kCp0Status), kStatusEXL);
}

TEST_F(CoreFixture, BootVectorsWithBevAndFaultWhenVectorIsMissing)
{
    m.WriteCp0(kCp0Status, kStatusBEV);
    RunResult r = RunProgram({0x0000000C});   // nothing answers at 0x1FC00380 on this bus
    EXPECT_EQ(r.reason, StopReason::kFault);
    EXPECT_EQ(r.stopPc, 0xFFFFFFFFBFC00380ull);
    EXPECT_EQ(m.ReadCp0(kCp0Epc), kCode);
    EXPECT_EQ((m.ReadCp0(kCp0Cause) >> 2) & 31, 6u);   // the vector fetch's bus error
}

// An exception taken by the first instruction of its vector, with nothing
// retired in between, repeats for ever: the core stops with kFault there. A
// handler that retires an instruction first is no such loop.
struct LoopCase {
    const char* name;
    std::vector<uint32_t> handler;   // at the general vector
    StopReason reason;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class ExceptionLoopTest : public CoreFixture, public ::testing::WithParamInterface<LoopCase> { };

TEST_P(ExceptionLoopTest, RepeatedExceptionsAtTheVectorStopTheCore)
{
    for (std::size_t i = 0; i < GetParam().handler.size(); ++i)
        Poke32(K0(0x180 + 4 * static_cast<uint32_t>(i)), GetParam().handler[i]);
    RunResult r = RunProgram({0x0000000C});
    EXPECT_EQ(r.reason, GetParam().reason);
    if (GetParam().reason == StopReason::kFault) {
        EXPECT_EQ(r.stopPc, K0(0x180));
        EXPECT_EQ(m.ReadCp0(kCp0Epc), kCode);   // the first exception's return address stays
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, ExceptionLoopTest,
                         ::testing::Values(LoopCase{"SyscallAtTheVector", {0x0000000C}, StopReason::kFault},
                                           LoopCase{"ErasedFlashWordAtTheVector", {0xFFFFFFFF}, StopReason::kFault},
                                           LoopCase{
                                               "NopBeforeTheSyscall", {op::kNop, 0x0000000C}, StopReason::kBudget}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CopCase {
    const char* name;
    uint32_t status;
    uint32_t word;
    int exception;
    unsigned ce;
};

const CopCase kCops[] = {
    {"MTC0 in user mode", 0x10, op::Mtc0(0, kCp0Status), 11, 0},
    {"MTC0 in user mode with CU0", 0x10000010, op::Mtc0(0, kCp0Compare), -1, 0},
    {"CACHE in user mode", 0x10, op::I(0x2F, 0, 0, 0), 11, 0},
    {"COP2 operation", 0x10, 0x4A000000, 11, 2},
    {"FPU even with CU1 set", 0x20000010, 0x46000000, 11, 1},
    {"RFE is not a VR4120 instruction", 0, 0x42000010, 10, 0},
    {"DRET outside debug mode", 0, 0x7000003E, 10, 0},
};

class CoprocessorTest : public CoreFixture, public ::testing::WithParamInterface<CopCase> { };

TEST_P(CoprocessorTest, ChecksUsability)
{
    const CopCase& c = GetParam();
    MapIdentity4K(0x40000);
    Program(0x40000, {c.word, op::kBreak});
    m.WriteCp0(kCp0Status, c.status);
    m.SetPc(0x40000);
    RunResult r = m.Run(100);
    EXPECT_EQ(ExceptionOf(r), c.exception);
    if (c.exception == 11) {
        EXPECT_EQ((m.ReadCp0(kCp0Cause) >> 28) & 3, c.ce);
    }
}

INSTANTIATE_TEST_SUITE_P(Core, CoprocessorTest, ::testing::ValuesIn(kCops));

TEST_F(CoreFixture, TimerInterruptWhenCountReachesCompare)
{
    // Count from 0 against Compare 10: Count advances every second cycle.
    m.WriteCp0(kCp0Count, 0);
    m.WriteCp0(kCp0Compare, 10);
    m.WriteCp0(kCp0Status, 0x8000 | kStatusIE);
    Program(kCode, {op::Beq(0, 0, -1), op::kNop});   // spin
    RunResult r = m.Run(1000);
    EXPECT_EQ(r.stopPc, K0(0x180));
    EXPECT_EQ(ExceptionOf(r), 0);
    EXPECT_NE(m.ReadCp0(kCp0Cause) & kCauseTimerIP, 0u);
    EXPECT_GE(r.executed, 20u);
    EXPECT_LE(r.executed, 24u);
    m.WriteCp0(kCp0Compare, 500);   // writing Compare acknowledges
    EXPECT_EQ(m.ReadCp0(kCp0Cause) & kCauseTimerIP, 0u);
}

TEST_F(CoreFixture, MaskedInterruptWaitsForEnable)
{
    m.WriteCp0(kCp0Status, 0x0100);   // IM0, interrupts disabled
    m.SetGpr(1, 0x100);
    m.SetGpr(2, 0x0101);   // IM0 | IE
    RunResult r = RunProgram({op::Mtc0(1, kCp0Cause), op::Addiu(3, 0, 1), op::Mtc0(2, kCp0Status), op::Addiu(4, 0, 1)});
    EXPECT_EQ(ExceptionOf(r), 0);
    EXPECT_EQ(m.ReadCp0(kCp0Epc), kCode + 12);   // taken right after the enabling MTC0
    EXPECT_EQ(m.Gpr(3), 1u);
    EXPECT_EQ(m.Gpr(4), 0u);
}

}   // namespace
}   // namespace core_test
