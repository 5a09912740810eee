// A target program that uses the system calls as its console, run with F5
// from the code window of the frame: it runs on whatever window is chosen
// meanwhile, and the keys typed in the command window are its input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/handover.h"
#include "engine/textscreen.h"
#include "load/programs/console_calls.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/command_ids.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/vdwindow.h"
#include "shell_test_main.h"
#include "target/run_control.h"

namespace {

bool ScreenShows(const char* text)
{
    for (int row = 0; row < TextScreen.rows; ++row)
        if (ScreenRowText(row).find(text) != std::string::npos)
            return true;
    return false;
}

bool TargetRuns() { return (RunState & kRunRunning) != 0; }

class TargetConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        ASSERT_TRUE(LoadProgramFile(LoadTestProgram("program-console.elf").c_str(), false));
        Code = static_cast<TCODEWindow*>(DebugWindowTable[KindCode]);
        Code->BringToTop();
        Code->setFocus();
        PumpEvents();
        SendKey(Code, Qt::Key_F5, QString(), Qt::NoModifier);
        ASSERT_TRUE(TickUntil(5000, [] { return ScreenShows("console: press a key"); }));
    }
    void TearDown() override
    {
        // A program still waiting for its key is stopped.
        for (int i = 0; i < 100 && TargetRuns(); ++i) {
            SendKey(CommandWindow, Qt::Key_Escape, QString(QChar(0x1B)), Qt::NoModifier);
            RunTick();
        }
        for (const char* file : {CONSOLE_FILE, LONGEST_FILE})
            std::filesystem::remove(file);
    }

    TCODEWindow* Code = nullptr;
};

// The windows the user reaches for while the program waits for its key: the
// command window by a click, then the register window and the command window
// again by their window-bar buttons.
TEST_F(TargetConsoleTest, ProgramRunsOnWhileOtherWindowsAreChosen)
{
    CommandWindow->BringToTop();
    CommandWindow->setFocus();
    PumpEvents();
    EXPECT_FALSE(TickUntil(1000, [] { return !TargetRuns(); }));
    for (int button : {kCmActivateWatch + int{KindRegister}, int{kCmActivateCommand}}) {
        SCOPED_TRACE(button);
        TestFrame().ProcessCommand(button);
        PumpEvents();
        EXPECT_FALSE(TickUntil(1000, [] { return !TargetRuns(); }));
    }
    EXPECT_EQ(ActiveWindowKind, KindCommand);
}

TEST_F(TargetConsoleTest, KeyTypedInTheCommandWindowReachesTheProgram)
{
    CommandWindow->BringToTop();
    CommandWindow->setFocus();
    PumpEvents();
    TypeText(CommandWindow, "z");
    ASSERT_TRUE(TickUntil(5000, [] { return !TargetRuns(); }));
    EXPECT_TRUE(ScreenShows("k=z"));
    EXPECT_TRUE(ScreenShows("console: done"));
}

// The row after the program's last line of this run (the lowest), or ""
// when the screen lacks it.
std::string RowAfterTheProgramsLines()
{
    for (int row = TextScreen.rows - 2; row >= 0; --row)
        if (ScreenRowText(row) == "console: done")
            return ScreenRowText(row + 1);
    return "";
}

// What the program printed stays in the command area: the next command line
// starts below it after a prompt of its own, and the area drawn again from
// its scroll-back (the window maximised and restored) shows it there too.
TEST_F(TargetConsoleTest, ProgramsLinesStayAboveTheNextCommandLine)
{
    CommandWindow->BringToTop();
    CommandWindow->setFocus();
    PumpEvents();
    TypeText(CommandWindow, "z");
    ASSERT_TRUE(TickUntil(5000, [] { return !TargetRuns() && EngineWaitState == WaitStateKey; }));
    TypeText(CommandWindow, "H 1\r");
    EXPECT_EQ(RowAfterTheProgramsLines(), ">H 1");
    for (bool maximised : {true, false}) {
        maximised ? CommandWindow->Maximize() : CommandWindow->Restore();
        for (int tick = 0; tick < 8; ++tick)
            RunTick();
    }
    EXPECT_EQ(RowAfterTheProgramsLines(), ">H 1");
}

}   // namespace
