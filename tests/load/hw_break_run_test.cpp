// Hardware breaks set with BH stop a run of a program the cross compiler
// built, on the simulated board: an instruction channel before the
// instruction (cause 171), a data channel after the access (cause 173);
// a full load clears them.
#include <gtest/gtest.h>

#include "load/exec_fixture.h"
#include "target/cpu_settings.h"
#include "target/emulator_calls.h"
#include "target/memory_layer.h"

namespace {

constexpr uint32_t kOpcodeShift = 26, kLw = 0x23, kSw = 0x2B;

class HwBreakRunTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        Load(TestProgram("breaks"));
    }
    static uint32_t Rounds() { return ReadTargetWord(Symbol("rounds")); }
    static uint32_t StopCauseBits()
    {
        uint32_t status = 0;
        EXPECT_EQ(ZxeBinding::GetBreakStatus(&status), ZXE_OK);
        return status & ZXE_BREAK_CAUSE_MASK;
    }
    static std::string CauseText(int cause)
    {
        char text[kEmuTextSize];
        ZxeBinding::GetErrorString(cause, text, sizeof text);
        return text;
    }
    static uint32_t OpcodeAt(uint32_t address) { return ReadTargetWord(address) >> kOpcodeShift; }
};

TEST_F(HwBreakRunTest, AnInstructionChannelStopsBeforeTheInstruction)
{
    Run("BH IBP1 " + Hex(Symbol("bump")));
    for (uint32_t round = 1; round <= 2; ++round) {
        Run("G");
        EXPECT_EQ(Pc(), Symbol("bump")) << round;
        EXPECT_EQ(StopCauseBits(), uint32_t{ZXE_BREAK_HW_INSTRUCTION}) << round;
        EXPECT_EQ(EmuErrorText, CauseText(171)) << round;
        EXPECT_EQ(Rounds(), round);
    }
}

TEST_F(HwBreakRunTest, DataChannelsStopAfterTheirAccess)
{
    // rounds++ loads the counter, then stores it: a word write of 3 to it
    // (address mask 0, data 3, data mask 0: every data bit compared).
    Run("BH ABP1 WT /D " + Hex(Symbol("rounds")) + " 0 3 0");
    Run("G");
    EXPECT_EQ(StopCauseBits(), uint32_t{ZXE_BREAK_HW_DATA});
    EXPECT_EQ(EmuErrorText, CauseText(173));
    EXPECT_EQ(Rounds(), 3u);
    EXPECT_EQ(OpcodeAt(Pc() - 4), kSw);
    // Any read of it, whatever its size and data.
    Run("BH !ABP1 ABP2 RD /A " + Hex(Symbol("rounds")));
    Run("G");
    EXPECT_EQ(StopCauseBits(), uint32_t{ZXE_BREAK_HW_DATA});
    EXPECT_EQ(Rounds(), 3u);   // read, not yet written again
    EXPECT_EQ(OpcodeAt(Pc() - 4), kLw);
}

TEST_F(HwBreakRunTest, AFullLoadClearsTheChannels)
{
    Run("BH IBP1 " + Hex(Symbol("bump")));
    ASSERT_EQ(CmdHwBreak(nullptr, kAllRows, kModeCache, kHwBreakDisable), 1);
    Load(TestProgram("breaks"));
    EXPECT_EQ(CmdHwBreak(nullptr, kAllRows, kModeCache, kHwBreakDisable), 0);
    HwBreakRecord record{};
    ASSERT_EQ(ZxeBinding::GetDataEx(ZXE_DATA_HW_BREAK, &record, sizeof record), ZXE_OK);
    for (const ZxeHwBreakChannel& c : record.channel)
        EXPECT_EQ(c.kind, 0);
    EXPECT_NE(Run("BH").find("IBP1 Disable"), std::string::npos);
}

}   // namespace
