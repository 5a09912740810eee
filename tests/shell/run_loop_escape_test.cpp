// Esc, or the forced break of the Run menu, ends a loop that starts the
// target again and again: a breakpoint whose command is G, and a macro loop
// of G,/W. The stop is shown and the next typed line is taken. Each case
// runs in a child process, since a loop that went on would hold up the
// tests after it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <string>

#include "engine/breakpoints.h"
#include "engine/handover.h"
#include "engine/scrollback_internal.h"
#include "engine/textscreen.h"
#include "shell/cmdwindow.h"
#include "shell/load_program_file.h"
#include "shell/vdwindow.h"
#include "shell_test_main.h"
#include "target/run_control.h"

namespace {

constexpr int kLoopMilliseconds = 600;   // the loop's own turns, before the Esc
constexpr int kStopMilliseconds = 5000;

bool AtPrompt()
{
    return EngineWaitState == WaitStateKey && !(RunState & kRunRunning) && ScreenRowText(TextScreen.cursorRow) == ">";
}

// Engine ticks for the time given.
void TicksFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        RunTick();
}

void LoadDry()
{
    TestFrame();
    SettleEngine();
    LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false);
    CommandWindow->BringToTop();
    TypeText(CommandWindow, "BC *\r");
}

void PressEsc() { SendKey(CommandWindow, Qt::Key_Escape, "\x1b", Qt::NoModifier); }

// The Run menu's forced break, as Ctrl+Alt+C and the tool bar give it.
void ForceBreak() { PostRunCommand(kRunForceBreak); }

// The loop runs a while, then the stop: the engine comes back to the
// prompt and takes the line typed after it.
void StopEndsTheLoop(const char* loop, void (*stop)())
{
    TypeText(CommandWindow, loop);
    TicksFor(kLoopMilliseconds);
    ASSERT_FALSE(AtPrompt()) << "the loop did not run";
    stop();
    EXPECT_TRUE(TickUntil(kStopMilliseconds, AtPrompt)) << "the stop did not end the loop";
    const uint8_t* mark = ScrollBackRing.end;
    TypeText(CommandWindow, "? 7\r");
    TickUntil(kStopMilliseconds, AtPrompt);
    EXPECT_NE(ScrollBackTextSince(mark).find("(int ) 7 (0x7)"), std::string::npos) << ScrollBackTextSince(mark);
}

void BreakpointCommandGo()
{
    TypeText(CommandWindow, "BP Proc1,1,G\r");
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    for (void (*stop)() : {PressEsc, ForceBreak}) {
        StopEndsTheLoop("G\r", stop);
        EXPECT_EQ(SoftwareBreakpointTable.count, 1) << "the breakpoint stays";
    }
}

// Each pass goes to a branch to itself and waits there: an Esc that only
// stopped one pass would leave the loop going on with the next.
void MacroLoopOnGo()
{
    TypeText(CommandWindow, "ED 80100000,1000FFFF,0\r");
    StopEndsTheLoop("WHILE{1\rG =80100000,/W\r}\r", PressEsc);
}

TEST(RunLoopEscapeDeathTest, EscOrAForcedBreakEndsABreakpointCommandThatRunsTheTarget)
{
    ExpectPassesInAChild(LoadDry, BreakpointCommandGo);
}

TEST(RunLoopEscapeDeathTest, EscEndsAMacroLoopOnGo) { ExpectPassesInAChild(LoadDry, MacroLoopOnGo); }

}   // namespace
