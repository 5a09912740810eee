// The keyboard after the display-font dialog: the window whose font changed
// keeps it, whichever window stood just behind it (here the memo, whose
// editor takes the keyboard whenever it is activated).
#include <gtest/gtest.h>

#include <QApplication>

#include "engine/textscreen.h"
#include "shell/cmdwindow.h"
#include "shell/command_ids.h"
#include "shell/frame.h"
#include "shell/mainwindow.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell/vdwindow.h"
#include "shell/window_layout.h"
#include "shell_test_main.h"

namespace {

// The dialog holds the activation while it is up; the frame gets it back
// only after the dialog has closed.
int ChooseALargerFont(QWidget*, LogFont& font)
{
    static QWidget* dialog = new QWidget;
    dialog->show();
    dialog->activateWindow();
    PumpEvents();
    dialog->hide();
    font.lfHeight -= 2;
    return IDOK;
}

TEST(FontDialogFocusTest, TheCommandWindowKeepsTheKeyboardWithTheMemoBehindIt)
{
    TestFrame();
    MainFrameWindow->activateWindow();
    DebugWindowTable[KindMemo]->BringToTop();
    PumpEvents();
    CommandWindow->BringToTop();
    PumpEvents();
    ASSERT_EQ(WindowLayoutTable[KindMemo].zOrder, 12);
    const LogFont before = LayoutFont(*CommandWindow->Layout);
    FontDialogHook saved = TFontDlg;
    TFontDlg = ChooseALargerFont;
    TestFrame().ProcessCommand(kCmDisplayFont);
    TFontDlg = saved;
    MainFrameWindow->activateWindow();
    PumpEvents();
    EXPECT_EQ(ActiveWindowKind, KindCommand);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(CommandWindow));
    CommandWindow->SetFont(before);
}

// The caret is one cell of the new font at once, at the engine's cursor in
// the new cells, in both kinds of window that show the engine's caret, also
// when no focus change follows the font change to make it again.
TEST(FontDialogFocusTest, TheCaretTakesTheNewCellSizeAtOnce)
{
    TestFrame();
    MainFrameWindow->activateWindow();
    for (uint16_t kind : {KindCode, KindCommand}) {
        SCOPED_TRACE(kind);
        auto* window = static_cast<TMainWindow*>(DebugWindowTable[kind]);
        ActivateWindowKind(kind);
        PumpEvents();
        ASSERT_EQ(FocusedTextWindow, window);
        ASSERT_TRUE(window->CaretShown());
        const LogFont before = LayoutFont(*window->Layout);
        LogFont larger = before;
        larger.lfHeight *= 2;
        window->SetFont(larger);
        const QSize cell(window->CellWidth(), window->CellHeight());
        EXPECT_EQ(window->CaretRect().size(), cell);
        const int windowRow = EngineCaretPos.row - (window->IsCodeWindow() ? 1 : CodeSplitRow);
        EXPECT_EQ(window->CaretRect().topLeft(),
                  QPoint(EngineCaretPos.column * cell.width(), windowRow * cell.height()));
        EXPECT_TRUE(window->CaretShown());
        window->SetFont(before);
    }
}

}   // namespace
