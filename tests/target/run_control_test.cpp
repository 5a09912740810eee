// Run control against the simulator: GO to an emulator breakpoint, the stop
// causes, starts that must not happen, a target that ignores the break, the
// pause of a running target, TS and TG.
#include "run_target_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/handover.h"
#include "resources/message_ids.h"
#include "target/emu_board.h"
#include "target/emu_breakpoints.h"

using ::testing::HasSubstr;
using namespace api_test;

namespace {

// The word written as the instruction for the Sdbbp stop case below.
constexpr uint32_t kSdbbp = 0x7000003F;

class RunControl : public TargetSession {
protected:
    // A loop that counts in a0: kCode addiu, kCode+4 branch back, delay slot.
    void LoadCountingLoop()
    {
        // The branch at kCode+4 targets kCode+4+4-8 = kCode, so a0 grows by one each pass through
        // the loop.
        WriteWords(kCode, {Addiu(a0, a0, 1), Beq(zero, zero, -2), Nop()});
        StartAt(kCode);
    }
    void StartAt(uint32_t pc)
    {
        // The PC is written with an upper word of all ones, and the cache is reloaded so that a GO
        // does not write stale cached registers back to the target.
        SetTargetRegister(ZXE_REG_PC, 0xFFFFFFFF00000000ull | pc);
        ReloadRegisterCache(0);
    }
    // A free run that returns at once, as a GO from the key binding starts.
    void StartFreeRun()
    {
        InTask([] {
            // Mode 2 makes GoEngine return while the target runs; setting it back to 0 makes later
            // GO calls wait for the stop.
            AsyncGoMode = 2;
            GoEngine(0);
            AsyncGoMode = 0;
        });
        ASSERT_EQ(RunState, kRunRunning);
    }
};

TEST_F(RunControl, GoStopsAtAnEmulatorBreakpoint)
{
    LoadCountingLoop();
    // The breakpoint is on the branch, so the addiu runs once before the stop and a0 ends at 1.
    SetEmulatorBreakpointAt(kCode + 4);
    ASSERT_EQ(EngineErrorWord, 0);
    int result = -1;
    InTask([&] { result = GoEngine(0); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(RunState, kRunIdle);
    EXPECT_EQ(TargetStartedFlag, 0);
    EXPECT_EQ(GetTargetPc(), kCode + 4);
    EXPECT_EQ(RegisterCache.low[4], 1u);   // the cache was reloaded at the stop
    // An emulator breakpoint sets the mask to the whole address and leaves no cause text.
    EXPECT_EQ(BreakAddressMask, 0xFFFFFFFFu);
    EXPECT_EQ(BreakCauseTextFlag, 0);
    RemoveEmulatorBreakpointAt(kCode + 4);
    EXPECT_EQ(EngineErrorWord, 0);
}

// The instruction placed at kCode, the GoEngine argument, and the mask and text flag expected
// after the stop.
struct StopCase {
    const char* name;
    uint32_t word;
    int step;
    uint32_t mask;
    uint16_t textFlag;
};

class StopCauses : public RunControl, public ::testing::WithParamInterface<StopCase> { };

TEST_P(StopCauses, SetMaskAndText)
{
    const StopCase& c = GetParam();
    WriteWords(kCode, {c.word, Nop(), Nop()});
    StartAt(kCode);
    // The mask is seeded and the text cleared so each case shows whether the stop sets them; Break
    // keeps the seed.
    BreakAddressMask = 0x12345678;
    EmuErrorText[0] = '\0';
    InTask([&] { GoEngine(c.step); });
    EXPECT_EQ(RunState, kRunIdle);
    EXPECT_EQ(BreakAddressMask, c.mask);
    EXPECT_EQ(BreakCauseTextFlag, c.textFlag);
    EXPECT_EQ(EmuErrorText[0] != '\0', c.textFlag != 0);
}

// Sdbbp clears the mask's low three bits, and Break leaves the mask and sets the cause text.
INSTANTIATE_TEST_SUITE_P(Causes, StopCauses,
                         // A step ends with cause 175: the mask is the whole address, no text.
                         ::testing::Values(StopCase{"Step", Nop(), 1, 0xFFFFFFFF, 0},
                                           StopCase{"Sdbbp", kSdbbp, 0, 0xFFFFFFF8, 0},
                                           StopCase{"BreakInstruction", Break(), 0, 0x12345678, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

int RunCalls = 0;
// Passes through to ZxeRun while counting calls, so the test can see that no run was started.
int CountingRun(EmulatorHandle h)
{
    ++RunCalls;
    return ZxeRun(h);
}
// Fails every register write.
int FailingSetReg64(EmulatorHandle, uint32_t, uint32_t, uint32_t) { return ZXE_ERR_REGISTER; }

TEST_F(RunControl, FailedRegisterWriteBackDoesNotStartTheTarget)
{
    LoadCountingLoop();
    ZxeLibrary.Run = CountingRun;
    ZxeLibrary.SetReg64 = FailingSetReg64;
    RunCalls = 0;
    // Changing the cache gives GoEngine a register to write back; the failed write must end the GO
    // before Run is called.
    RegisterCache.low[4] = 5;
    InTask([] {
        AsyncGoMode = 2;
        GoEngine(0);
        AsyncGoMode = 0;
    });
    EXPECT_EQ(RunCalls, 0);
    EXPECT_EQ(RunState, kRunIdle);
    EXPECT_EQ(TargetStartedFlag, 0);
    EXPECT_EQ(EngineErrorWord, ZXE_ERR_REGISTER);
    EXPECT_FALSE(TargetRuns());
}

// Reports a status with only the fault flag set.
int FaultInfo(EmulatorHandle, ZxeStatusRecord* status)
{
    *status = {};
    status->flags = ZXE_STATUS_FAULT;
    return ZXE_OK;
}

TEST_F(RunControl, EmulatorFaultEndsTheWait)
{
    ZxeLibrary.Info = FaultInfo;
    // A started run gives the check a wait to end.
    TargetStartedFlag = 1;
    EXPECT_EQ(CheckTargetStopped(), 1);
    EXPECT_EQ(TargetStartedFlag, 0);
    EXPECT_EQ(PendingErrorCode, kStringTargetCpuHung);
    EXPECT_EQ(EngineMessageWord, 0x8015 + kStatusPowerLost);
}

// Accepts the break request but lets the target keep running.
int IgnoredBreak(EmulatorHandle) { return ZXE_OK; }
int Resets = 0;
int CountingReset(EmulatorHandle h)
{
    ++Resets;
    return ZxeReset(h);
}

TEST_F(RunControl, UnansweredBreakResetsTheTargetOnce)
{
    LoadCountingLoop();
    StartFreeRun();
    ZxeLibrary.Break = IgnoredBreak;
    ZxeLibrary.Reset = CountingReset;
    Resets = 0;
    int polls = 0, stopped = 0;
    InTask([&] {
        CmdEsc();
        // Each WaitForStop(1) is one poll after the Esc; 30 polls bound the loop.
        while (!stopped && polls < 30) {
            ++polls;
            stopped = WaitForStop(1);
        }
    });
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(Resets, 1);
    // The reset comes only after at least ten polls without an answer to the break, and it comes
    // once.
    EXPECT_GE(polls, 10);
    EXPECT_EQ(PendingErrorCode, kStringProgramFailedCpuReset);
    // The stop has been seen, and FinishRun is what returns the engine to idle.
    EXPECT_EQ(RunState, kRunStopSeen);
    FinishRun();
    EXPECT_EQ(RunState, kRunIdle);
}

// A run given up by setting the target up again (after a hang, or INIT)
// leaves nothing to the next run's waits: its running notice comes after
// the full count of rounds, and no break it never sent is taken for one
// left unanswered.
TEST_F(RunControl, SettingTheTargetUpAgainStartsTheWaitsAfresh)
{
    LoadCountingLoop();
    StartFreeRun();
    ZxeLibrary.Break = IgnoredBreak;
    InTask([] {
        // Eleven rounds without a stop bring the running notice to state 2.
        for (int round = 0; round <= 10; ++round)
            ASSERT_EQ(WaitForStop(0), 0);
        ASSERT_EQ(RunningNoticeState, 2);
        CmdEsc();
        for (int round = 0; round < 5; ++round)   // fewer than the watchdog waits for
            ASSERT_EQ(WaitForStop(1), 0);
    });
    // Restores the real break so the final Esc can stop the second run.
    ZxeLibrary.Break = ZxeLibraryDefaults().Break;
    {
        // The directory supplies the INIT_PC line and is removed when the block ends.
        const PrivateDirectory directory("INIT_PC 80000100\r\n");
        ReinitTargetEnvironment();
    }
    ASSERT_EQ(EngineErrorWord, 0);
    ZxeLibrary.Reset = CountingReset;
    Resets = 0;
    LoadCountingLoop();
    StartFreeRun();
    int noticeRound = -1;
    InTask([&] {
        for (int round = 0; round < 15; ++round) {
            ASSERT_EQ(WaitForStop(0), 0) << round;
            if (noticeRound < 0 && RunningNoticeState == 2)
                noticeRound = round;
        }
    });
    // The notice comes on round 10 again, so the round count started afresh after the reinit.
    EXPECT_EQ(noticeRound, 10);
    // The Esc from the first run is not taken as an unanswered break, so no reset follows.
    EXPECT_EQ(Resets, 0);
    EXPECT_EQ(PendingErrorCode, 0);
    InTask([] {
        CmdEsc();
        while (!WaitForStop(1))
            ;
    });
}

TEST_F(RunControl, EscStopsAFreeRun)
{
    LoadCountingLoop();
    StartFreeRun();
    EXPECT_TRUE(TargetRuns());
    int stopped = 0;
    InTask([&] {
        CmdEsc();
        for (int i = 0; i < 100 && !stopped; ++i)
            stopped = WaitForStop(1);
    });
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(TargetRuns());
    EXPECT_EQ(PendingErrorCode, 0);
    // The PC may be anywhere in the three-word loop.
    EXPECT_GE(GetTargetPc(), kCode);
    EXPECT_LE(GetTargetPc(), kCode + 8);
}

// The plug-in's stop asked while the user's Esc waits to be seen leaves
// the stop the user's: it also ends a loop that would start the target
// again.
TEST_F(RunControl, APluginStopAfterAnEscLeavesTheStopTheUsers)
{
    LoadCountingLoop();
    StartFreeRun();
    // Clears any earlier user stop so that UserStoppedRun reflects only this run.
    ForgetUserStop();
    // Both requests are queued before any wait, so the plug-in's stop arrives while the Esc is
    // still unseen.
    RequestForceBreak(2);   // as the key reader leaves an Esc typed while the target runs
    RequestForceBreak(1);   // the plug-in's stop
    int stopped = 0;
    InTask([&] {
        for (int i = 0; i < 100 && !stopped; ++i)
            stopped = WaitForStop(1);
    });
    EXPECT_EQ(stopped, 1);
    EXPECT_TRUE(UserStoppedRun());
    ForgetUserStop();
}

TEST_F(RunControl, LongRunPostsTheRunningNoticeOnce)
{
    LoadCountingLoop();
    StartFreeRun();
    int notices = 0;
    InTask([&] {
        for (int round = 0; round < 15; ++round) {
            ASSERT_EQ(WaitForStop(0), 0);
            // Counts only a notice seen on round 10, so an earlier or later one fails the count.
            notices += RunningNoticeState == 2 && round == 10;
        }
    });
    EXPECT_EQ(notices, 1);
    // The notice text is written into MessageBuffer, with three blanks on each side.
    EXPECT_STREQ(MessageBuffer,
                 "   \x83^\x81[\x83Q\x83"
                 "b\x83g\x8E\xC0\x8Ds\x92\x86   ");
    InTask([] {
        CmdEsc();
        while (!WaitForStop(1))
            ;
    });
    // The stop clears the notice state.
    EXPECT_EQ(RunningNoticeState, 0);
}

TEST_F(RunControl, PauseStopsAndResumeRunsOn)
{
    LoadCountingLoop();
    StartFreeRun();
    // The pause halts the target, but RunState records paused rather than idle, so resume knows to
    // run on.
    InTask([] { PauseRunningTarget(); });
    EXPECT_EQ(RunState, kRunPaused);
    EXPECT_FALSE(TargetRuns());
    EXPECT_EQ(EngineMessageWord, 0x8015 + kStatusCpuStop);
    InTask([] { ResumePausedTarget(); });
    EXPECT_EQ(RunState, kRunRunning);
    EXPECT_TRUE(TargetRuns());
    InTask([] {
        CmdEsc();
        while (!WaitForStop(1))
            ;
    });
    EXPECT_FALSE(TargetRuns());
}

TEST_F(RunControl, TraceStopAndRestartWhileRunning)
{
    LoadCountingLoop();
    StartFreeRun();
    // TG while running leaves tracing on, and TS sets both trace fields to 1.
    Command(CmdTg, "");
    EXPECT_EQ(TraceRecordState, 0);
    EXPECT_EQ(TraceStoppedFlag, 0);
    Command(CmdTs, "");
    EXPECT_EQ(TraceRecordState, 1);
    EXPECT_EQ(TraceStoppedFlag, 1);
    EXPECT_EQ(GetTraceState(), 0x80);
    InTask([] {
        CmdEsc();
        while (!WaitForStop(1))
            ;
    });
}

TEST_F(RunControl, TraceCommandsNeedTheTraceFunction)
{
    // With no trace option, TS, TG and RTM are each refused with the command error.
    TraceOptionWord = 0;
    for (void (*command)() : {CmdTs, CmdTg})
        EXPECT_THAT(Command(command, ""), HasSubstr(LoadMessageText(kMessageCommandError)));
    EXPECT_THAT(Command(CmdRtm, ""), HasSubstr(LoadMessageText(kMessageCommandError)));
}

TEST_F(RunControl, ResetReloadsTheRegisters)
{
    // A stale cached PC does not survive the reset, because the registers are reloaded from the
    // target, whose PC then reads 0xBFC00000.
    RegisterCache.low[kRowPc] = 0x1234;
    Command(CmdReset, "");
    EXPECT_EQ(GetTargetPc(), 0xBFC00000u);
}

TEST_F(RunControl, InitResetsTheEngineSide)
{
    {
        const PrivateDirectory directory("INIT_PC 80000100\r\n");
        // Non-default values that INIT must put back: radix 16, no pending error and an idle run
        // state.
        DefaultRadix = 10;
        PendingErrorCode = kStringProgramFailed;
        RunState = kRunStopSeen;
        Command(CmdInit, "");
    }
    EXPECT_EQ(RunState, kRunIdle);
    ASSERT_EQ(EngineErrorWord, 0);
    EXPECT_EQ(DefaultRadix, 16);
    EXPECT_EQ(PendingErrorCode, 0);
    EXPECT_EQ(GetTargetPc(), 0x80000100u);
}

TEST_F(RunControl, RunningTargetRefusesCommands)
{
    // Returns 0 when idle; when running it returns 1 and posts the target-running status word.
    EXPECT_EQ(RefuseWhileRunning(), 0);
    RunState = kRunRunning;
    EXPECT_EQ(RefuseWhileRunning(), 1);
    EXPECT_EQ(EngineMessageWord, 0x8015 + kStatusTargetRunning);
    RunState = kRunIdle;
}

}   // namespace
