// The text screen while a long command writes to it: painted at most once
// per tick until the engine waits, and then exactly as a full repaint.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>

#include "engine/handover.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/load_program_file.h"
#include "shell/mainwindow.h"
#include "shell_test_main.h"

namespace {

constexpr uint16_t kKeyF3 = 0x64;   // the disassembly display: T steps instructions

void RunToPrompt()
{
    for (int i = 0; i < 100000 && (TypedInputQueue != nullptr || EngineWaitState != WaitStateKey); ++i)
        RunTick();
}

TEST(TextScreenPaintTest, StepsPaintOncePerTickAndEndOnTheFullRepaint)
{
    TestFrame();
    ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
    TypeText(CommandWindow, "T\r");   // to main
    RunToPrompt();
    EngineInputMailbox.EngineKeyCode = kKeyF3;
    RunToPrompt();
    TypeText(CommandWindow, "T 1F4");   // 500 steps, each with its register listing
    uint32_t before = TextScreenPaintCount();
    QElapsedTimer timer;
    timer.start();
    TypeText(CommandWindow, "\r");
    RunToPrompt();
    int ticks = static_cast<int>(timer.elapsed() / kEngineTickMilliseconds);
    // Each tick paints both panes and the data windows once; the key wait
    // at the end once more.
    EXPECT_LE(static_cast<int>(TextScreenPaintCount() - before), 3 * (ticks + 2));
    for (TMainWindow* window :
         {static_cast<TMainWindow*>(CommandWindow), static_cast<TMainWindow*>(CurrentCodeWindow)}) {
        QImage shown = window->Surface().copy();
        window->InvalidateAll();
        PumpEvents();
        EXPECT_EQ(shown, window->Surface()) << window->Kind;
    }
    TypeText(CommandWindow, "_PC=80000000\r");
    RunToPrompt();
}

}   // namespace
