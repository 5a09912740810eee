// The trace history's refusal in the status bar, "the CPU runs, no
// disassembly": shown while dry runs freely with its trace stopped, never
// for the history refresh of a step from a stop.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "engine/handover.h"
#include "platform/system/string_resource.h"
#include "program/symbols.h"
#include "shell/cmdwindow.h"
#include "shell/data_windows.h"
#include "shell/load_program_file.h"
#include "shell/sjis_text.h"
#include "shell/status_bar.h"
#include "shell_test_main.h"
#include "target/run_control.h"

namespace {

constexpr unsigned kStringNoDisassemblyWhileRunning = 731;

void HideHistory()
{
    DebugWindowTable[KindHistory]->Minimize();
    DebugWindowTable[KindHistory]->Hide();
}

bool RunningRefusalShown()
{
    char text[128];
    LoadStringResource(kStringNoDisassemblyWhileRunning, text, sizeof text);
    return MainStatusBar->MessageText() == SjisToQString(text);
}

// Ticks until the target stops and the engine waits for a key, at most 5 s;
// true when the refusal was shown meanwhile.
bool TicksShowTheRefusal(bool untilStopped)
{
    bool shown = false;
    QElapsedTimer timer;
    timer.start();
    for (int tick = 0; timer.elapsed() < 5000; ++tick) {
        RunTick();
        shown = shown || RunningRefusalShown();
        if (tick > 10 && (!untilStopped || ((RunState & kRunRunning) == 0 && EngineWaitState == WaitStateKey)))
            break;
    }
    return shown;
}

// dry stopped at Proc1 after a plain G, which recorded a trace; the history
// window minimised and hidden, as the start leaves it.
class HistoryStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
        HideHistory();
        TypeText(CommandWindow, "BP Proc1\r");
        TypeText(CommandWindow, "G\r");
        TicksShowTheRefusal(true);
        uint32_t proc1 = 0;
        ASSERT_TRUE(GetSymbolAddress("Proc1", &proc1));
        ASSERT_EQ(GetTargetPc(), proc1);
    }
    void TearDown() override
    {
        TypeText(CommandWindow, "\x1b");
        TypeText(CommandWindow, "BC *\r");
        TicksShowTheRefusal(true);
    }

    GccToolchainScope Gcc;
};

TEST_F(HistoryStatusTest, StepsFromTheStopShowNoRunningRefusal)
{
    for (uint16_t run : {kRunStep, kRunTrace}) {
        SCOPED_TRACE(run);
        PostRunCommand(run);
        EXPECT_FALSE(TicksShowTheRefusal(true));
    }
}

TEST_F(HistoryStatusTest, FreeRunWithItsTraceStoppedShowsTheRefusal)
{
    TypeText(CommandWindow, "BC *\r");
    TypeText(CommandWindow, "G\r");
    TypeText(CommandWindow, "TS\r");
    ASSERT_TRUE(RunState & kRunRunning);
    DebugWindowTable[KindHistory]->Restore();
    static_cast<TSubWindow*>(DebugWindowTable[KindHistory])->Update(2);
    EXPECT_TRUE(TicksShowTheRefusal(false));
    HideHistory();
}

}   // namespace
