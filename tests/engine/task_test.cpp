// The engine task: switches, guarded regions and aborts inside and outside
// the task, outside calls on the interface's stack, and the real start-up.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <functional>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"
#include "target/run_control.h"
#include "ui_double.h"

namespace {

// A task body run by the real switch in place of DebuggerTaskMain; when it
// ends the task parks, as the engine does.
std::function<void()> TaskBody;

[[noreturn]] void RunTaskBody()
{
    TaskBody();
    for (;;) {
        EngineWaitState = WaitStateParked;
        YieldToGui();
    }
}

// The arithmetic of the switch test, done without any switch.
// Six values mixed over `rounds` rounds; `between` runs before each round
// (a task switch in the switch test) while the values live in registers.
template <typename Between>
uint64_t Mixed(uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e, uint64_t f, int rounds, Between between)
{
    for (int round = 0; round < rounds; ++round) {
        between();
        a = a * 3 + b;
        b = b * 5 + c;
        c = c * 7 + d;
        d = d * 11 + e;
        e = e * 13 + f;
        f = f * 17 + a;
    }
    return a ^ b ^ c ^ d ^ e ^ f;
}

uint64_t Mixed(uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e, uint64_t f, int rounds)
{
    return Mixed(a, b, c, d, e, f, rounds, [] {});
}

class TaskSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AllocateEngineStack());
        EngineWaitState = 0;
        UiRequestCode = 0;
        PendingErrorCode = 0;
        MainLoopReachedFlag = 1;
        RunState = 0;
    }
    void StartBody(std::function<void()> body)
    {
        TaskBody = std::move(body);
        PrimeEngineTask(RunTaskBody);
    }
};

TEST_F(TaskSwitchTest, ResumeAndYieldAlternateTheTwoSides)
{
    std::vector<int> trace;
    StartBody([&] {
        trace.push_back(1);
        EXPECT_EQ(EngineInTaskFlag, 1u);
        YieldToGui();
        trace.push_back(3);
    });
    ResumeDebuggerTask();
    trace.push_back(2);
    EXPECT_EQ(EngineInTaskFlag, 0u);
    ResumeDebuggerTask();
    EXPECT_EQ(trace, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(EngineWaitState, WaitStateParked);
}

// One third in the rounding mode that runs: it differs between upward and
// toward zero, which tells whether MXCSR came back with the side.
double OneThird()
{
    volatile double one = 1.0, three = 3.0;
    return one / three;
}

// Values live in registers across the switches and the rounding mode are
// each side's own: a switch that lost a preserved register or a control
// word would mix them up.
TEST_F(TaskSwitchTest, EachSideKeepsItsValuesAndRoundingMode)
{
    const int guiMode = std::fegetround();
    uint64_t engineSum = 0;
    bool engineModeKept = true;
    StartBody([&] {
        std::fesetround(FE_UPWARD);
        const double third = OneThird();
        engineSum = Mixed(1, 2, 3, 5, 7, 11, 4, [&] {
            YieldToGui();
            engineModeKept = engineModeKept && std::fegetround() == FE_UPWARD && OneThird() == third;
        });
        std::fesetround(guiMode);
    });
    std::fesetround(FE_TOWARDZERO);
    const double third = OneThird();
    bool guiModeKept = true;
    const uint64_t guiSum = Mixed(2, 3, 5, 7, 11, 13, 5, [&] {
        ResumeDebuggerTask();
        guiModeKept = guiModeKept && std::fegetround() == FE_TOWARDZERO && OneThird() == third;
    });
    std::fesetround(guiMode);
    EXPECT_TRUE(guiModeKept);
    EXPECT_TRUE(engineModeKept);
    EXPECT_EQ(engineSum, Mixed(1, 2, 3, 5, 7, 11, 4));
    EXPECT_EQ(guiSum, Mixed(2, 3, 5, 7, 11, 13, 5));
    EXPECT_EQ(EngineWaitState, WaitStateParked);
}

TEST_F(TaskSwitchTest, YieldOutsideTheTaskReturnsAtOnce)
{
    EngineWaitState = 7;
    YieldToGui();
    EXPECT_EQ(EngineInTaskFlag, 0u);
    EXPECT_EQ(EngineWaitState, 7);
}

TEST_F(TaskSwitchTest, ResumeFromInsideTheTaskDoesNothing)
{
    int rounds = 0;
    StartBody([&] {
        ResumeDebuggerTask();   // would re-enter itself
        ++rounds;
    });
    ResumeDebuggerTask();
    EXPECT_EQ(rounds, 1);
}

TEST_F(TaskSwitchTest, GuardedRegionsNestAsAStack)
{
    bool outerCaught = false;
    GuardedRegion([&] {
        GuardedRegion([] { AbortToMain(); });
        EXPECT_EQ(IsAbortPointSaved(), 1u);   // still inside the outer region
        outerCaught = true;
        AbortToMain();
    });
    EXPECT_TRUE(outerCaught);
    EXPECT_EQ(IsAbortPointSaved(), 0u);
}

TEST_F(TaskSwitchTest, PopWithoutPushRestoresNothing)
{
    PopAbortPoint();
    EXPECT_EQ(IsAbortPointSaved(), 0u);
    PushAbortPoint();
    EXPECT_EQ(IsAbortPointSaved(), 1u);
    PopAbortPoint();
    EXPECT_EQ(IsAbortPointSaved(), 0u);
}

TEST_F(TaskSwitchTest, RegionOpenInTheSuspendedTaskDoesNotGuardTheInterface)
{
    StartBody([] {
        PushAbortPoint();
        YieldToGui();
        PopAbortPoint();
    });
    ResumeDebuggerTask();
    EXPECT_EQ(IsAbortPointSaved(), 0u);
    ResumeDebuggerTask();
}

TEST_F(TaskSwitchTest, AbortInsideTheTaskComesBackToItsRegion)
{
    int after = 0;
    StartBody([&] {
        GuardedRegion([] { AbortToMain(); });
        ++after;
    });
    ResumeDebuggerTask();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(UiRequestCode, 0) << "no box once the prompt loop has run a line";
}

TEST_F(TaskSwitchTest, AbortBeforeTheFirstLineShowsRetmain0)
{
    MainLoopReachedFlag = 0;
    StartBody([] { GuardedRegion([] { AbortToMain(); }); });
    ResumeDebuggerTask();
    EXPECT_EQ(UiRequestCode, 11);
    EXPECT_STREQ(MessageBuffer, "ABORT(RETMAIN0)");
    UiRequestCode = 0;
    ResumeDebuggerTask();
    EXPECT_EQ(EngineWaitState, WaitStateParked);
}

struct AbortStateCase {
    uint32_t runState;
    uint32_t cursorModeAfter;
};

class AbortRecoveryTest : public TaskSwitchTest, public ::testing::WithParamInterface<AbortStateCase> { };

// A stop seen but not yet finished keeps the code cursor and the region.
TEST_P(AbortRecoveryTest, CodeCursorModeAfterAnAbortInTheTask)
{
    RunState = GetParam().runState;
    CodeCursorModeFlag = 1;
    StartBody([] { GuardedRegion([] { AbortToMain(); }); });
    ResumeDebuggerTask();
    EXPECT_EQ(CodeCursorModeFlag, GetParam().cursorModeAfter);
    RunState = 0;
    CodeCursorModeFlag = 0;
}

INSTANTIATE_TEST_SUITE_P(RunStates, AbortRecoveryTest, ::testing::Values(AbortStateCase{0, 0}, AbortStateCase{2, 1}));

TEST_F(TaskSwitchTest, AbortOutsideTheTaskWithoutRegionEndsTheEngine)
{
    EXPECT_DEATH(AbortToMain(), "ABORT\\(RETMAIN1\\)");
}

TEST_F(TaskSwitchTest, ForcedSwitchTurnsAnErrorIntoAStatusMessage)
{
    EngineMessageWord = 0;
    StartBody([] {
        RunForcedStackSwitch(
            [](void*) {
                EXPECT_EQ(EngineInTaskFlag, 0u);
                YieldToGui();   // does nothing here
                ShowError(kMessageCommandError);
                AbortToMain();
            },
            nullptr);
        EXPECT_EQ(EngineInTaskFlag, 1u);
        EXPECT_EQ(ForcedStackSwitchFlag, 0u);
    });
    ResumeDebuggerTask();
    EXPECT_EQ(EngineMessageWord, kMessageCommandError + 1);
    EXPECT_EQ(PendingErrorCode, 0);
}

// Where a call made through SwitchToGuiStack finds its stack.
uintptr_t CallStackAddress;
void RecordStackAddress(void*)
{
    int local = 0;
    CallStackAddress = reinterpret_cast<uintptr_t>(&local);
}

bool OnEngineStack(uintptr_t address, uintptr_t engineLocal)
{
    uintptr_t distance = address > engineLocal ? address - engineLocal : engineLocal - address;
    return distance < EngineStackSize;
}

TEST_F(TaskSwitchTest, OutsideCallsRunOnTheInterfaceStack)
{
    uintptr_t engineLocal = 0;
    StartBody([&] {
        int local = 0;
        engineLocal = reinterpret_cast<uintptr_t>(&local);
        SwitchToGuiStack(RecordStackAddress, nullptr);
    });
    int guiLocal = 0;
    ResumeDebuggerTask();
    EXPECT_FALSE(OnEngineStack(CallStackAddress, engineLocal));
    EXPECT_LT(CallStackAddress, reinterpret_cast<uintptr_t>(&guiLocal));

    SwitchToGuiStack(RecordStackAddress, nullptr);   // outside: called directly
    EXPECT_LT(reinterpret_cast<uintptr_t>(&guiLocal) - CallStackAddress, 4096u);
}

TEST(EngineStackTest, GuardPageBelowTheStackFaults)
{
    ASSERT_TRUE(AllocateEngineStack());
    EXPECT_DEATH(
        {
            TaskBody = [] {
                volatile char* below = EngineStackBottom() - 1;
                *below = 1;
            };
            PrimeEngineTask(RunTaskBody);
            ResumeDebuggerTask();
        },
        "");
}

// ---- The real engine task through the interface double ----

TEST(EngineStartTest, StartsAndWaitsForTheFirstKeyWithAPrompt)
{
    UiDouble ui;
    ui.Start();
    EXPECT_TRUE(ui.IsWaitingForKey());
    EXPECT_EQ(EngineInTaskFlag, 0u);
    EXPECT_EQ(PendingErrorCode, 0);
    EXPECT_EQ(UiDouble::ScreenRow(TextScreen.rows - 1u), ">");
    EXPECT_EQ(ui.CountRequests(11), 0) << "no error box at a clean start";
}

TEST(EngineStartTest, FailingCommandComesBackToOneFreshPrompt)
{
    UiDouble ui;
    ui.Start();
    ui.TypeLine("A, ,");   // a ',' followed only by blanks
    unsigned bottom = TextScreen.rows - 1u;
    EXPECT_TRUE(ui.IsWaitingForKey());
    EXPECT_EQ(MainLoopReachedFlag, 1u);
    EXPECT_EQ(UiDouble::ScreenRow(bottom), ">");
    EXPECT_EQ(UiDouble::ScreenRow(bottom - 2), ">A, ,");
    EXPECT_NE(UiDouble::ScreenRow(bottom - 1), ">") << "the error text, not a second prompt";
    EXPECT_EQ(ui.CountRequests(11), 0) << "no RETMAIN box once a line has run";
}

TEST(EngineStartTest, QuitParksTheEngineAndAsksToCloseTheFrame)
{
    UiDouble ui;
    ui.Start();
    ui.Quit();
    EXPECT_TRUE(ui.IsParked());
    EXPECT_GE(ui.CountRequests(100), 1);
    ui.ClearRequests();
    ui.ResumeOnce();   // every later resume asks again
    EXPECT_EQ(ui.CountRequests(100), 1);
}

}   // namespace
