// Run control: budgets, execution breakpoints, BREAK and SDBBP stops, the
// stop request, the debug hooks, and determinism.
#include <thread>
#include <vector>

#include "zxe4w32/core_support.h"

namespace core_test {
namespace {

using vr4120::RunStart;

class RunFixture : public CoreFixture {
protected:
    // A loop counting r10 up for ever: addiu r10,r10,1; beq r0,r0,-2; nop.
    void ProgramCountingLoop() { Program(kCode, {op::Addiu(10, 10, 1), op::Beq(0, 0, -2), op::kNop}); }
};

// Each loop pass is three instructions, so a budget of 30 runs ten passes and leaves r10 at 10;
// Cycles() matching the executed count shows one cycle per instruction here.
TEST_F(RunFixture, BudgetCountsInstructions)
{
    ProgramCountingLoop();
    RunResult r = m.Run(30);
    EXPECT_EQ(r.reason, StopReason::kBudget);
    EXPECT_EQ(r.executed, 30u);
    EXPECT_EQ(m.Gpr(10), 10u);
    EXPECT_EQ(m.Cycles(), 30u);
}

TEST_F(RunFixture, BreakpointStopsBeforeTheInstructionAndResumes)
{
    Program(kCode, {op::Addiu(10, 0, 1), op::Addiu(11, 0, 1), op::Addiu(12, 0, 1), op::kBreak});
    // The breakpoint is on the second ADDIU, so the first one runs and the second does not.
    m.AddBreakpoint(kCode + 4);
    RunResult r = m.Run(100);
    EXPECT_EQ(r.reason, StopReason::kBreakpoint);
    EXPECT_EQ(r.stopPc, kCode + 4);
    EXPECT_EQ(m.Pc(), kCode + 4);
    EXPECT_EQ(m.Gpr(11), 0u);
    // Continuing checks at once; resuming runs the instruction under the breakpoint.
    EXPECT_EQ(m.Run(100).executed, 0u);
    // kResume runs the ADDIUs at kCode+4 and kCode+8 and then stops at the BREAK, so r11 and r12
    // are 1 each.
    r = m.Run(100, RunStart::kResume);
    EXPECT_EQ(r.reason, StopReason::kBreakInstruction);
    EXPECT_EQ(m.Gpr(11) + m.Gpr(12), 2u);
}

TEST_F(RunFixture, BreakpointOnDelaySlotStopsAtItsBranch)
{
    // The BEQ target is the slot address plus 3 words, kCode+4+12 = kCode+16, which is the BREAK.
    Program(kCode, {op::Beq(0, 0, 3), op::Addiu(10, 10, 1), op::kNop, op::kNop, op::kBreak});
    m.AddBreakpoint(kCode + 4);
    // The stop reports the slot's address, but Pc is put back on the branch so that the branch and
    // its slot can run again as a pair.
    RunResult r = m.Run(100);
    EXPECT_EQ(r.reason, StopReason::kBreakpoint);
    EXPECT_EQ(r.stopPc, kCode + 4);
    EXPECT_EQ(m.Pc(), kCode);   // back at the branch
    EXPECT_EQ(m.Gpr(10), 0u);
    r = m.Run(100, RunStart::kResume);   // branch and slot run without stopping again
    // The BREAK at the branch target is reached, so stopPc is kCode+16.
    EXPECT_EQ(r.stopPc, kCode + 16);
    EXPECT_EQ(m.Gpr(10), 1u);
}

// With breakpoints at a branch and at its delay slot, each stops in turn:
// the resume from the branch's own stop meets the slot's; the resume from
// the slot's runs on. A step runs both.
TEST_F(RunFixture, BreakpointsOnABranchAndItsDelaySlotEachStop)
{
    Program(kCode, {op::Beq(0, 0, 3), op::Addiu(10, 10, 1), op::kNop, op::kNop, op::kBreak});
    m.AddBreakpoint(kCode);
    m.AddBreakpoint(kCode + 4);
    RunResult r = m.Run(100);
    EXPECT_EQ(r.stopPc, kCode);
    // StoppedInDelaySlot() tells the branch's own stop (false) from a slot stop that also leaves
    // Pc at kCode (true).
    EXPECT_FALSE(m.StoppedInDelaySlot());
    r = m.Run(100, RunStart::kResume);
    EXPECT_EQ(r.reason, StopReason::kBreakpoint);
    EXPECT_EQ(r.stopPc, kCode + 4);
    EXPECT_EQ(m.Pc(), kCode);
    EXPECT_TRUE(m.StoppedInDelaySlot());
    EXPECT_EQ(m.Gpr(10), 0u);
    r = m.Run(100, RunStart::kResume);
    EXPECT_EQ(r.stopPc, kCode + 16);
    EXPECT_EQ(m.Gpr(10), 1u);

    // Pc was left past the BREAK, so it is set back to the branch before stepping.
    m.SetPc(kCode);
    r = m.Step();
    // A step that starts on a branch also runs its delay slot, which gives two instructions.
    EXPECT_EQ(r.executed, 2u);
    EXPECT_EQ(m.Pc(), kCode + 16);
}

TEST_F(RunFixture, RemovedBreakpointsNoLongerStop)
{
    ProgramCountingLoop();
    m.AddBreakpoint(kCode + 4);
    // The second address is 0x4000 away from kCode+4. Removing kCode+4 must keep it, and that
    // address is outside the loop, so it never fires.
    m.AddBreakpoint(kCode + 4 + 0x4000);   // same filter slot, other address
    m.RemoveBreakpoint(kCode + 4);
    EXPECT_TRUE(m.HasBreakpoint(kCode + 4 + 0x4000));
    EXPECT_EQ(m.Run(50).reason, StopReason::kBudget);
    m.AddBreakpoint(kCode + 8);
    // ClearBreakpoints drops both the remaining far breakpoint and kCode+8, so the next run again
    // ends on its budget.
    m.ClearBreakpoints();
    EXPECT_EQ(m.Run(50).reason, StopReason::kBudget);
}

TEST_F(RunFixture, BreakAndSdbbpStopPastThemselves)
{
    // The test name treats 0x7000003F as SDBBP. The ADDIU after it is never reached.
    Program(kCode, {op::kBreak, 0x7000003F, op::Addiu(10, 0, 1)});
    RunResult r = m.Run(100);
    EXPECT_EQ(r.reason, StopReason::kBreakInstruction);
    // BREAK reports its own address as stopPc but leaves Pc past it, so a plain Run continues
    // without kResume.
    EXPECT_EQ(r.stopPc, kCode);
    EXPECT_EQ(m.Pc(), kCode + 4);
    r = m.Run(100);
    EXPECT_EQ(r.reason, StopReason::kDebugBreak);
    EXPECT_EQ(m.Pc(), kCode + 8);
}

TEST_F(RunFixture, BreakCanRaiseTheBreakpointException)
{
    // With BREAK no longer stopping the run, BREAK raises an exception instead. The SDBBP written
    // over the fixture's BREAK at vector 0x180 then ends the run there.
    m.SetBreakInstructionStops(false);
    Program(K0(0x180), {0x7000003F});
    Program(kCode, {op::kBreak});
    RunResult r = m.Run(100);
    EXPECT_EQ(r.reason, StopReason::kDebugBreak);
    // ExcCode sits in Cause bits 2..6, and 9 is the MIPS breakpoint exception.
    EXPECT_EQ((m.ReadCp0(vr4120::kCp0Cause) >> 2) & 31, 9u);
}

TEST_F(RunFixture, StopRequestEndsRun)
{
    ProgramCountingLoop();
    m.RequestStop();
    RunResult r = m.Run(1000);
    EXPECT_EQ(r.reason, StopReason::kForcedStop);
    // A request made before Run is seen before the first instruction, so nothing executes.
    EXPECT_EQ(r.executed, 0u);
    EXPECT_EQ(m.Run(10).reason, StopReason::kBudget);   // the request was consumed
}

TEST_F(RunFixture, StopRequestFromAnotherThread)
{
    ProgramCountingLoop();
    std::thread stopper([this] {
        // The poll waits until the run has started. The stop can then land anywhere in the loop.
        while (m.Cycles() == 0)
            std::this_thread::yield();   // racy read is enough to start
        m.RequestStop();
    });
    // A budget of ~0ull never runs out, so only the stop request can end this run.
    RunResult r = m.Run(~0ull);
    stopper.join();
    EXPECT_EQ(r.reason, StopReason::kForcedStop);
    // kCode+8 is the NOP in the BEQ delay slot. A forced stop must never leave Pc there.
    EXPECT_NE(m.Pc(), kCode + 8);   // never between the branch and its delay slot
}

// Records every hook call it receives. BeforeInstruction asks for a stop at stopBeforePc, and
// OnDataAccess asks for one on any store when stopOnStore is set.
class Recorder : public vr4120::DebugHooks {
public:
    // Zero means no stop, because no instruction runs at address 0 in these tests.
    uint64_t stopBeforePc = 0;
    bool stopOnStore = false;
    std::vector<uint64_t> before;
    std::vector<vr4120::DataAccess> data;
    std::vector<vr4120::RetireInfo> retired;
    std::vector<std::pair<unsigned, uint64_t>> cacheOps;

    bool BeforeInstruction(uint64_t pc, uint8_t) override
    {
        before.push_back(pc);
        // Returning true stops the run before the instruction at pc executes.
        return pc == stopBeforePc;
    }
    bool OnDataAccess(const vr4120::DataAccess& a, uint8_t) override
    {
        data.push_back(a);
        // Returning true stops the run after the access; the store test shows the instruction
        // completes.
        return stopOnStore && a.store;
    }
    void OnRetire(const vr4120::RetireInfo& info) override { retired.push_back(info); }
    void OnCacheOp(unsigned op, uint64_t vaddr, uint64_t) override { cacheOps.push_back({op, vaddr}); }
};

TEST_F(RunFixture, InstructionHookStopsBeforeAndIsSkippedOnResume)
{
    Recorder rec;
    rec.stopBeforePc = kCode + 4;
    m.SetHooks(&rec, vr4120::kHookInstruction);
    // The hook stops before kCode+4, so the ADDIU there never runs and r10 stays 0.
    RunResult r = RunProgram({op::kNop, op::Addiu(10, 0, 1)});
    EXPECT_EQ(r.reason, StopReason::kInstructionHook);
    EXPECT_EQ(m.Gpr(10), 0u);
    rec.before.clear();
    // On resume the hook is skipped for the instruction at the stop PC, so only the BREAK at
    // kCode+8 is recorded.
    r = m.Run(100, RunStart::kResume);
    EXPECT_EQ(r.reason, StopReason::kBreakInstruction);
    EXPECT_EQ(rec.before, std::vector<uint64_t>{kCode + 8});
}

TEST_F(RunFixture, DataHookSeesAccessesAndStopsAfterStore)
{
    Recorder rec;
    rec.stopOnStore = true;
    m.SetHooks(&rec, vr4120::kHookData);
    m.SetGpr(4, kData);
    m.SetGpr(5, 0xAABBCCDD);
    // The SWL is built with I() because the encoder has no helper for it; opcode 0x2A is taken
    // from the trailing comment.
    RunResult r = RunProgram({op::Lw(6, 0, 4), op::I(0x2A, 4, 5, 1), op::Addiu(10, 0, 1)});   // lw; swl 1(r4)
    EXPECT_EQ(r.reason, StopReason::kDataHook);
    // stopPc names the store at kCode+4, while Pc has already moved on to kCode+8.
    EXPECT_EQ(r.stopPc, kCode + 4);
    EXPECT_EQ(m.Pc(), kCode + 8);   // the store completed
    ASSERT_EQ(rec.data.size(), 2u);
    EXPECT_EQ(rec.data[0].vaddr, kData);
    // kData is kseg0, so its physical address is the low bits, 0x8000.
    EXPECT_EQ(rec.data[0].paddr, 0x8000u);
    EXPECT_EQ(rec.data[0].size, 4);
    EXPECT_FALSE(rec.data[0].store);
    EXPECT_EQ(rec.data[1].vaddr, kData + 1);   // SWL at offset 1 writes bytes 1..3
    EXPECT_EQ(rec.data[1].size, 3);
    // The three stored bytes are the top three bytes of 0xAABBCCDD, which makes the value
    // 0xAABBCC.
    EXPECT_EQ(rec.data[1].value, 0xAABBCCu);
    EXPECT_TRUE(rec.data[1].store);
}

TEST_F(RunFixture, RetireHookDescribesFlow)
{
    Recorder rec;
    m.SetHooks(&rec, vr4120::kHookRetire);
    m.SetGpr(4, kData + 2);
    Program(K0(0x180), {op::kBreak});
    // The BEQ jumps to kCode+4+8 = kCode+12, the LW. The slot's SW writes to r4+2 = kData+4, which
    // is aligned. The LW reads r4+0 = kData+2, which is not aligned and raises AdEL, and that
    // leads to the BREAK at vector 0x180.
    RunResult r = RunProgram({op::Beq(0, 0, 2), op::Sw(0, 2, 4), op::kNop, op::Lw(1, 0, 4)});
    EXPECT_EQ(r.stopPc, K0(0x180));
    // There are four records: branch, slot, faulting load, and the vector's BREAK. The BREAK at
    // kCode+16 never runs.
    ASSERT_EQ(rec.retired.size(), 4u);
    const auto& branch = rec.retired[0];
    const auto& slot = rec.retired[1];
    const auto& load = rec.retired[2];
    EXPECT_TRUE(branch.nonSequential);   // first instruction after the PC was set
    EXPECT_EQ(branch.word, op::Beq(0, 0, 2));
    EXPECT_FALSE(slot.nonSequential);
    EXPECT_EQ(slot.dataSize, 4);
    EXPECT_EQ(slot.dataAddress, kData + 4);
    EXPECT_EQ(load.pc, kCode + 12);
    EXPECT_TRUE(load.nonSequential);   // the branch target
    EXPECT_EQ(load.exception, 4);      // unaligned: AdEL instead of completing
    EXPECT_EQ(load.dataSize, 0);
    EXPECT_EQ(rec.retired[3].pc, K0(0x180));
    EXPECT_TRUE(rec.retired[3].nonSequential);
    // The vector BREAK is the fourth instruction of the run.
    EXPECT_EQ(rec.retired[3].cycle, 4u);
}

TEST_F(RunFixture, CacheInstructionIsReported)
{
    Recorder rec;
    m.SetHooks(&rec, vr4120::kHookCache);
    m.SetGpr(4, kData);
    // Opcode 0x2F with rt = 0x15 encodes a CACHE instruction with operation 0x15.
    RunProgram({op::I(0x2F, 4, 0x15, 0x20)});   // cache 0x15, 0x20(r4)
    ASSERT_EQ(rec.cacheOps.size(), 1u);
    EXPECT_EQ(rec.cacheOps[0].first, 0x15u);
    // The hook receives the effective address, base plus offset, rather than the base.
    EXPECT_EQ(rec.cacheOps[0].second, kData + 0x20);
}

// A hook that asks for a stop gets it after the instruction it saw (after
// the delay slot when that instruction is a branch).
class StopAtCount : public vr4120::DebugHooks {
public:
    StopAtCount(Machine& m, uint64_t count)
        : m_(m)
        , count_(count)
    {
    }
    // Counts retired instructions and requests a stop on the count_-th one. The machine then ends
    // the run at the next point where it can stop.
    void OnRetire(const vr4120::RetireInfo&) override
    {
        if (++seen_ == count_)
            m_.RequestStop();
    }

private:
    Machine& m_;
    uint64_t count_;
    uint64_t seen_ = 0;
};

TEST_F(RunFixture, StopRequestFromHookIsPrompt)
{
    ProgramCountingLoop();   // addiu, beq, nop (slot), addiu, beq, ...
    // Retire 4 is the second pass's ADDIU, so the run stops right after it with 4 executed. Retire
    // 5 is its BEQ, so the stop waits for the slot NOP and gives 6.
    for (uint64_t count : {4u, 5u}) {
        m.SetPc(kCode);
        StopAtCount hook(m, count);
        // The hook is local to each pass, so each pass installs a fresh one.
        m.SetHooks(&hook, vr4120::kHookRetire);
        RunResult r = m.Run(100000);
        EXPECT_EQ(r.reason, StopReason::kForcedStop);
        EXPECT_EQ(r.executed, count == 4 ? 4u : 6u);
    }
    // Clears the hooks so that the machine keeps no pointer to the hook object, which no longer
    // exists.
    m.SetHooks(nullptr, 0);
}

TEST(CoreDeterminism, SameProgramSameState)
{
    // Each run starts from zeroed RAM, Status 0 and Pc at kCode. It places the program with raw
    // byte writes, then runs a fixed budget. Any difference between the two machines afterwards
    // would come from the core.
    auto run = [](TestBus& bus, Machine& m) {
        bus.ram.assign(bus.ram.size(), 0);
        m.WriteCp0(vr4120::kCp0Status, 0);
        m.SetPc(kCode);
        // r10 = LCG steps written to memory, with a timer read in the loop.
        const uint32_t prog[] = {op::Lui(4, 0x8000),
                                 op::Ori(4, 4, 0x8000),
                                 op::Addiu(10, 0, 7),
                                 op::R(0x18, 10, 10, 0),
                                 op::R(0x12, 0, 0, 10),
                                 op::Addiu(10, 10, 13),
                                 op::Mfc0(11, vr4120::kCp0Count),
                                 op::Sw(10, 0, 4),
                                 op::Addiu(4, 4, 4),
                                 op::Beq(0, 0, -7),
                                 op::Addu(12, 12, 11)};
        // Physical 0x1000 is where kCode points.
        uint32_t at = 0x1000;
        for (uint32_t w : prog) {
            // The words are stored most significant byte first.
            for (int i = 0; i < 4; ++i)
                bus.ram[at + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
            at += 4;
        }
        // Each pass of the loop body from the MULT at kCode+12 to the BEQ's slot is eight
        // instructions. It stores one word and moves r4 forward by 4, starting at 0x80008000.
        m.Run(5000);
    };
    // Each machine has its own bus, so the two share no state.
    TestBus busA, busB;
    Machine a(busA), b(busB);
    run(busA, a);
    run(busB, b);
    EXPECT_EQ(busA.ram, busB.ram);
    for (unsigned i = 0; i < 32; ++i)
        EXPECT_EQ(a.Gpr(i), b.Gpr(i));
    EXPECT_EQ(a.Pc(), b.Pc());
    // Count is compared because the loop reads it into r11 and adds it into r12 in the branch
    // delay slot.
    EXPECT_EQ(a.ReadCp0(vr4120::kCp0Count), b.ReadCp0(vr4120::kCp0Count));
}

}   // namespace
}   // namespace core_test
