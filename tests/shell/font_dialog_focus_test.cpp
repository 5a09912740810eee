// The keyboard after the display-font dialog: the window whose font changed
// keeps it, whichever window stood just behind it (here the memo, whose
// editor takes the keyboard whenever it is activated).
#include <gtest/gtest.h>

#include <QApplication>

#include "shell/cmdwindow.h"
#include "shell/command_ids.h"
#include "shell/frame.h"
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

}   // namespace
