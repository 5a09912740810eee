// The stop of a run that the user's Esc asked for holds back what would
// start the target again at once (a breakpoint's command, the running
// macro's next line) only until the prompt reads a line of the user's own:
// also when the run was one of a function key, stopped while the line
// editor waited, so that the line typed next runs as typed.
#include <gtest/gtest.h>

#include <string>

#include "engine/breakpoints.h"
#include "load/exec_fixture.h"

namespace {

constexpr uint16_t kKeyF5 = 0x66;   // go
constexpr int kEsc = 0x1B;
// What the breakpoint's command and the macro print: "(int ) 1234 (0x4d2)".
constexpr const char* kCommandOutput = "(0x4d2)";

class UserStopTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        Load(TestProgram("exec"));
        ToDisassembly();
        RunToStop("G " + Hex(Symbol("spin")));
    }

    // A go of the function key in the loop without end, stopped by Esc:
    // the line editor goes on reading the line it read before.
    void EscStopsAKeyRun()
    {
        ui_.SendKeyCode(kKeyF5);
        ASSERT_TRUE(RunState & kRunRunning) << "spin runs without end";
        UiDouble::AdvanceTime(1000);
        ui_.TypeChar(kEsc);
        ASSERT_EQ(RunState & kRunRunning, 0u);
        ASSERT_TRUE(ui_.IsWaitingForKey());
    }
};

TEST_F(UserStopTest, ALaterRunStopsAtABreakpointAndRunsItsCommand)
{
    Run("BP " + Hex(Symbol("leaf")) + ",1,? 1234");
    EscStopsAKeyRun();
    const std::string out = RunToStop("G =" + Hex(Symbol("_start")));
    EXPECT_EQ(Pc(), Symbol("leaf"));
    EXPECT_NE(out.find(kCommandOutput), std::string::npos) << out;
}

TEST_F(UserStopTest, AMacroCalledAfterTheStopRunsItsLines)
{
    for (const char* line : {"{PRINTS", "? 1234", "}"})
        Run(line);
    EscStopsAKeyRun();
    const std::string out = Run("PRINTS");
    EXPECT_NE(out.find(kCommandOutput), std::string::npos) << out;
    Run("KILL PRINTS");
}

}   // namespace
