// Esc after a menu of the frame's bar closed with Esc: the bar gives the
// keyboard back and that Esc is any Esc, here the one that stops a free run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "engine/handover.h"
#include "shell/cmdwindow.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/sjis_text.h"
#include "shell_test_main.h"
#include "target/run_control.h"

namespace {

bool TargetRuns() { return (RunState & kRunRunning) != 0; }

// Esc as the window system gives it: to the open menu, else to the widget
// with the keyboard focus.
void PressEscape()
{
    QWidget* to = QApplication::activePopupWidget();
    if (to == nullptr)
        to = QApplication::focusWidget();
    ASSERT_NE(to, nullptr);
    SendKey(to, Qt::Key_Escape, "\x1b", Qt::NoModifier);
}

QAction* BarMenu(const char* title)
{
    for (QAction* action : MainFrameWindow->menuBar()->actions())
        if (action->text() == QString::fromUtf8(title))
            return action;
    return nullptr;
}

TEST(MenuEscapeTest, FirstEscAfterAMenuClosedWithEscStopsTheRun)
{
    TestFrame();
    GccToolchainScope gcc;
    SettleEngine();
    ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
    MainFrameWindow->activateWindow();
    CommandWindow->BringToTop();
    CommandWindow->setFocus();
    PumpEvents();
    TypeText(CommandWindow, "BC *\r");
    TypeText(CommandWindow, "G\r");
    ASSERT_TRUE(TickUntil(5000, [] { return EngineWaitState == WaitStateKey; }));
    ASSERT_TRUE(TargetRuns());
    QAction* view = BarMenu("表示(&V)");
    ASSERT_NE(view, nullptr);
    MainFrameWindow->menuBar()->setActiveAction(view);
    PumpEvents();
    ASSERT_TRUE(view->menu()->isVisible());
    PressEscape();   // closes the menu
    PumpEvents();
    ASSERT_FALSE(view->menu()->isVisible());
    PressEscape();
    EXPECT_TRUE(TickUntil(2000, [] { return !TargetRuns() && EngineWaitState == WaitStateKey; }));
    if (TargetRuns()) {   // the run ends here, whatever the bar did
        SendKey(CommandWindow, Qt::Key_Escape, "\x1b", Qt::NoModifier);
        TickUntil(5000, [] { return !TargetRuns(); });
    }
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(CommandWindow));
}

}   // namespace
