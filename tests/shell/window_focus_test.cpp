// Focus and activation of a text window while the engine is busy: only a
// running target is stopped; a long command or a command file goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>

#include "engine/handover.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell_test_main.h"

namespace {

TEST(WindowFocusTest, FocusDuringALongCommandLeavesTheCommandRunning)
{
    TestFrame();
    // WAIT polls the keyboard with the wait state of a running target.
    TypeText(CommandWindow, "WAIT 100\r");
    ASSERT_EQ(EngineWaitState, WaitStatePoll);
    QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(CurrentCodeWindow, &focus);
    QApplication::sendEvent(CommandWindow, &focus);
    EXPECT_EQ(EngineWaitState, WaitStatePoll) << "the WAIT was ended by a key nobody typed";
    TypeText(CommandWindow, "\x1b");
    EXPECT_EQ(EngineWaitState, WaitStateKey);
}

}   // namespace
