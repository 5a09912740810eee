// The code windows brought forward and resized with the sample stopped in
// Proc1: a window restored from the window bar takes the keys and shows
// its marks, and the second code window carries the title of what it
// shows. Each test runs in a child process of its own, since which code
// window is current, and what it last showed, is the one frame's state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include "engine/breakpoints.h"
#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/command_ids.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/sjis_text.h"
#include "shell_test_main.h"

namespace {

void Settle()
{
    for (int i = 0; i < 10; ++i)
        RunTick();
}

void StopInProc1()
{
    TestFrame();
    ToolchainKind = 4;
    ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
    TypeText(CommandWindow, "G Proc1\r");
    Settle();
}

TCODEWindow& Code(uint16_t kind) { return *static_cast<TCODEWindow*>(DebugWindowTable[kind]); }

// Whether the window's row is painted with a bar: its last cell, past any
// text, is not the window's background.
bool RowHasBar(TCODEWindow& window, int windowRow)
{
    QImage surface = window.Surface();
    QPoint point(surface.width() - 2, windowRow * window.CellHeight() + window.CellHeight() / 2);
    return surface.pixel(point) != QColor(Qt::white).rgb();
}

// A click in the line-number field of a text-screen row of the pane.
void ClickLineNumber(TCODEWindow& window, int screenRow)
{
    QPoint point(window.CellWidth() + 1, (screenRow - 1) * window.CellHeight() + 1);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, point, window.mapToGlobal(point), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    }
    Settle();
}

// Minimised with its own window-bar button and restored with it again.
void RestoreFromTheWindowBarBody()
{
    TCODEWindow& code = Code(KindCode);
    // The keyboard is the frame's, as on the desktop.
    MainFrameWindow->activateWindow();
    PumpEvents();
    ASSERT_TRUE(MainFrameWindow->isActiveWindow());
    ActivateWindowKind(KindCode);
    PumpEvents();
    ASSERT_TRUE(code.IsActive());
    ActivateWindowKind(KindCode);
    PumpEvents();
    ASSERT_TRUE(code.IsIconic());
    ActivateWindowKind(KindCode);
    Settle();
    ASSERT_FALSE(code.IsIconic());
    ASSERT_TRUE(code.IsActive());
    EXPECT_EQ(QApplication::focusWidget(), &code);
    EXPECT_EQ(CurrentCodeWindow, &code);
    ASSERT_NE(CodePane.markerRow, 0);
    EXPECT_TRUE(RowHasBar(code, CodePane.markerRow - 1)) << "the PC line has no bar";
}

TEST(CodeWindowActivationDeathTest, RestoredFromTheWindowBarTakesTheKeysAndShowsThePcBar)
{
    ExpectPassesInAChild(StopInProc1, RestoreFromTheWindowBarBody);
}

// The second code window takes the pane for its new size and goes on
// showing the file, under the file's name.
void SecondWindowTitleBody()
{
    TCODEWindow& second = Code(KindCode1);
    QRect place = second.WindowRect();
    second.MoveWindow(place.adjusted(0, 0, -40, -30));
    Settle();
    EXPECT_NE(CurrentCodeWindow, &second);
    EXPECT_EQ(SjisToQString(CodePaneTitle), QString("DRY.C"));
    EXPECT_EQ(second.SubWindow()->windowTitle(), QString("DRY.C-1"));
    EXPECT_EQ(Code(KindCode).SubWindow()->windowTitle(), QString("DRY.C"));
}

TEST(CodeWindowActivationDeathTest, SecondCodeWindowIsTitledWithTheFileItShows)
{
    ExpectPassesInAChild(StopInProc1, SecondWindowTitleBody);
}

// The second code window brought forward from the window bar for the first
// time shows the pane, not the snapshot it was painted from before: a click
// on a line number and a step are seen in it.
void SecondWindowFromTheWindowBarBody()
{
    TCODEWindow& second = Code(KindCode1);
    MainFrameWindow->activateWindow();
    PumpEvents();
    TestFrame().ProcessCommand(kCmActivateCode1);
    Settle();
    ASSERT_EQ(CurrentCodeWindow, &second);
    const int pcRow = CodePane.markerRow;
    ASSERT_NE(pcRow, 0);
    EXPECT_TRUE(RowHasBar(second, pcRow - 1)) << "the window shows its old snapshot";
    GuiTickCount += 20;   // long after the activation
    second.SelectionState = kSelectNone;
    ClickLineNumber(second, pcRow + 4);
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    SendKey(&second, Qt::Key_F10, QString(), Qt::NoModifier);
    Settle();
    ASSERT_NE(CodePane.markerRow, pcRow);
    EXPECT_TRUE(RowHasBar(second, CodePane.markerRow - 1)) << "the step is not seen";
    EXPECT_FALSE(RowHasBar(second, pcRow - 1));
}

TEST(CodeWindowActivationDeathTest, SecondCodeWindowFromTheWindowBarShowsClicksAndSteps)
{
    ExpectPassesInAChild(StopInProc1, SecondWindowFromTheWindowBarBody);
}

}   // namespace
