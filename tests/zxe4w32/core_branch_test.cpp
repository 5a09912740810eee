// Branches and jumps: delay slots, branch-likely nullification, links,
// stepping a branch with its delay slot, exceptions in a delay slot.
#include "zxe4w32/core_support.h"

namespace core_test {
namespace {

// A branch and the two register values it tests. likely marks a branch whose delay slot is skipped
// when it is not taken. links marks one that writes r31 whether or not it is taken.
struct BranchCase {
    const char* name;
    uint32_t word;   // branch with offset 3 (target kCode + 16)
    uint64_t r1, r2;
    bool taken;
    bool likely;
    bool links;
};

// Both helpers encode offset 3, so each target is kCode + 4 + 3 * 4 = kCode + 16. Regimm selects
// the condition through the rt field under opcode 0x01, and Cmp takes the opcode itself.
constexpr uint32_t Regimm(unsigned rt, unsigned rs) { return op::I(0x01, rs, rt, 3); }
constexpr uint32_t Cmp(unsigned opcode, unsigned rs, unsigned rt) { return op::I(opcode, rs, rt, 3); }
constexpr uint64_t kNeg = ~0ull;

// The BNE row differs only above bit 31 (0x100000005 against 5), so the branch is taken only if
// all 64 bits are compared. BLTZAL with r1 = 1 is not taken but still links.
const BranchCase kBranches[] = {
    {"BEQ taken", Cmp(0x04, 1, 2), 5, 5, true, false, false},
    {"BEQ not taken", Cmp(0x04, 1, 2), 5, 6, false, false, false},
    {"BNE compares 64 bits", Cmp(0x05, 1, 2), 0x100000005, 5, true, false, false},
    {"BLEZ on zero", Cmp(0x06, 1, 0), 0, 0, true, false, false},
    {"BGTZ on negative", Cmp(0x07, 1, 0), kNeg, 0, false, false, false},
    {"BLTZ", Regimm(0x00, 1), kNeg, 0, true, false, false},
    {"BGEZ on zero", Regimm(0x01, 1), 0, 0, true, false, false},
    {"BEQL taken", Cmp(0x14, 1, 2), 1, 1, true, true, false},
    {"BEQL not taken nullifies", Cmp(0x14, 1, 2), 1, 2, false, true, false},
    {"BNEL not taken nullifies", Cmp(0x15, 1, 2), 1, 1, false, true, false},
    {"BLEZL", Cmp(0x16, 1, 0), 1, 0, false, true, false},
    {"BGTZL", Cmp(0x17, 1, 0), 1, 0, true, true, false},
    {"BLTZL", Regimm(0x02, 1), 1, 0, false, true, false},
    {"BGEZL", Regimm(0x03, 1), 1, 0, true, true, false},
    {"BLTZAL links when not taken", Regimm(0x10, 1), 1, 0, false, false, true},
    {"BGEZAL", Regimm(0x11, 1), 1, 0, true, false, true},
    {"BLTZALL not taken", Regimm(0x12, 1), 1, 0, false, true, true},
    {"BGEZALL taken", Regimm(0x13, 1), 1, 0, true, true, true},
};

class BranchTest : public CoreFixture, public ::testing::WithParamInterface<BranchCase> { };

TEST_P(BranchTest, RunsDelaySlotAndPath)
{
    const BranchCase& c = GetParam();
    // Layout: the branch at kCode, the delay slot counting r10 at +4, the fall-through counting
    // r11 at +8 with a break at +12, and the target counting r12 at +16 with a break at +20.
    // Either path ends on a break.
    Program(kCode, {c.word, op::Addiu(10, 10, 1), op::Addiu(11, 11, 1), op::kBreak, op::Addiu(12, 12, 1), op::kBreak});
    m.SetGpr(1, c.r1);
    m.SetGpr(2, c.r2);
    RunResult r = m.Run(100);
    EXPECT_EQ(r.reason, StopReason::kBreakInstruction);
    // The delay slot runs in every case except a likely branch that is not taken.
    EXPECT_EQ(m.Gpr(10), (c.taken || !c.likely) ? 1u : 0u) << "delay slot";
    EXPECT_EQ(m.Gpr(11), c.taken ? 0u : 1u) << "fall-through path";
    EXPECT_EQ(m.Gpr(12), c.taken ? 1u : 0u) << "target path";
    // The link is kCode + 8, the instruction after the delay slot, not the delay slot itself.
    EXPECT_EQ(m.Gpr(31), c.links ? kCode + 8 : 0u);
}

INSTANTIATE_TEST_SUITE_P(Core, BranchTest, ::testing::ValuesIn(kBranches));

TEST_F(CoreFixture, JalAndJrCallAndReturn)
{
    const uint64_t sub = kCode + 0x100;
    // Both delay slots and the return path each run once: r10 = 1 from the JAL slot, r12 = 3 from
    // the JR slot, and r11 = 2 after the return to kCode + 8. That sum of 6 is checked below, with
    // the stop at the break at kCode + 12.
    Program(kCode, {op::Jal(sub), op::Addiu(10, 0, 1), op::Addiu(11, 0, 2), op::kBreak});
    Program(sub, {op::Jr(31), op::Addiu(12, 0, 3)});
    RunResult r = m.Run(100);
    EXPECT_EQ(r.stopPc, kCode + 12);
    EXPECT_EQ(m.Gpr(31), kCode + 8);
    EXPECT_EQ(m.Gpr(10) + m.Gpr(11) + m.Gpr(12), 6u);
}

TEST_F(CoreFixture, JalrLinksRdAndJumpsToOldRs)
{
    const uint64_t sub = kCode + 0x100;
    m.SetGpr(5, sub);
    Program(kCode, {op::R(0x09, 5, 0, 5), op::kNop});   // jalr r5, r5: rs read before rd is written
    Program(sub, {op::kBreak});
    RunResult r = m.Run(100);
    EXPECT_EQ(r.stopPc, sub);
    // The stop at sub shows the jump used r5 before the link overwrote it with kCode + 8.
    EXPECT_EQ(m.Gpr(5), kCode + 8);
}

TEST_F(CoreFixture, JumpKeepsTheSegmentBits)
{
    // J replaces only the low address bits and keeps the upper ones from the PC. So with kCode in
    // the K0 region, the target 0x2000 lands at K0(0x2000).
    Program(kCode, {op::J(0x00002000), op::kNop});
    Program(K0(0x2000), {op::kBreak});
    EXPECT_EQ(m.Run(100).stopPc, K0(0x2000));
}

TEST_F(CoreFixture, StepTakesBranchWithItsDelaySlot)
{
    Program(kCode, {op::Beq(0, 0, 3), op::Addiu(10, 0, 1), op::kNop, op::kNop, op::Addiu(11, 0, 1)});
    // One step covers the branch and its slot: 2 instructions executed, ending by budget with the
    // PC already at the target kCode + 16.
    RunResult r = m.Step();
    EXPECT_EQ(r.executed, 2u);
    EXPECT_EQ(r.reason, StopReason::kBudget);
    EXPECT_EQ(m.Pc(), kCode + 16);
    EXPECT_EQ(m.Gpr(10), 1u);
    r = m.Step();
    EXPECT_EQ(r.executed, 1u);
    EXPECT_EQ(m.Gpr(11), 1u);
}

TEST_F(CoreFixture, StepOverNullifiedDelaySlotIsOneInstruction)
{
    // r0 and r1 = 1 differ, so BEQL is not taken and its slot is skipped. The step counts 1
    // instruction, the PC goes to kCode + 8, and r10 stays 0.
    Program(kCode, {op::Beql(0, 1, 3), op::Addiu(10, 0, 1)});
    m.SetGpr(1, 1);
    RunResult r = m.Step();
    EXPECT_EQ(r.executed, 1u);
    EXPECT_EQ(m.Pc(), kCode + 8);
    EXPECT_EQ(m.Gpr(10), 0u);
}

TEST_F(CoreFixture, BudgetNeverEndsBetweenBranchAndDelaySlot)
{
    Program(kCode, {op::kNop, op::Beq(0, 0, 3), op::Addiu(10, 0, 1)});
    // A budget of 2 would end after the branch at kCode + 4, so the run takes its slot too. That
    // makes 3 instructions, with the PC at that branch's target, kCode + 4 + 4 + 12 = kCode + 20.
    RunResult r = m.Run(2);
    EXPECT_EQ(r.executed, 3u);
    EXPECT_EQ(m.Pc(), kCode + 20);
}

// A jump in a jump's delay slot has the first jump's target as its own
// slot. A step there ends after the two with the PC back at the second
// jump; the run from there takes the path of a run that never stopped.
TEST_F(CoreFixture, StepInAChainOfJumpsResumesOnItsPath)
{
    Program(kCode, {op::J(kCode + 0x20), op::J(kCode + 0x40), op::Addiu(11, 0, 1)});
    Program(kCode + 0x20, {op::Addiu(10, 0, 1), op::Addiu(11, 0, 1)});
    Program(kCode + 0x40, {op::kBreak});
    RunResult r = m.Step();
    EXPECT_EQ(r.executed, 2u);
    EXPECT_EQ(m.Pc(), kCode + 4);
    r = m.Run(100, vr4120::RunStart::kResume);
    EXPECT_EQ(r.stopPc, kCode + 0x40);
    EXPECT_EQ(m.Gpr(10), 1u) << "the second jump's slot ran";
    EXPECT_EQ(m.Gpr(11), 0u) << "and nothing beside the path";
}

TEST_F(CoreFixture, ExceptionInDelaySlotPointsEpcAtBranch)
{
    // r4 points one byte past kData, so the LW in the delay slot faults.
    m.SetGpr(4, kData + 1);
    const uint64_t handler = K0(0x180);
    Program(handler, {op::kEret});   // returns to the branch, which runs again
    Program(kCode, {op::Beq(0, 0, 3), op::Lw(2, 0, 4), op::kNop, op::kNop, op::kBreak});
    RunResult r = m.Run(3);   // branch, faulting delay slot, ERET
    // EPC holds the branch rather than the faulting load, and BD in Cause records that the fault
    // was in a delay slot. The ExcCode field sits in Cause bits 2 to 6.
    EXPECT_EQ(m.ReadCp0(vr4120::kCp0Epc), kCode);
    EXPECT_NE(m.ReadCp0(vr4120::kCp0Cause) & vr4120::kCauseBD, 0u);
    EXPECT_EQ((m.ReadCp0(vr4120::kCp0Cause) >> 2) & 31, 4u);
    EXPECT_EQ(m.Pc(), kCode);
    EXPECT_EQ(r.executed, 3u);
    // With r4 pointing at kData, the rerun branch's slot load succeeds and the run reaches the
    // break at the target kCode + 16.
    m.SetGpr(4, kData);
    r = m.Run(100);
    EXPECT_EQ(r.stopPc, kCode + 16);
}

}   // namespace
}   // namespace core_test
