// A run's stop is shown and the prompt comes back as soon as the target
// stopped and the interface took the stop's message, not at the engine
// tick: with the tick held, the window system's own events bring them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <optional>

#include "engine/breakpoints.h"
#include "engine/handover.h"
#include "shell/cmdwindow.h"
#include "shell/load_program_file.h"
#include "shell/sjis_text.h"
#include "shell/status_bar.h"
#include "shell_test_main.h"
#include "target/emulator_calls.h"
#include "target/registers.h"
#include "target/run_control.h"

namespace {

constexpr int kWaitMilliseconds = 5000;

bool AtPrompt() { return EngineWaitState == WaitStateKey && !(RunState & kRunRunning); }

// The events as they come, no tick among them, until the condition holds;
// whether it held within the wait.
template <class Condition> bool EventsUntil(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > kWaitMilliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// dry loaded with a breakpoint on the first line of the Dhrystone loop and
// a macro of three G,/W; the tick held while a test runs.
class RunResumptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        SettleEngine();
        ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
        held_.emplace();
        CommandWindow->BringToTop();
        TypeText(CommandWindow, "BC *\r");
        TypeText(CommandWindow, "BP .DRY.C:102\r");
        TypeText(CommandWindow, "{GOTHREE\rG,/W\rG,/W\rG,/W\r}\r");
        ASSERT_TRUE(EventsUntil(AtPrompt));
    }
    void TearDown() override
    {
        TypeText(CommandWindow, "\x1b");
        held_.reset();
        TypeText(CommandWindow, "BC *\r");
        SettleEngine();
    }

    GccToolchainScope Gcc;
    std::optional<EngineTimerHold> held_;
};

TEST_F(RunResumptionTest, StopAtABreakpointIsShownWithoutTheTick)
{
    struct Case {
        const char* name;
        int key;   // a key to press, or 0 for the line
        const char* line;
    };
    const Case cases[] = {
        {"G", 0, "G\r"},
        {"G,/W", 0, "G,/W\r"},
        {"a macro of three G,/W", 0, "GOTHREE\r"},
        {"F5", Qt::Key_F5, nullptr},
    };
    ASSERT_EQ(SoftwareBreakpointTable.count, 1u);
    const uint32_t line = SoftwareBreakpointTable.entries[0].address;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainStatusBar->SetStatusText("", 0);
        if (c.key)
            SendKey(CommandWindow, c.key, QString(), Qt::NoModifier);
        else
            TypeText(CommandWindow, c.line);
        EXPECT_TRUE(EventsUntil(AtPrompt));
        EXPECT_EQ(GetTargetPc(), line);
        EXPECT_TRUE(MainStatusBar->MessageText().contains("No.= 1")) << MainStatusBar->MessageText().toStdString();
    }
}

// dry runs free, the engine waits for a key, the running notice taken and
// the engine's rounds over: its next look at the keys polls the interface
// first.
void RunFree()
{
    TypeText(CommandWindow, "BC *\r");
    TypeText(CommandWindow, "G\r");
    QElapsedTimer settled;
    settled.start();
    while (settled.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(EngineWaitState, WaitStateKey);
    ASSERT_TRUE(RunState & kRunRunning);
}

TEST_F(RunResumptionTest, EscOnAFreeRunIsShownWithoutTheTick)
{
    RunFree();
    SendKey(CommandWindow, Qt::Key_Escape, "\x1b", Qt::NoModifier);
    EXPECT_TRUE(EventsUntil(AtPrompt));
}

// A stop of the emulator's own (here its break, called past the debugger)
// while the engine waits for a key: the emulator tells the interface, and
// the engine polls and shows the stop.
TEST_F(RunResumptionTest, FreeRunsStopIsTakenWithoutTheTick)
{
    RunFree();
    ASSERT_EQ(ZxeBinding::Break(), 0);
    EXPECT_TRUE(EventsUntil(AtPrompt));
}

}   // namespace
