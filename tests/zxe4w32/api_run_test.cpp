// Run control through the C API: emulator breakpoints, breaks, steps and
// memory access while the target runs.
#include "zxe4w32/api_fixture.h"

#include <atomic>

#include "hang_guard.h"
#include "platform/zxe4w32/emulator.h"

namespace api_test {
namespace {

// t0 = kData; counts t1 up, storing it, until it equals t2; then BREAK.
std::vector<uint32_t> CountingLoop()
{
    return {
        Lui(t0, kData >> 16),          // 0x00
        Ori(t0, t0, kData & 0xFFFF),   // 0x04
        Addiu(t1, zero, 0),            // 0x08
        Addiu(t1, t1, 1),              // 0x0C loop
        Sw(t1, 0, t0),                 // 0x10
        Bne(t1, t2, -3),               // 0x14 back to 0x0C
        Nop(),                         // 0x18
        Break(),                       // 0x1C
    };
}
constexpr uint32_t kLoopBreak = kCode + 0x1C;

TEST_F(EmulatorTest, RunsToAnEmulatorBreakpoint)
{
    LoadProgram(CountingLoop());
    ASSERT_EQ(ZxeSetReg(h, 2 * t2, 5), ZXE_OK);
    ZxeMemAddress bp{0, 0, kCode + 0x10};
    ASSERT_EQ(ZxeSetBreakpoint(h, &bp), ZXE_OK);
    RunToStop();
    EXPECT_EQ(StopCause(BreakStatus()), 174);
    EXPECT_EQ(Pc(), kCode + 0x10);
    EXPECT_EQ(Reg(2 * t1), 1u);
    // Going on from the breakpoint executes it first, then stops there again.
    RunToStop();
    EXPECT_EQ(Pc(), kCode + 0x10);
    EXPECT_EQ(Reg(2 * t1), 2u);
    ASSERT_EQ(ZxeRemoveBreakPoint(h, &bp), ZXE_OK);
    EXPECT_EQ(ZxeRemoveBreakPoint(h, &bp), ZXE_OK);   // removing twice is no error
    RunToStop();
    EXPECT_EQ(StopCause(BreakStatus()), 176);   // the BREAK at the end
    EXPECT_EQ(Pc(), kLoopBreak + 4);
    EXPECT_EQ(ReadWord(kData), 5u);
}

TEST_F(EmulatorTest, BreakStopsARunningTarget)
{
    LoadProgram({Beq(zero, zero, -1), Nop()});   // spins forever
    ASSERT_EQ(ZxeRun(h), ZXE_OK);
    EXPECT_TRUE(Running());
    EXPECT_EQ(ZxeRun(h), ZXE_ERR_RUNNING);
    EXPECT_EQ(ZxeStep(h), ZXE_ERR_RUNNING);
    EXPECT_EQ(ZxeSetReg(h, ZXE_REG_PC, kCode), ZXE_ERR_RUNNING);
    ASSERT_EQ(ZxeBreak(h), ZXE_OK);
    EXPECT_FALSE(Running());
    EXPECT_EQ(StopCause(BreakStatus()), 170);
    uint32_t pc = Pc();
    EXPECT_TRUE(pc == kCode || pc == kCode + 4) << std::hex << pc;
    EXPECT_EQ(ZxeBreak(h), ZXE_OK);   // nothing to stop: no error
}

// The target waits for a flag in memory that the debugger writes while it runs.
TEST_F(EmulatorTest, MemoryIsReadAndWrittenWhileRunning)
{
    LoadProgram({
        Lui(t0, kData >> 16),
        Ori(t0, t0, kData & 0xFFFF),
        Addiu(t1, t1, 1),    // 0x08 loop: count
        Sw(t1, 4, t0),       //            publish the count
        Lw(t3, 0, t0),       //            flag
        Beq(t3, zero, -4),   //            back to 0x08 while it is 0
        Nop(),
        Break(),
    });
    WriteWords(kData, {0, 0});
    ASSERT_EQ(ZxeRun(h), ZXE_OK);
    uint32_t first = ReadWord(kData + 4);
    // The run thread counts on while the reads get in; a loaded machine may
    // give it its turn late.
    uint32_t second = first;
    for (int i = 0; i < 1000 && second == first; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        second = ReadWord(kData + 4);
    }
    EXPECT_TRUE(Running());
    EXPECT_GT(second, first);
    uint32_t pc = 0;
    EXPECT_EQ(ZxeGetReg(h, ZXE_REG_PC, &pc), ZXE_OK);   // registers can be read meanwhile
    WriteWords(kData, {1});
    WaitStopped();
    EXPECT_EQ(StopCause(BreakStatus()), 176);
    EXPECT_EQ(Pc(), kCode + 0x20);
}

// A caller that polls without pause still lets the target run.
TEST_F(EmulatorTest, TightPollingDoesNotStarveTheTarget)
{
    LoadProgram(CountingLoop());
    ASSERT_EQ(ZxeSetReg(h, 2 * t2, 1000000), ZXE_OK);
    ASSERT_EQ(ZxeRun(h), ZXE_OK);
    ZxeStatusRecord status{};
    int polls = 0;
    do {
        ASSERT_EQ(ZxeInfo(h, &status), ZXE_OK);
    } while ((status.flags & ZXE_STATUS_RUNNING) && ++polls < 10000000);
    EXPECT_FALSE(status.flags & ZXE_STATUS_RUNNING);
    EXPECT_EQ(ReadWord(kData), 1000000u);
}

// A run that ends within its first milliseconds (a step over a call) is
// over when ZxeRun returns: no hand-over to the run thread, whose wake-up
// on a busy host takes longer than the run.
TEST_F(EmulatorTest, AShortRunHasStoppedWhenZxeRunReturns)
{
    LoadProgram(CountingLoop());
    ASSERT_EQ(ZxeSetReg(h, 2 * t2, 100000), ZXE_OK);   // some 300,000 instructions
    ASSERT_EQ(ZxeRun(h), ZXE_OK);
    EXPECT_FALSE(Running());
    EXPECT_EQ(StopCause(BreakStatus()), 176);
    EXPECT_EQ(ReadWord(kData), 100000u);
}

// The debugger pauses a running target for each look at it (a memory
// read, a code pane drawn) and then lets it go on: that run goes to the run
// thread at once, with no caller's batch run on the debugger's thread.
TEST_F(EmulatorTest, ARunAfterABreakOfAFreeRunGoesStraightToTheRunThread)
{
    LoadProgram(CountingLoop());
    ASSERT_EQ(ZxeSetReg(h, 2 * t2, 0), ZXE_OK);   // counts until it wraps: free for the test
    ASSERT_EQ(ZxeRun(h), ZXE_OK);
    ASSERT_TRUE(Running());
    ASSERT_EQ(ZxeBreak(h), ZXE_OK);
    std::shared_ptr<zxe4w32::Emulator> e = zxe4w32::FindEmulator(h);
    uint64_t counted = 0;
    {
        // Held, the lock keeps the run thread from running: all that runs
        // meanwhile runs in this thread.
        zxe4w32::Emulator::Lock lock(*e);
        counted = e->machine.Gpr(t1);
        EXPECT_EQ(e->Run(), ZXE_OK);
        EXPECT_TRUE(e->Running());
        EXPECT_EQ(e->machine.Gpr(t1), counted);
    }
    for (int i = 0; i < 1000 && Reg(2 * t1) == counted; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(ZxeBreak(h), ZXE_OK);
    EXPECT_GT(Reg(2 * t1), counted);
    // That run ends at the program's own BREAK; the run after such a stop
    // is over when ZxeRun returns, as every short run is.
    ASSERT_EQ(ZxeSetReg(h, 2 * t2, Reg(2 * t1) + 1000), ZXE_OK);
    RunToStop();
    EXPECT_EQ(StopCause(BreakStatus()), 176);
    LoadProgram(CountingLoop());
    ASSERT_EQ(ZxeSetReg(h, 2 * t2, 1000), ZXE_OK);
    ASSERT_EQ(ZxeRun(h), ZXE_OK);
    EXPECT_FALSE(Running());
    EXPECT_EQ(ReadWord(kData), 1000u);
}

// The status poll takes no lock: while another caller holds the emulator
// (as every API call does, and as the run thread does between batches) it
// still answers, so a poll loop never makes the run thread give way.
TEST_F(EmulatorTest, StatusPollAnswersWhileAnotherCallerHoldsTheEmulator)
{
    LoadProgram({Beq(zero, zero, -1), Nop()});   // spins forever
    ASSERT_EQ(ZxeRun(h), ZXE_OK);
    std::atomic<bool> held{false}, answered{false}, answeredWhileHeld{false};
    std::thread holder([&] {
        zxe4w32::Emulator::Lock lock(*zxe4w32::FindEmulator(h));
        held = true;
        for (int i = 0; i < 2000 && !answered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        answeredWhileHeld = answered.load();
    });
    while (!held)
        std::this_thread::yield();
    const bool running = Running();
    answered = true;
    holder.join();
    EXPECT_TRUE(answeredWhileHeld);
    EXPECT_TRUE(running);
    ASSERT_EQ(ZxeBreak(h), ZXE_OK);
    EXPECT_FALSE(Running());
}

TEST_F(EmulatorTest, StepTakesABranchWithItsDelaySlot)
{
    LoadProgram({
        Addiu(t1, zero, 7),   // 0x00
        Beq(zero, zero, 2),   // 0x04 to 0x10
        Addiu(t1, t1, 1),     // 0x08 delay slot
        Addiu(t1, t1, 100),   // 0x0C skipped
        Addiu(t1, t1, 10),    // 0x10
    });
    EXPECT_EQ(ZxeStep(h), ZXE_OK);
    EXPECT_EQ(Pc(), kCode + 4);
    EXPECT_EQ(ZxeStep(h), ZXE_STEP_DELAY_SLOT);
    EXPECT_EQ(Pc(), kCode + 0x10);
    EXPECT_EQ(Reg(2 * t1), 8u);
    EXPECT_EQ(StopCause(BreakStatus()), 175);
    EXPECT_EQ(ZxeStep(h), ZXE_OK);
    EXPECT_EQ(Reg(2 * t1), 18u);
}

// Two jumps, each in the other's delay slot, loop for ever with a delay
// slot always pending (UNPREDICTABLE on MIPS, yet a loaded program can hold
// it): a step still ends after its jump and slot, with the PC back at the
// jump in the slot; a run gives the caller back at its budget and ends at
// the break.
TEST_F(EmulatorTest, JumpsInEachOthersDelaySlotStepRunAndStop)
{
    const HangGuard guard(std::chrono::seconds(30));
    LoadProgram({J(kCode), J(kCode)});
    EXPECT_EQ(ZxeStep(h), ZXE_STEP_DELAY_SLOT);
    EXPECT_EQ(Pc(), kCode + 4);
    EXPECT_EQ(StopCause(BreakStatus()), 175);
    EXPECT_EQ(ZxeStep(h), ZXE_STEP_DELAY_SLOT);
    EXPECT_EQ(Pc(), kCode);
    ASSERT_EQ(ZxeRun(h), ZXE_OK);
    EXPECT_TRUE(Running());
    ASSERT_EQ(ZxeBreak(h), ZXE_OK);
    EXPECT_FALSE(Running());
    EXPECT_EQ(StopCause(BreakStatus()), 170);
}

// A step that ends as a step reports cause 175; a step that stops for
// another reason reports that one.
struct StepCase {
    uint32_t instruction;
    int cause;
};

class StepCauseTest : public EmulatorTest, public ::testing::WithParamInterface<StepCase> { };

TEST_P(StepCauseTest, StepReportsItsStopCause)
{
    LoadProgram({GetParam().instruction, Nop()});
    EXPECT_EQ(ZxeStep(h), ZXE_OK);
    EXPECT_EQ(StopCause(BreakStatus()), GetParam().cause);
}

INSTANTIATE_TEST_SUITE_P(Instructions, StepCauseTest,
                         ::testing::Values(StepCase{Addiu(t1, zero, 3), 175}, StepCase{Break(), 176},
                                           StepCase{0x7000003F, 172}));   // SDBBP

TEST_F(EmulatorTest, StepOverABreakpointRunsTheInstruction)
{
    LoadProgram({Addiu(t1, zero, 3), Addiu(t1, t1, 1)});
    ZxeMemAddress bp{0, 0, kCode};
    ASSERT_EQ(ZxeSetBreakpoint(h, &bp), ZXE_OK);
    EXPECT_EQ(ZxeStep(h), ZXE_OK);
    EXPECT_EQ(Reg(2 * t1), 3u);
}

// In the reset state (BEV set) an exception vectors into the boot flash,
// which is erased: the word there faults again at once. The stop says that
// the CPU cannot continue; the emulator itself has no fault.
TEST_F(EmulatorTest, AnExceptionIntoErasedBootFlashStopsWithCause178)
{
    LoadProgram({0x0000000C});                                           // SYSCALL
    ASSERT_EQ(ZxeSetReg(h, ZXE_REG_CP0 + 2 * 12, 0x00400004), ZXE_OK);   // Status: BEV, ERL
    RunToStop();
    EXPECT_EQ(StopCause(BreakStatus()), 178);
    EXPECT_EQ(Pc(), 0xBFC00380u);
    ZxeStatusRecord status{};
    ASSERT_EQ(ZxeInfo(h, &status), ZXE_OK);
    EXPECT_EQ(status.flags & ZXE_STATUS_FAULT, 0);
}

TEST_F(EmulatorTest, InitForgetsBreakpointsAndResetsTheCpu)
{
    LoadProgram(CountingLoop());
    ZxeMemAddress bp{0, 0, kCode + 0x10};
    ASSERT_EQ(ZxeSetBreakpoint(h, &bp), ZXE_OK);
    ASSERT_EQ(ZxeInit(h), ZXE_OK);
    EXPECT_EQ(Pc(), 0xBFC00000u);
    EXPECT_EQ(ReadWord(kCode), CountingLoop()[0]);   // memory stays
    ASSERT_EQ(ZxeSetReg(h, ZXE_REG_PC, kCode), ZXE_OK);
    ASSERT_EQ(ZxeSetReg(h, 2 * t2, 2), ZXE_OK);
    RunToStop();
    EXPECT_EQ(StopCause(BreakStatus()), 176);
}

}   // namespace
}   // namespace api_test
