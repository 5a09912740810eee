// FPU: refused without the register window's option; listing forms, FCR31
// bits and stores in single, paired and 64-bit views.
#include "run_target_fixture.h"

#include "engine/handover.h"
#include "resources/message_ids.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr uint32_t kStatusFr = 0x04000000;

class FpuCommand : public TargetSession {
protected:
    void SetUp() override
    {
        TargetSession::SetUp();
        RegisterCache = {};
        RegisterWindowFlags = kRegisterFlagFpu;
    }
};

TEST_F(FpuCommand, RefusedWithoutTheOption)
{
    RegisterWindowFlags = 0;
    EXPECT_THAT(Command(CmdFpuCommand, ""), HasSubstr(LoadMessageText(kMessageCommandError)));
}

TEST_F(FpuCommand, Fcr31ShowsItsBitGroups)
{
    // FS, C, cause E and V, enable Z, flags I, rounding mode 3.
    RegisterCache.fcr31 = (1u << 24) | (1u << 23) | (1u << 17) | (1u << 16) | (1u << 10) | (1u << 2) | 3;
    EXPECT_EQ(Command(CmdFpuCommand, "FCR31"), "\n FCR31 = 01830407  FS:1 C:1 EV____ _Z___ ____I RM=11   ");
}

TEST_F(FpuCommand, SingleStoreAndListing)
{
    Command(CmdFpuCommand, "S F3=1.5");
    EXPECT_EQ(EngineErrorWord, 0);
    EXPECT_EQ(RegisterCache.fgr[3][0], 0x3FC00000u);
    const std::string out = Command(CmdFpuCommand, "S");
    EXPECT_THAT(out, HasSubstr(" F3 = 1.500000e+000   "));
    EXPECT_THAT(out, HasSubstr("\n F4 = 0.000000e+000   "));   // four registers a line
    EXPECT_THAT(out, HasSubstr(" F31= 0.000000e+000   "));
    EXPECT_EQ(RegisterWindowFlags & kRegisterFlagDouble, 0);
}

TEST_F(FpuCommand, PairedDoubleViewWithFrClear)
{
    Command(CmdFpuCommand, "D F2=2.5");
    EXPECT_EQ(RegisterCache.fgr[2][0], 0u);            // low half
    EXPECT_EQ(RegisterCache.fgr[3][0], 0x40040000u);   // high half
    const std::string out = Command(CmdFpuCommand, "D");
    EXPECT_THAT(out, HasSubstr("\n F2 = 2.500000000000000e+000   "));
    EXPECT_THAT(out, Not(HasSubstr(" F3 ")));
    EXPECT_EQ(RegisterWindowFlags & kRegisterFlagDouble, 0);   // the view was for this command only
    EXPECT_EQ(CmdFpu(nullptr, 0, kModeCache, 0), 34);
    RegisterWindowFlags |= kRegisterFlagDouble;
    EXPECT_EQ(CmdFpu(nullptr, 0, kModeCache, 0), 18);
}

TEST_F(FpuCommand, WholeSlotsWithFrSet)
{
    RegisterCache.cp0[12] = kStatusFr;
    Command(CmdFpuCommand, "F3=-0.25");
    EXPECT_EQ(RegisterCache.fgr[3][1], 0xBFD00000u);
    EXPECT_THAT(Command(CmdFpuCommand, "F3"), HasSubstr(" F3 = -2.500000000000000e-001   "));
}

TEST_F(FpuCommand, BadItemIsBadData)
{
    EXPECT_THAT(Command(CmdFpuCommand, "F40=1"), HasSubstr(LoadMessageText(kMessageBadData)));
}

}   // namespace
