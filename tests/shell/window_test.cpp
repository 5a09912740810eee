// The first window against the real engine task: the frame starts the
// engine, creates the command and code windows, and characters typed into
// the command window reach the engine and come back painted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QMdiArea>
#include <cstdlib>
#include <string>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/textscreen.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/frame.h"
#include "shell_test_main.h"

namespace {

int CommandWindowRow(int screenRow) { return screenRow - CodeSplitRow; }

// Every cell of a command-window row shows ink exactly where the engine's
// text screen holds a visible character.
void ExpectRowPaintedAsScreen(int row)
{
    std::string text = ScreenRowText(row);
    for (int column = 0; column < 40; ++column) {
        bool visible = column < static_cast<int>(text.size()) && static_cast<unsigned char>(text[column]) > 0x20;
        EXPECT_EQ(CellHasInk(*CommandWindow, column, CommandWindowRow(row)), visible)
            << "row " << row << " column " << column << " of \"" << text << "\"";
    }
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Frame = &TestFrame(); }
    VD_Frame* Frame = nullptr;
};

TEST_F(WindowTest, EngineWaitsForItsFirstKeyBehindTheWindows)
{
    EXPECT_EQ(MainFrameWindow, Frame);
    ASSERT_NE(CommandWindow, nullptr);
    ASSERT_NE(CurrentCodeWindow, nullptr);
    EXPECT_EQ(CurrentCodeWindow->Kind, KindCode);
    EXPECT_EQ(EngineWaitState, WaitStateKey);
    EXPECT_EQ(CurrentCodeWindow->TimerRunning, 1);
    // The engine's first output and its prompt are in the command window.
    bool prompt = false;
    for (int row = CodeSplitRow; row < TextScreen.rows; ++row)
        if (ScreenRowText(row) == ">") {
            prompt = true;
            ExpectRowPaintedAsScreen(row);
        }
    EXPECT_TRUE(prompt);
}

TEST_F(WindowTest, TypedCharactersAreEchoedByTheEngineAndPainted)
{
    TypeText(CommandWindow, "n 12");
    int row = EngineCaretPos.row, column = EngineCaretPos.column;
    ASSERT_GT(row, CodeSplitRow);
    ASSERT_GE(column, 4);
    EXPECT_EQ(ScreenRowText(row).substr(column - 4, 4), "n 12");
    ExpectRowPaintedAsScreen(row);
    EXPECT_EQ(CommandWindow->CaretRect().topLeft(),
              QPoint(column * CommandWindow->CellWidth(), CommandWindowRow(row) * CommandWindow->CellHeight()));
    if (const char* png = std::getenv("VELDRIN_WINDOW_PNG"))
        Frame->grab().save(png);
}

TEST_F(WindowTest, LinesRunOnEnterAndTheScrolledWindowStillShowsTheScreen)
{
    // Enough lines to scroll the command area several times, each scroll
    // mirrored by moving the window's pixels.
    for (int i = 0; i < CommandWindow->Rows + 3; ++i)
        TypeText(CommandWindow, "\r");
    TypeText(CommandWindow, "abc");
    int row = EngineCaretPos.row;
    EXPECT_EQ(row, TextScreen.rows - 1);
    EXPECT_EQ(ScreenRowText(row), ">abc");
    for (int r = CodeSplitRow; r < TextScreen.rows; ++r)
        ExpectRowPaintedAsScreen(r);
    TypeText(CommandWindow, "\x1b");
}

TEST_F(WindowTest, JapaneseTextReachesTheEngineAsShiftJisPairs)
{
    SendKey(CommandWindow, Qt::Key_unknown, QString::fromUtf16(u"ア"), Qt::NoModifier);
    QInputMethodEvent composed;
    composed.setCommitString(QString::fromUtf16(u"イ"));
    QApplication::sendEvent(CommandWindow, &composed);
    int row = EngineCaretPos.row, column = EngineCaretPos.column;
    ASSERT_GE(column, 4);
    EXPECT_EQ(ScreenRowText(row).substr(column - 4, 4), "\x83\x41\x83\x43");   // アイ
    ExpectRowPaintedAsScreen(row);
    TypeText(CommandWindow, "\x1b");
}

}   // namespace

namespace {

// The keyboard follows the engine's input mode: a code window that gets
// activated keeps the keyboard and the engine moves the code cursor; the
// command window brings the command line back.
TEST(WindowKeyboardTest, ActivatedCodeWindowKeepsTheKeyboardAndTheCodeCursorMode)
{
    VD_Frame& frame = TestFrame();
    CurrentCodeWindow->BringToTop();
    PumpEvents();
    RunTick();
    EXPECT_EQ(frame.GetClientWindow()->activeSubWindow(), CurrentCodeWindow->SubWindow());
    EXPECT_EQ(ActiveWindowKind, KindCode);
    EXPECT_EQ(CodeCursorModeFlag, 1u);
    CommandWindow->BringToTop();
    PumpEvents();
    RunTick();
    EXPECT_EQ(ActiveWindowKind, KindCommand);
    EXPECT_EQ(CodeCursorModeFlag, 0u);
}

}   // namespace

namespace {

class CommandAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        CommandWindow->BringToTop();
        PumpEvents();
    }
};

// Paged back, the cursor's row shows older output: no caret over it.
TEST_F(CommandAreaTest, NoCaretOverThePagedBackOutput)
{
    for (int i = 0; i < 2 * CommandWindow->Rows; ++i)
        TypeText(CommandWindow, "n 10\r");
    ASSERT_TRUE(CommandWindow->CaretShown());
    SendKey(CommandWindow, Qt::Key_PageUp, QString(), Qt::NoModifier);
    EXPECT_FALSE(CommandWindow->CaretShown());
    SendKey(CommandWindow, Qt::Key_PageDown, QString(), Qt::NoModifier);
    SendKey(CommandWindow, Qt::Key_PageDown, QString(), Qt::NoModifier);
    EXPECT_TRUE(CommandWindow->CaretShown());
}

// A taller command window shows the output to its last row, the line being
// edited at the bottom, without rows left over from the other pane.
TEST_F(CommandAreaTest, TallerWindowShowsTheOutputDownToItsLastRow)
{
    for (int i = 0; i < 2 * CommandWindow->Rows; ++i)
        TypeText(CommandWindow, "n 10\r");
    QRect rect = CommandWindow->WindowRect();
    CommandWindow->MoveWindow(rect.adjusted(0, -3 * CommandWindow->CellHeight(), 0, 0));
    PumpEvents();
    int last = CodeSplitRow + CommandWindow->Rows - 1;
    EXPECT_EQ(ScreenRowText(last), ">");
    EXPECT_EQ(EngineCaretPos.row, last);
    for (int row = CodeSplitRow; row < last; ++row)
        EXPECT_EQ(ScreenRowText(row), ">n 10") << row;
    CommandWindow->MoveWindow(rect);
    PumpEvents();
}

}   // namespace
