// The command window's scroll-bar arrows move its text by one line: what it
// shows afterwards is what a full repaint shows, also when the scroll is the
// first paint of a new tick (the moved rows are painted at once then).
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QThread>

#include "engine/handover.h"
#include "engine/textscreen.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell_test_main.h"

namespace {

void RunToPrompt()
{
    for (int i = 0; i < 100000 && (TypedInputQueue != nullptr || EngineWaitState != WaitStateKey); ++i)
        RunTick();
}

// How many pixels differ from what a full repaint shows. A row painted from
// a stale line differs in hundreds; a glyph that reaches into the row above
// (the quote marks) in a few, depending on which row was painted last.
int PixelsUnlikeARepaint(TMainWindow* window)
{
    PumpEvents();
    const QImage shown = window->Surface().copy();
    window->InvalidateAll();
    PumpEvents();
    const QImage& full = window->Surface();
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != full.pixel(x, y);
    return differing;
}

TEST(CommandWindowScrollTest, ArrowsMoveTheTextByOneLine)
{
    TestFrame();
    // More lines than the window has rows.
    for (int i = 0; i < 4 + CommandWindow->Rows / 3; ++i) {
        TypeText(CommandWindow, "H 1\r");
        RunToPrompt();
    }
    QScrollBar* bar = CommandWindow->parentWidget()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    int linesUp = 0;
    for (auto action : {QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderSingleStepSub,
                        QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepAdd}) {
        QThread::msleep(kEngineTickMilliseconds + 5);
        bar->triggerAction(action);
        linesUp += action == QAbstractSlider::SliderSingleStepSub ? 1 : -1;
        EXPECT_EQ(ScrollBackRing.followsEnd, linesUp == 0 ? 1u : 0u) << linesUp;
        EXPECT_LT(PixelsUnlikeARepaint(CommandWindow), 20) << linesUp;
    }
}

}   // namespace
