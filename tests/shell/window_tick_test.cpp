// The tick's duties besides pending errors: message and key-legend timing,
// the PC field, the idle rule, the hint timeout and the activation mark.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"
#include "platform/system/string_resource.h"
#include "resources/message_ids.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/engine_tick.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"
#include "shell/status_bar.h"
#include "shell_test_main.h"
#include "target/run_control.h"

namespace {

QString StringText(unsigned number)
{
    char text[512];
    LoadStringResource(number, text, sizeof text);
    return SjisToQString(text);
}

class TickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        held_.emplace();
        CommandWindow->BringToTop();
        PumpEvents();
        // Whatever message stands goes first.
        for (int tick = 0; tick < 60 && ShownMessageWord; ++tick)
            RunTick();
    }
    std::optional<EngineTimerHold> held_;   // the tests count the ticks they run
};

TEST_F(TickTest, MessageStaysFiftyTicksThenTheLegendComesBack)
{
    EngineMessageWord = 0x8000 | 22;   // string 722
    RunTick();
    EXPECT_EQ(MainStatusBar->MessageText(), StringText(722));
    EXPECT_EQ(MainStatusBar->ColourMode(), 1);
    for (int tick = 0; tick < 49; ++tick)
        RunTick();
    EXPECT_EQ(MainStatusBar->MessageText(), StringText(722));
    RunTick();   // the fiftieth: the message goes
    EXPECT_EQ(ShownMessageWord, 0);
    RunTick();
    RunTick();   // the legend after two quiet ticks
    RunTick();
    EXPECT_EQ(MainStatusBar->MessageText(), StringText(kStringKeyLegendBase + kKeyLegendCommand));
    EXPECT_EQ(MainStatusBar->ColourMode(), 0);
}

TEST_F(TickTest, MessageOfTheBufferShowsInTheSecondStyle)
{
    std::strcpy(MessageBuffer, "look here");
    EngineMessageWord = 0x4000;
    RunTick();
    EXPECT_EQ(MainStatusBar->MessageText(), "look here");
    EXPECT_EQ(MainStatusBar->ColourMode(), 2);
    EXPECT_EQ(ShownMessageWord, 0x2000);
    // A menu or button hint replaces it, and it is forgotten.
    MainStatusBar->SetHintText("hint");
    EXPECT_EQ(ShownMessageWord, 0);
    MainStatusBar->SetHintText(nullptr);
}

TEST_F(TickTest, CtrlAltLegendReturnsToTheWindowLegendOnceReleased)
{
    KeyBarIndex = 0x400E;
    for (int tick = 0; tick < 4; ++tick)
        RunTick();
    EXPECT_EQ(MainStatusBar->MessageText(), StringText(kStringKeyLegendBase + kKeyLegendCtrlAlt));
    RunTick();   // Ctrl and Alt are not held
    EXPECT_EQ(KeyBarIndex, 0x400B);
}

TEST_F(TickTest, ProgramCounterFieldFollowsThePc)
{
    TypeText(CommandWindow, "_PC=80000000\r");   // wherever an earlier test left it
    SettleEngine();
    LastShownPc = 0;
    RunTick();
    EXPECT_EQ(MainStatusBar->PcTextGadget->text(), "80000000");
    EXPECT_EQ(LastShownPc, 0x80000000u);
}

// After the run state changed the tick waits for the idle pass, so that the
// menus follow first.
TEST_F(TickTest, RunStateChangeHoldsTheTickUntilTheIdlePass)
{
    LastWaitState = EngineWaitState ^ 8;
    RunTick();
    EXPECT_EQ(GuiIdleFlag, 0);
    uint32_t ticks = GuiTickCount;
    EngineMessageWord = 0x8000 | 22;
    TCODEWindow* code = static_cast<TCODEWindow*>(DebugWindowTable[KindCode]);
    code->SendTimer();   // no idle pass yet: only the count moves
    EXPECT_EQ(GuiTickCount, ticks + 1);
    EXPECT_EQ(EngineMessageWord, 0x8000 | 22);
    RunTick();
    EXPECT_EQ(EngineMessageWord, 0);
}

TEST_F(TickTest, HintGoesAfterTwentyTicksWhileTheTargetRuns)
{
    MainStatusBar->SetHintText("a hint");
    for (int tick = 0; tick < 20; ++tick) {
        GoPollWord = 1;
        RunTick();
    }
    EXPECT_TRUE(MainStatusBar->HintShown());
    GoPollWord = 1;
    RunTick();
    EXPECT_FALSE(MainStatusBar->HintShown());
    EXPECT_EQ(GoPollWord, 0);   // the target does not run
}

TEST_F(TickTest, ActivationMarkGoesAfterTenTicks)
{
    CommandWindow->SelectionState = kSelectJustActivated;
    CommandWindow->SelectionStamp = GuiTickCount;
    for (int tick = 0; tick < 9; ++tick)
        RunTick();
    EXPECT_EQ(CommandWindow->SelectionState, kSelectJustActivated);
    RunTick();
    RunTick();
    EXPECT_EQ(CommandWindow->SelectionState, kSelectNone);
}

}   // namespace

namespace {

// Yes in the box sets the target environment up again (the board's
// configuration is read afresh); it succeeds, so no further box comes and
// the debugger goes on.
TEST_F(TickTest, YesSetsTheTargetUpAgain)
{
    PendingErrorCode = kMessageCommandError + 1;
    int boxes = LastBox.count;
    NextBoxAnswer = IDYES;
    RunTick();
    NextBoxAnswer = IDOK;
    EXPECT_EQ(LastBox.title, "System Error");
    EXPECT_EQ(LastBox.count, boxes + 1);
    EXPECT_EQ(PendingErrorCode, 0);
    EXPECT_EQ(FatalExitFlags, 0);
    EXPECT_EQ(ErrorBoxCode, 0);
    EXPECT_EQ(EngineWaitState, WaitStateKey);
}

}   // namespace

namespace {

// The address the command area's last dump line starts with.
uint32_t LastDumpLineAddress()
{
    return static_cast<uint32_t>(std::strtoul(ScreenRowText(TextScreen.cursorRow).c_str(), nullptr, 16));
}

// A key poll of keystroke playback, which a long command makes on every
// line, is answered as soon as the interface is idle: a dump played back
// goes on between the ticks, not one line a tick. The dump of a megabyte
// outlasts any moment a tick gives the engine, so a poll still waits after
// the tick; then the events alone, with no tick, move the dump on.
TEST_F(TickTest, PlaybackKeyPollsAreAnsweredBetweenTicks)
{
    constexpr int kTicks = 10;
    // A line after the dump keeps the script open while the dump runs.
    std::ofstream("dump.key", std::ios::binary) << "D 80000000,800FFFFF\r\nN 16\r\n";
    KeystrokeScript = {};
    KeystrokeScript.handle = FileOpen("dump.key", kFileRead);
    ASSERT_GT(KeystrokeScript.handle, 0);
    const uint16_t radix = DefaultRadix;   // an earlier test may have left N 10
    DefaultRadix = 16;
    for (int ticks = 0; ticks < kTicks && !PlaybackPollWaits; ++ticks)
        RunTick();
    EXPECT_TRUE(PlaybackPollWaits) << "the dump waits at a key poll";
    const uint32_t reached = LastDumpLineAddress();
    EXPECT_GE(reached, 0x80000000u);
    PumpEvents();
    EXPECT_GT(LastDumpLineAddress(), reached) << "the dump went on without a tick";
    // The script ends; Esc, a live key again, ends the dump.
    FileClose(KeystrokeScript.handle);
    KeystrokeScript = {};
    EngineInputMailbox.character = 0x1B;
    EXPECT_TRUE(TickUntil(5000, [] { return EngineWaitState == WaitStateKey; }));
    DefaultRadix = radix;
    std::remove("dump.key");
}

}   // namespace
