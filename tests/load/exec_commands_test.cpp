// G, T and P on a program the cross compiler built: break addresses (one in
// a delay slot), the return of a leaf and of each level of a recursion,
// steps into and over calls (a recursive one too), steps by source line
// with the first one running to main, Esc during a long run, and the report
// of each stop.
#include <gtest/gtest.h>

#include "engine/breakpoints.h"
#include "hang_guard.h"
#include "load/exec_fixture.h"
#include "program/load_command.h"
#include "program/mips_encoding.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
#include "target/memory_layer.h"

namespace {

class ExecCommandsTest : public ExecSession {
protected:
    // The program's source is found, as a user's would be: the load shows
    // it and the line steps go by its lines.
    void SetUp() override
    {
        ExecSession::SetUp();
        SearchTestProgramSources();
        Load(TestProgram("exec"));
    }

    // The first instruction of the form in the function (read while the
    // target is stopped).
    static uint32_t FirstOf(const char* function, uint32_t mask, uint32_t match)
    {
        for (uint32_t a = Symbol(function); a < Symbol(function) + 0x100; a += 4)
            if ((ReadTargetWord(a) & mask) == match)
                return a;
        ADD_FAILURE() << function << " has no " << std::hex << match;
        return 0;
    }
    // The first JAL from the caller to the callee.
    static uint32_t CallOf(const char* caller, const char* callee)
    {
        return FirstOf(caller, 0xFFFFFFFF, mips::Jal(Symbol(callee)));
    }
    static uint32_t ProgramEnd() { return Symbol("_start") + 0x18; }   // its BREAK
};

TEST_F(ExecCommandsTest, GoToABreakAddressStopsThereReportsAndLeavesNoBreakBehind)
{
    ToDisassembly();
    std::string out = Run("G " + Hex(Symbol("leaf")));
    EXPECT_EQ(Pc(), Symbol("leaf"));
    EXPECT_NE(out.find("PC:" + Hex(Symbol("leaf"))), std::string::npos) << out;
    // The unwinder names the function with its arguments (the name in the
    // highlight's colour codes).
    const std::size_t call = out.find("(x=0)");
    ASSERT_NE(call, std::string::npos) << out;
    EXPECT_NE(out.rfind("leaf", call), std::string::npos) << out;
    EXPECT_EQ(out.find("03E00008"), std::string::npos) << "no disassembly when the unwinder names the function";
    ASSERT_NE(PcMarkedRow(), 0);
    EXPECT_EQ(CodePane.rowValue[PcMarkedRow()], Symbol("leaf"));
    // A break left at leaf would stop the next call of leaf first. With the
    // assembler's information the stop shows the label and the instruction.
    ToolchainKind = 16;
    out = Run("G " + Hex(Symbol("spin")));
    ToolchainKind = 4;
    EXPECT_EQ(Pc(), Symbol("spin"));
    EXPECT_NE(out.find("\nspin:\n\t" + Hex(Symbol("spin")) + " "), std::string::npos) << out;
}

TEST_F(ExecCommandsTest, BreakInADelaySlotStopsAtItsBranch)
{
    ToDisassembly();
    const uint32_t call = CallOf("main", "leaf");
    Run("G " + Hex(call + 4));
    EXPECT_EQ(Pc(), call) << "the branch runs again with its delay slot";
    Run("T");
    EXPECT_EQ(Pc(), Symbol("leaf"));
    Run("G " + Hex(Symbol("spin")));
    EXPECT_EQ(Pc(), Symbol("spin"));
}

TEST_F(ExecCommandsTest, GoUntilReturnLeavesALeafForItsCaller)
{
    ToDisassembly();
    Run("G " + Hex(Symbol("leaf")));
    const uint32_t back = Reg(kRegisterRa);
    Run("G @");
    EXPECT_EQ(Pc(), back);
    EXPECT_EQ(Pc(), CallOf("main", "leaf") + 8);
}

TEST_F(ExecCommandsTest, GoUntilReturnInTheSourceDisplayStopsAtTheCallersNextLine)
{
    Run("G " + Hex(Symbol("leaf")));
    Run("G @");
    EXPECT_GT(Pc(), CallOf("main", "leaf"));
    EXPECT_LT(Pc(), Symbol("main") + 0x100);
    EXPECT_NE(LineStartingAt(Pc()), 0u);
}

TEST_F(ExecCommandsTest, GoUntilReturnClimbsOutOfARecursionOneLevelAtATime)
{
    ToDisassembly();
    const uint32_t inFact = CallOf("fact", "fact") + 8, inMain = CallOf("main", "fact") + 8;
    for (int level = 4; level >= 1; --level) {
        Run("G " + Hex(Symbol("fact")));
        ASSERT_EQ(Reg(kRegisterA0), static_cast<uint32_t>(level));
    }
    for (uint32_t result : {1u, 2u, 6u}) {
        Run("G @");
        EXPECT_EQ(Pc(), inFact);
        EXPECT_EQ(Reg(kRegisterV0), result);
    }
    Run("G @");
    EXPECT_EQ(Pc(), inMain);
    EXPECT_EQ(Reg(kRegisterV0), 24u);
}

TEST_F(ExecCommandsTest, GoUntilReturnFromALevelThatRecursesOnStopsInItsCaller)
{
    ToDisassembly();
    Run("G " + Hex(Symbol("fact")));
    Run("G " + Hex(Symbol("fact")));
    ASSERT_EQ(Reg(kRegisterA0), 3u);
    const uint32_t callersSp = Reg(kRegisterSp);   // at the entry, before the frame
    Run("G @");
    EXPECT_EQ(Pc(), CallOf("fact", "fact") + 8);
    EXPECT_EQ(Reg(kRegisterSp), callersSp);
    EXPECT_EQ(Reg(kRegisterV0), 6u) << "fact(3), not the return of an inner call";
}

struct InstructionStepCase {
    const char* command;
    uint32_t mask, match;   // the call's form
    const char* into;       // where the step ends: the callee, or null for after the call
    bool branchAndLink;     // the call rewritten as bal to the same callee first
};
constexpr uint32_t kJal = mips::Jal(0x80000030);                // jal leaf
constexpr uint32_t kJalr = mips::Jalr(31, 0);                   // jalr through any register
constexpr uint32_t kWord = 0xFFFFFFFF, kAnyRs = ~(31u << 21);   // masks: the whole word, all but rs

class InstructionStepTest : public ExecCommandsTest, public ::testing::WithParamInterface<InstructionStepCase> { };

TEST_P(InstructionStepTest, GoesIntoOrOverTheCall)
{
    ToDisassembly();
    ASSERT_EQ(Symbol("leaf"), 0x80000030u) << "the program's layout changed";
    const uint32_t call = FirstOf("main", GetParam().mask, GetParam().match);
    if (GetParam().branchAndLink) {
        ASSERT_EQ(WriteTargetWord(call, mips::RegimmBranch(mips::kBgezal, 0, call, Symbol("leaf"))), 0);
    }
    Run("G " + Hex(call));
    Run(GetParam().command);
    EXPECT_EQ(Pc(), GetParam().into ? Symbol(GetParam().into) : call + 8);
    ASSERT_NE(PcMarkedRow(), 0);
    EXPECT_EQ(CodePane.rowValue[PcMarkedRow()], Pc());
}

INSTANTIATE_TEST_SUITE_P(Steps, InstructionStepTest,
                         ::testing::Values(InstructionStepCase{"T", kWord, kJal, "leaf", false},
                                           InstructionStepCase{"P", kWord, kJal, nullptr, false},
                                           InstructionStepCase{"T", kAnyRs, kJalr, "leaf", false},
                                           InstructionStepCase{"P", kAnyRs, kJalr, nullptr, false},
                                           InstructionStepCase{"T", kWord, kJal, "leaf", true},
                                           InstructionStepCase{"P", kWord, kJal, nullptr, true}));

// P over the recursive call, by instruction and by source line (the call
// starts its line). fact's closing line is no statement at -O1: the line
// step goes on, as gdb's next does, to the line of main after the call.
class StepOverRecursionTest : public ExecCommandsTest, public ::testing::WithParamInterface<bool> { };

TEST_P(StepOverRecursionTest, StopsOnlyBackAtTheCallersLevel)
{
    const bool bySource = GetParam();
    if (!bySource)
        ToDisassembly();
    const uint32_t call = CallOf("fact", "fact");
    ASSERT_NE(LineStartingAt(call), 0u) << "the program's layout changed";
    Run("G " + Hex(call));
    ASSERT_EQ(Reg(kRegisterA0), 4u);
    const uint32_t sp = Reg(kRegisterSp);
    Run("P");
    if (bySource) {
        const uint32_t callInMain = CallOf("main", "fact");
        EXPECT_GT(Pc(), callInMain);
        EXPECT_LT(Pc(), Symbol("main") + 0x100);
        EXPECT_GT(Reg(kRegisterSp), sp) << "fact's frame is left";
        EXPECT_NE(LineStartingAt(Pc()), 0u);
        EXPECT_NE(LineStartingAt(Pc()), LineStartingAt(callInMain));
    } else {
        EXPECT_EQ(Reg(kRegisterSp), sp);
        EXPECT_EQ(Pc(), call + 8);
        EXPECT_EQ(Reg(kRegisterV0), 6u) << "fact(3), not the return of an inner call";
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, StepOverRecursionTest, ::testing::Values(false, true));

// T and P by source line from a line that calls fact: into its first line,
// or over it to main's next line.
class LineStepTest : public ExecCommandsTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(LineStepTest, GoesIntoOrOverTheCallOfTheLine)
{
    ASSERT_EQ(CodeDisplayMode, kDisplaySource);
    const uint32_t call = CallOf("main", "fact");
    Run("G " + Hex(call));
    const uint32_t sp = Reg(kRegisterSp);
    Run(GetParam());
    if (GetParam()[0] == 'T') {
        EXPECT_EQ(Pc(), Symbol("fact"));
    } else {
        EXPECT_GT(Pc(), call);
        EXPECT_LT(Pc(), Symbol("main") + 0x100);
        EXPECT_EQ(Reg(kRegisterSp), sp);
    }
    EXPECT_NE(LineStartingAt(Pc()), 0u);
    ASSERT_NE(PcMarkedRow(), 0);
    EXPECT_EQ(CodePane.rowValue[PcMarkedRow()], LineStartingAt(Pc()));
}

INSTANTIATE_TEST_SUITE_P(Commands, LineStepTest, ::testing::Values("T", "P"));

TEST_F(ExecCommandsTest, TraceCountStepsAsManyInstructions)
{
    ToDisassembly();
    Run("T 3");
    EXPECT_EQ(Pc(), Symbol("_start") + 12);
    Run("G =" + Hex(Symbol("_start")) + "," + Hex(Symbol("_start") + 4));
    ASSERT_EQ(Pc(), Symbol("_start") + 4);
    for (int i = 0; i < 3; ++i)
        Run("T");
    EXPECT_EQ(Pc(), Symbol("_start") + 16);
}

TEST_F(ExecCommandsTest, FirstLineStepRunsToMainThenStepsByLine)
{
    ASSERT_EQ(CodeDisplayMode, kDisplaySource);
    Run("T");
    EXPECT_EQ(Pc(), Symbol("main"));
    ASSERT_NE(PcMarkedRow(), 0);
    EXPECT_EQ(CodePane.rowValue[PcMarkedRow()], LineStartingAt(Symbol("main")));
    uint32_t lastLine = LineStartingAt(Pc());
    for (int i = 0; i < 3; ++i) {
        Run("P");
        EXPECT_NE(LineStartingAt(Pc()), 0u);
        EXPECT_NE(LineStartingAt(Pc()), lastLine);
        EXPECT_LT(Pc(), Symbol("main") + 0x100) << "P stays in main";
        lastLine = LineStartingAt(Pc());
    }
}

TEST_F(ExecCommandsTest, OnlyTheFirstLineStepAfterALoadRunsToMain)
{
    Run("T");
    EXPECT_EQ(MainSymbolIndex, kMainSymbolUsed);
    Load(TestProgram("exec"));
    Run("G " + Hex(Symbol("leaf")));
    // main does not come again: a line step that ran to it would not end.
    ASSERT_EQ(MainSymbolIndex, 0u) << "the go was the first start";
    Run("T");
    EXPECT_NE(LineStartingAt(Pc()), 0u);
    EXPECT_LT(Pc(), Symbol("main") + 0x100);
}

// The first go after a load, a line step to main and a breakpoint runs to
// the breakpoint every time, the start never taken for the stop before it.
TEST_F(ExecCommandsTest, FirstGoAfterLoadStepAndBreakpointRunsToTheBreakpoint)
{
    for (int round = 0; round < 30; ++round) {
        Load(Dry());
        Run("T");
        ASSERT_EQ(Pc(), Symbol("main")) << round;
        Run("BP .DRY.C:102,100");   // long enough for the run thread to take over
        ASSERT_EQ(SoftwareBreakpointTable.count, 1) << round;
        Run("G");
        EXPECT_EQ(Pc(), SoftwareBreakpointTable.entries[0].address) << round;
        EXPECT_EQ(SoftwareBreakpointTable.entries[0].pass, 1) << round;
        Run("BC *");
    }
}

TEST_F(ExecCommandsTest, RunKeysListNoRegisters)
{
    ToDisassembly();
    const uint8_t* mark = ScrollBackRing.end;
    ui_.SendKeyCode(0x69);   // F8: trace
    EXPECT_EQ(Pc(), Symbol("_start") + 4);
    EXPECT_EQ(TextSince(mark).find("PC:"), std::string::npos) << TextSince(mark);
    ASSERT_NE(PcMarkedRow(), 0);
    EXPECT_EQ(CodePane.rowValue[PcMarkedRow()], Pc());
}

TEST_F(ExecCommandsTest, LineStepCountMatchesSingleSteps)
{
    Run("T 5");
    const uint32_t afterFive = Pc();
    Load(TestProgram("exec"));
    for (int i = 0; i < 5; ++i)
        Run("T");
    EXPECT_EQ(Pc(), afterFive);
    EXPECT_NE(LineStartingAt(Pc()), 0u);
}

TEST_F(ExecCommandsTest, EscStopsALongGo)
{
    ui_.TypeLine("G " + Hex(Symbol("spin")));
    ui_.TypeLine("G");
    ASSERT_TRUE(RunState & kRunRunning) << "spin runs without end";
    UiDouble::AdvanceTime(1000);
    ui_.TypeChar(0x1B);
    EXPECT_EQ(RunState, 0u);
    EXPECT_TRUE(ui_.IsWaitingForKey());
    EXPECT_GE(Pc(), Symbol("spin"));
    EXPECT_LT(Pc(), Symbol("main"));
    char cause[kEmuTextSize];
    ZxeBinding::GetErrorString(170, cause, sizeof cause);
    ASSERT_FALSE(ui_.StatusTexts().empty());
    EXPECT_EQ(ui_.StatusTexts().back(), cause) << "the forced break's text";
}

// A key waiting when the poll's time slice comes round stops an instruction
// stream after the step it comes in, however many steps were asked for.
TEST_F(ExecCommandsTest, EscStopsALongInstructionStream)
{
    ToDisassembly();
    int resumes = 0;
    ui_.beforeResume = [&resumes] {
        if (++resumes == 40) {
            EngineInputMailbox.character = 0x1B;
            UiDouble::AdvanceTime(1000);   // the poll's slice is over
        }
    };
    Run("T 20000");
    ui_.beforeResume = nullptr;
    EXPECT_TRUE(ui_.IsWaitingForKey());
    EXPECT_GT(resumes, 40);
    EXPECT_LT(resumes, 200) << "the stream ran on after the key";
    EXPECT_EQ(EngineInputMailbox.character, 0) << "the poll took the key";
}

// Two jumps, each in the other's delay slot, keep a delay slot pending for
// ever: T 1 still comes back after its step, and Esc stops a G.
TEST_F(ExecCommandsTest, JumpsInEachOthersDelaySlotStepAndStopOnEsc)
{
    const HangGuard guard(std::chrono::seconds(60));
    ToDisassembly();
    Run("ED 80100000,08040000,08040000");
    Run("_PC=80100000");
    Run("T 1");
    EXPECT_TRUE(ui_.IsWaitingForKey());
    EXPECT_EQ(Pc(), 0x80100004u) << "back at the jump in the slot";
    ui_.TypeLine("G");
    ASSERT_TRUE(RunState & kRunRunning);
    UiDouble::AdvanceTime(1000);
    ui_.TypeChar(0x1B);
    EXPECT_EQ(RunState, 0u);
    EXPECT_TRUE(ui_.IsWaitingForKey());
    EXPECT_TRUE(Pc() == 0x80100000u || Pc() == 0x80100004u) << Hex(Pc());
}

TEST_F(ExecCommandsTest, BadArgumentsAreRefused)
{
    const uint32_t pc = Pc();
    EXPECT_NE(Run("G " + Hex(Symbol("leaf")) + " 1").find(Message(kMessageBadFormat)), std::string::npos);
    EXPECT_NE(Run("T x").find(Message(kMessageBadData)), std::string::npos);
    EXPECT_NE(Run("P 1,2").find(Message(kMessageBadData)), std::string::npos);
    EXPECT_EQ(Pc(), pc) << "nothing ran";
}

TEST_F(ExecCommandsTest, GoUntilReturnNeedsAToolchainThatCanBeUnwound)
{
    ToolchainKind = 16;   // the assembler's debug information
    const uint32_t pc = Pc();
    Run("G @");
    EXPECT_EQ(Pc(), pc);
    EXPECT_EQ(EngineMessageWord, StatusMessageWord(kStatusNoBreak));
    ToolchainKind = 4;
}

// Without a system-call entry (the sample has none) a plain G runs free:
// the prompt comes back at once, and the key wait that sees the stop
// reports it.
class FreeGoTest : public ExecSession { };

TEST_F(FreeGoTest, ReturnsToThePromptAndRefusesRunCommandsUntilTheStopIsSeen)
{
    Load(Dry());
    ToDisassembly();
    ui_.TypeLine("G");
    ASSERT_TRUE(RunState & kRunRunning);
    EXPECT_TRUE(ui_.IsWaitingForKey());
    for (const char* command : {"G", "T", "P"})
        EXPECT_NE(Run(command).find(Message(kMessageTargetRunning)), std::string::npos) << command;
    ui_.TypeChar(0x1B);
    ui_.TypeChar('\r');   // the key wait after Esc sees the stop
    EXPECT_EQ(RunState, 0u);
    ASSERT_NE(PcMarkedRow(), 0);
    EXPECT_EQ(CodePane.rowValue[PcMarkedRow()], Pc());
    EXPECT_NE(UiDouble::CommandAreaText().find("PC:" + Hex(Pc())), std::string::npos) << "the stop's report";
}

}   // namespace
