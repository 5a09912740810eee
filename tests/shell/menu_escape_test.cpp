// Esc on a menu of the frame's bar: the Esc that closes the last open menu
// gives the window the keyboard back, with its caret; the next Esc is any
// Esc, here the one that stops a free run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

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

QAction* ItemOf(QMenu* menu, const char* text)
{
    for (QAction* action : menu->actions())
        if (action->text() == QString::fromUtf8(text))
            return action;
    return nullptr;
}

// The bar's menus opened as the mouse opens them and with Alt and the key
// letter (through the shortcut map, as the window system's key is), and a
// submenu of one: once the last menu is closed with Esc the command window
// has the keyboard, shows its caret and types the next key, a key letter of
// the bar too.
TEST(MenuEscapeTest, EscClosingTheMenuGivesTheWindowTheKeyboardAndItsCaret)
{
    TestFrame();
    SettleEngine();
    const struct {
        const char* how;
        void (*open)();
        int escapes;
    } cases[] = {
        {"by mouse", [] { MainFrameWindow->menuBar()->setActiveAction(BarMenu("表示(&V)")); }, 1},
        {"by Alt+V", [] { QTest::keyClick(CommandWindow, Qt::Key_V, Qt::AltModifier); }, 1},
        {"its own by Alt+D", [] { QTest::keyClick(CommandWindow, Qt::Key_D, Qt::AltModifier); }, 1},
        {"a submenu",
         [] {
             QMenu* window = BarMenu("ｳｨﾝﾄﾞｳ(&W)")->menu();
             MainFrameWindow->menuBar()->setActiveAction(window->menuAction());
             PumpEvents();
             window->setActiveAction(ItemOf(window, "ﾚｲｱｳﾄの保存(&S)"));
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        MainFrameWindow->activateWindow();
        CommandWindow->BringToTop();
        CommandWindow->setFocus();
        PumpEvents();
        c.open();
        PumpEvents();
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        for (int i = 1; i < c.escapes; ++i) {
            QWidget* menu = QApplication::activePopupWidget();
            PressEscape();   // closes the submenu only
            PumpEvents();
            ASSERT_NE(QApplication::activePopupWidget(), nullptr);
            EXPECT_NE(QApplication::activePopupWidget(), menu);
        }
        PressEscape();
        PumpEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(CommandWindow));
        EXPECT_TRUE(CommandWindow->CaretShown());
        const int column = EngineCaretPos.column;
        TypeText(QApplication::focusWidget(), "v");   // the View menu's key letter
        RunTick();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(EngineCaretPos.column, column + 1);
        while (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        SendKey(CommandWindow, Qt::Key_Backspace, "\b", Qt::NoModifier);
        RunTick();
    }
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
