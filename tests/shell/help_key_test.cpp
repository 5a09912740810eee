// The help key of the command window, through the engine's key functions:
// the help window comes forward with the keyboard, also from an icon, and
// gives the keyboard back to the command window when it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBrowser>

#include "shell/cmdwindow.h"
#include "shell/frame.h"
#include "shell/help_window.h"
#include "shell/vdwindow.h"
#include "shell_test_main.h"

namespace {

class HelpKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        MainFrameWindow->activateWindow();
        CommandWindow->BringToTop();
        CommandWindow->setFocus();
        PumpEvents();
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(CommandWindow));
    }
    void TearDown() override
    {
        if (HelpViewer())
            HelpViewer()->close();
        PumpEvents();
    }
    static void PressEnd()
    {
        SendKey(CommandWindow, Qt::Key_End, QString(), Qt::NoModifier);
        PumpEvents();
    }
};

TEST_F(HelpKeyTest, EndOpensTheHelpWindowWithTheKeyboard)
{
    PressEnd();
    QTextBrowser* viewer = HelpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), viewer);
}

TEST_F(HelpKeyTest, EndBringsAMinimisedHelpWindowBack)
{
    PressEnd();
    ASSERT_NE(HelpViewer(), nullptr);
    HelpViewer()->showMinimized();
    MainFrameWindow->activateWindow();
    CommandWindow->setFocus();
    PumpEvents();
    PressEnd();
    EXPECT_FALSE(HelpViewer()->isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), HelpViewer());
}

TEST_F(HelpKeyTest, ClosingTheHelpWindowGivesTheKeyboardBack)
{
    PressEnd();
    ASSERT_NE(HelpViewer(), nullptr);
    HelpViewer()->close();
    PumpEvents();
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(CommandWindow));
}

}   // namespace
