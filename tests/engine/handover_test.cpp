// The hand-over words and the engine services the interface calls directly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "platform/system/beep.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"
#include "target/run_control.h"
#include "ui_double.h"

namespace {

// Base fixture. SetUp zeroes the hand-over globals the engine and the interface share: the words,
// the pending error, the run state and the plug-in request. TearDown restores DefaultRadix.
class HandoverTest : public ::testing::Test {
protected:
    UiDouble ui;   // installs the test clock and counts beeps

    void SetUp() override
    {
        // A value left by an earlier test would change what SetMessage, WaitForGuiInput and
        // RunEngineAction do here.
        EngineInputMailbox = {};
        EngineKeyEvent = {};
        EngineMessageWord = 0;
        PendingErrorCode = 0;
        EngineErrorWord = 0;
        SuppressNextBeep = 0;
        UiRequestCode = 0;
        RunState = 0;
        PluginRequest = {};
        // The double keeps counting beeps across tests, so each test counts from this base.
        beepsBefore = BeepCount();
        // Saved because ActionParsesAddressAndCount sets the radix to 10.
        savedRadix = DefaultRadix;
    }
    void TearDown() override { DefaultRadix = savedRadix; }
    unsigned Beeps() const { return BeepCount() - beepsBefore; }
    unsigned beepsBefore = 0;
    uint16_t savedRadix = 16;
};

// ---- Messages ----

struct MessageCase {
    // id and kind are SetMessage's arguments. word is the expected EngineMessageWord, and beeps is
    // how many beeps the call makes.
    unsigned id, kind;
    uint16_t word;
    unsigned beeps;
};

class SetMessageTest : public HandoverTest, public ::testing::WithParamInterface<MessageCase> { };

TEST_P(SetMessageTest, KindGivesWordAndBeep)
{
    const MessageCase& c = GetParam();
    // Each case calls SetMessage once and compares the resulting word and beep count with the
    // table.
    SetMessage(c.id, c.kind);
    EXPECT_EQ(EngineMessageWord, c.word);
    EXPECT_EQ(Beeps(), c.beeps);
}

// Worked cases: plain message 5 gives word 6, the id plus one; MessageRawWord passes 0x1000
// through unchanged; MessageSecondStyle is the only kind here that does not beep; the unknown kind
// 7 leaves the word 0 but still beeps.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SetMessageTest,
    ::testing::Values(MessageCase{5, MessagePlain, 6, 1}, MessageCase{7, MessageTableRange, 0x801C, 1},
                      MessageCase{0, MessageBufferWait, 0x801D, 1},   // outside the task
                      MessageCase{3, MessageSecondStyle, 0x2004, 0}, MessageCase{0x1000, MessageRawWord, 0x1000, 1},
                      MessageCase{2, MessageLoadedText, 0x4017, 1}, MessageCase{0, MessageBufferIdle, 0x801D, 1},
                      MessageCase{9, 7, 0, 1}));   // a kind that does not exist

TEST_F(HandoverTest, SuppressedBeepIsClearedAfterOneMessage)
{
    // SuppressNextBeep silences exactly one message and is reset by it, so the second SetMessage
    // beeps again.
    SuppressNextBeep = 1;
    SetMessage(kMessageBadData, MessagePlain);
    EXPECT_EQ(Beeps(), 0u);
    EXPECT_EQ(SuppressNextBeep, 0);
    SetMessage(kMessageBadData, MessagePlain);
    EXPECT_EQ(Beeps(), 1u);
}

TEST_F(HandoverTest, ShowErrorOutsideTheTaskKeepsThePendingCode)
{
    std::string before = UiDouble::CommandAreaText();
    // Outside the engine task, ShowError only records the error: PendingErrorCode becomes the id
    // plus one, EngineErrorWord becomes 1, and the command area is not written.
    ShowError(kMessageCommandError);
    EXPECT_EQ(PendingErrorCode, kMessageCommandError + 1);
    EXPECT_EQ(EngineErrorWord, 1);
    EXPECT_EQ(UiDouble::CommandAreaText(), before);
}

TEST_F(HandoverTest, ErrorBoxThatCannotBeShownLeavesFatalFlags)
{
    // Set before the call, checked unchanged after it, then cleared so later tests do not see it.
    FatalExitFlags = 1;
    // The box cannot be shown in the test, so its text goes to stderr and is captured here.
    testing::internal::CaptureStderr();
    ShowErrorBox(0, "\n  broken");
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("broken"), std::string::npos);
    EXPECT_EQ(shown.find("\n  broken"), std::string::npos) << "leading line feed and blanks skipped";
    EXPECT_EQ(FatalExitFlags, 1);
    FatalExitFlags = 0;
}

TEST_F(HandoverTest, BufferedMessageInTheTaskWaitsUntilTaken)
{
    // Starts the interface double so the engine task can be primed and resumed.
    ui.Start();
    // The task posts a text, then parks in a loop. Each ResumeDebuggerTask runs it until it yields
    // back.
    PrimeEngineTask([] {
        PostMessageText("hello");
        for (;;) {
            EngineWaitState = WaitStateParked;
            YieldToGui();
        }
    });
    ResumeDebuggerTask();
    // After the first resume the message still waits: the word is 0x4000 and the task polls
    // instead of parking.
    EXPECT_EQ(EngineMessageWord, 0x4000);
    EXPECT_EQ(EngineWaitState, WaitStatePoll);
    EngineMessageWord = 0x2000;   // the status bar took it
    // Once the word no longer holds 0x4000, the task treats the message as taken and parks,
    // leaving the word as the test set it.
    ResumeDebuggerTask();
    EXPECT_EQ(EngineWaitState, WaitStateParked);
    EXPECT_EQ(EngineMessageWord, 0x2000);
}

TEST_F(HandoverTest, BufferedMessageNeverTakenIsDroppedAfter1000Yields)
{
    ui.Start();
    PrimeEngineTask([] {
        // Nobody takes this text. The loop below is bounded at 2000 resumes, so a task that never
        // parks fails the test instead of hanging it.
        PostMessageTextIdle("lost");
        for (;;) {
            EngineWaitState = WaitStateParked;
            YieldToGui();
        }
    });
    int resumes = 0;
    do {
        ResumeDebuggerTask();
        ++resumes;
    } while (EngineWaitState != WaitStateParked && resumes < 2000);
    // One resume per yield: the task gives up after 1000 and parks on the 1001st, with the word
    // back at 0.
    EXPECT_EQ(resumes, 1001);
    EXPECT_EQ(EngineMessageWord, 0);
}

TEST_F(HandoverTest, ShowErrorInBoxModeInsideTheTaskAsksForABox)
{
    ui.Start();
    PrimeEngineTask([] {
        // Inside the task in box mode, ShowError becomes interface request 11, with the text in
        // MessageBuffer and no pending code.
        ErrorBoxMode = 1;
        ShowError(kMessageBadData);
        for (;;) {
            EngineWaitState = WaitStateParked;
            YieldToGui();
        }
    });
    ResumeDebuggerTask();
    EXPECT_EQ(UiRequestCode, 11);
    EXPECT_NE(std::string(MessageBuffer), "") << "string 2 of the table";
    EXPECT_EQ(PendingErrorCode, 0);
    // Clearing the request stands for the interface answering it. The next resume lets the task
    // finish the error and set EngineErrorWord to 1.
    UiRequestCode = 0;
    ResumeDebuggerTask();   // the box was shown
    EXPECT_EQ(EngineErrorWord, 1);
    // ErrorBoxMode is global, so it is put back for later tests.
    ErrorBoxMode = 0;
}

TEST_F(HandoverTest, ReinitSkipsTheWorkWhileAnErrorIsPending)
{
    // With an error pending, ReinitTargetEnvironment still sets RunState to 0 but keeps the poll
    // interval at 5. Without one, it resets the interval to 1000.
    RunState = 1;
    SetStatusPollInterval(5);
    PendingErrorCode = 12;
    ReinitTargetEnvironment();
    EXPECT_EQ(RunState, 0u);
    EXPECT_EQ(StatusPoll.interval, 5u);
    PendingErrorCode = 0;
    ReinitTargetEnvironment();
    EXPECT_EQ(StatusPoll.interval, 1000u);
}

// ---- Key wait and polls ----

TEST_F(HandoverTest, InternalCodeStaysInTheMailbox)
{
    // The internal code 0x8004 counts as input (1) but stays in the mailbox, and EngineKeyEvent's
    // character stays 0.
    EngineInputMailbox.EngineKeyCode = 0x8004;
    EngineInputMailbox.character = 'x';
    EXPECT_EQ(WaitForGuiInput(WaitStateKey), 1);
    EXPECT_EQ(EngineKeyEvent.character, 0);
    EXPECT_EQ(EngineInputMailbox.EngineKeyCode, 0x8004);
}

TEST_F(HandoverTest, KeyIsMovedFromTheMailboxIntoTheKeyEvent)
{
    // static_cast<uint16_t>(-0x7F) is 0xFF81, and the event's character comes out as its low byte
    // 0x81, with KeyUp and flags 0x10 copied along.
    EngineInputMailbox = {static_cast<uint16_t>(-0x7F), KeyUp, 0x10, 0, 0, 0, 0};
    EXPECT_EQ(WaitForGuiInput(WaitStateKey), 1);
    EXPECT_EQ(EngineKeyEvent.character, 0x81);
    EXPECT_EQ(EngineKeyEvent.keyCode, KeyUp);
    EXPECT_EQ(EngineKeyEvent.flags, 0x10);
    // Both mailbox words are cleared once the key is taken, so the next call finds nothing new.
    EXPECT_EQ(EngineInputMailbox.character, 0);
    EXPECT_EQ(EngineInputMailbox.EngineKeyCode, 0);
    EXPECT_EQ(WaitForGuiInput(WaitStateKey), 0) << "nothing new";
}

// Keys a window posts while the mailbox still holds one come out in the
// order they were typed, each with the modifier bits it was typed with, and
// the last modifier change stays in the mailbox.
TEST_F(HandoverTest, KeysPostedBehindAWaitingKeyComeInOrderWithTheirModifiers)
{
    // The first key fills the mailbox, so the later keys queue behind it. Each key carries the
    // modifiers of the last PostKeyModifiers before it: KeyUp gets ModShift, and 'b' gets 0.
    PostTypedKey('a', 0);
    PostKeyModifiers(ModShift);
    PostTypedKey(0, KeyUp);
    PostKeyModifiers(0);
    PostTypedKey('b', 0);
    PostKeyModifiers(ModCtrl);
    const KeyEvent expected[] = {{0, 0, 'a'}, {ModShift, KeyUp, 0}, {0, 0, 'b'}};
    for (const KeyEvent& key : expected) {
        ASSERT_EQ(WaitForGuiInput(WaitStateKey), 1);
        EXPECT_EQ(EngineKeyEvent.flags, key.flags);
        EXPECT_EQ(EngineKeyEvent.keyCode, key.keyCode);
        EXPECT_EQ(EngineKeyEvent.character, key.character);
    }
    // After the three keys, the flags read ModCtrl although no fourth key came.
    EXPECT_EQ(WaitForGuiInput(WaitStateKey), 0);
    EXPECT_EQ(EngineKeyEvent.flags, ModCtrl);
}

TEST_F(HandoverTest, ThrottledPollAsksAtMostOnceWithinTheInterval)
{
    // ResetKeyRepeatTimer marks a key as read now. ThrottledGuiPoll then answers 0 for 300 ms;
    // once it does ask, it caches the answer and leaves the mailbox alone for 100 ms (50 ms later
    // 'b' is still there, 101 ms later it is taken).
    ResetKeyRepeatTimer();
    EngineInputMailbox.character = 'a';
    EXPECT_EQ(ThrottledGuiPoll(), 0) << "within 300 ms of a key read";
    UiDouble::AdvanceTime(301);
    EXPECT_EQ(ThrottledGuiPoll(), 1);
    EngineInputMailbox.character = 'b';
    UiDouble::AdvanceTime(50);
    EXPECT_EQ(ThrottledGuiPoll(), 1) << "cached";
    EXPECT_EQ(EngineInputMailbox.character, 'b') << "not taken within 100 ms";
    UiDouble::AdvanceTime(51);
    ThrottledGuiPoll();
    EXPECT_EQ(EngineInputMailbox.character, 0);
}

TEST_F(HandoverTest, WatchdogRightAfterResetOnlyArms)
{
    // ResetStatusPollTimer arms the watchdog. The poll right after it, and a poll 3001 ms later,
    // only re-arm it and report nothing.
    SetStatusPollInterval(1000);
    ResetStatusPollTimer();
    EXPECT_EQ(PollTargetStatus(), 0);
    UiDouble::AdvanceTime(3001);
    EXPECT_EQ(PollTargetStatus(), 0) << "too late: re-armed";
    EXPECT_EQ(PendingErrorCode, 0);
}

TEST_F(HandoverTest, WatchdogOutsideTheTaskReportsAHungTarget)
{
    SetStatusPollInterval(1000);
    ResetStatusPollTimer();
    UiDouble::AdvanceTime(1500);
    // The poll 1500 ms after the reset is expected not to return, so ADD_FAILURE catches a poll
    // that does. The abort leaves kStringTargetCpuHung pending.
    GuardedRegion([] {
        PollTargetStatus();
        ADD_FAILURE() << "the watchdog aborts";
    });
    EXPECT_EQ(PendingErrorCode, kStringTargetCpuHung);
}

TEST_F(HandoverTest, RequireTargetStoppedRefusesWhileRunning)
{
    // Returns 1 while RunState is 0. With RunState 1 it returns 0 and sets the status word 0x8015
    // plus kStatusNotAvailable.
    EXPECT_EQ(RequireTargetStopped(), 1);
    RunState = 1;
    EXPECT_EQ(RequireTargetStopped(), 0);
    EXPECT_EQ(EngineMessageWord, 0x8015 + kStatusNotAvailable);
    RunState = 0;
}

// ---- Texts and the memory map ----

TEST_F(HandoverTest, TypedTextIsClippedTo1023Characters)
{
    std::string text(2000, 'k');
    // 2000 characters are cut to 1023 in TypedTextBuffer, and the nonzero flag points
    // TypedInputQueue at it. With flag 0 the queue pointer is left as it was, null here.
    QueueTypedText(text.c_str(), 1);
    EXPECT_EQ(std::strlen(TypedTextBuffer), 1023u);
    EXPECT_EQ(TypedInputQueue, TypedTextBuffer);
    TypedInputQueue = nullptr;
    QueueTypedText("abc", 0);
    EXPECT_EQ(TypedInputQueue, nullptr);
}

TEST_F(HandoverTest, FindMapRangeByAddress)
{
    // Empty table: 0x1000 finds nothing, but a lookup of 0xFFFFFFFF fills range 0 up to 0xFFFFFFFF
    // and returns it.
    std::memset(MemoryMap, 0, sizeof MemoryMap);
    MemoryMapWords = 0;
    EXPECT_EQ(FindMapRange(0x1000), nullptr);
    MapRange* first = FindMapRange(0xFFFFFFFF);
    EXPECT_EQ(first, &MemoryMap[0]);
    EXPECT_EQ(MemoryMap[0].end, 0xFFFFFFFFu) << "an empty map becomes everything";

    // MemoryMapWords counts words, two per range, so 4 means two ranges. The ends are inclusive,
    // as BFFFFFFF matching range 1 shows.
    MemoryMap[0] = {0x80000000, 0x807FFFFF};
    MemoryMap[1] = {0xBFC00000, 0xBFFFFFFF};
    MemoryMap[2] = {0, 0};
    MemoryMapWords = 4;
    EXPECT_EQ(FindMapRange(0x80000000), &MemoryMap[0]);
    EXPECT_EQ(FindMapRange(0xBFFFFFFF), &MemoryMap[1]);
    EXPECT_EQ(FindMapRange(0x90000000), nullptr);
    EXPECT_EQ(FindMapRange(0), nullptr) << "the pair after the last range is no range";

    MemoryMap[0] = {0, 0};   // MAP 0,0: one byte at 0, a real range
    // One range, 0-0. Both 0 and 0xFFFFFFFF return range 0, and its end is not widened.
    MemoryMapWords = 2;
    EXPECT_EQ(FindMapRange(0), &MemoryMap[0]);
    EXPECT_EQ(FindMapRange(0xFFFFFFFF), &MemoryMap[0]);
    EXPECT_EQ(MemoryMap[0].end, 0u) << "a mapped table keeps its first range";

    // Every range 100-1FF with the count at its maximum: 150 finds the first range, and 200, just
    // past the end, finds none, so the scan stops at the table's end.
    for (MapRange& r : MemoryMap)
        r = {0x100, 0x1FF};   // full table
    MemoryMapWords = 2 * kMemoryMapRanges;
    EXPECT_EQ(FindMapRange(0x200), nullptr);
    EXPECT_EQ(FindMapRange(0x150), &MemoryMap[0]);
    // The map is global, so it is emptied again for later tests.
    std::memset(MemoryMap, 0, sizeof MemoryMap);
    MemoryMapWords = 0;
}

// ---- Cursor cell ----

TEST_F(HandoverTest, CursorCellSwapsColoursOfBothHalvesOfADoubleByteCharacter)
{
    // Cells are two bytes, character then colour, with rows kScreenRowStride bytes apart: column
    // 10 of row 3 starts at byte 3 * stride + 20.
    uint8_t* cell = TextScreen.cells + 3 * kScreenRowStride + 10 * 2;
    cell[0] = 0x82;   // Shift-JIS lead
    cell[1] = 0x07;
    cell[2] = 0xA0;
    cell[3] = 0x07;
    // The cell holds a lead byte, so the colours of both halves swap from 07 to 70.
    ShowCursorCell(10, 3);
    EXPECT_EQ(cell[1], 0x70);
    EXPECT_EQ(cell[3], 0x70);
    ShowCursorCell(10, 3);   // again at the same place: unchanged
    EXPECT_EQ(cell[1], 0x70);
    HideCursorCell();
    // HideCursorCell restores both halves and marks the cursor row as 0xFFFF.
    EXPECT_EQ(cell[1], 0x07);
    EXPECT_EQ(cell[3], 0x07);
    EXPECT_EQ(CursorCell.row, 0xFFFF);
}

// ---- RunEngineAction ----

TEST_F(HandoverTest, ActionParsesAddressAndCount)
{
    // RunEngineAction saves and restores ParseCursor and DefaultRadix around the action. With
    // radix 10 in force, the address 8000 still parses as 0x8000 and the count 10 as 10.
    ParseCursor = CommandBuffer;
    DefaultRadix = 10;
    EXPECT_EQ(RunEngineAction("8000,10", ActionParseAddress), 0);
    EXPECT_EQ(UiRequestArgs.a1, 0x8000u);
    EXPECT_EQ(UiRequestArgs.a2, 10u);
    EXPECT_EQ(DefaultRadix, 10) << "restored";
    EXPECT_EQ(ParseCursor, CommandBuffer) << "restored";
}

// The action's text, its number, and the status word the failure must leave.
struct FailingActionCase {
    const char* text;
    int action;
    uint16_t messageWord;   // the error's message + 1
};

class FailingActionTest : public HandoverTest, public ::testing::WithParamInterface<FailingActionCase> { };

TEST_P(FailingActionTest, ErrorBecomesAStatusMessage)
{
    // The error turns into the status word and is not left pending, while the caller's
    // EngineErrorWord of 5 survives.
    EngineErrorWord = 5;
    EXPECT_EQ(RunEngineAction(GetParam().text, GetParam().action), 1);
    EXPECT_EQ(EngineMessageWord, GetParam().messageWord);
    EXPECT_EQ(PendingErrorCode, 0);
    EXPECT_EQ(EngineErrorWord, 5) << "the caller's error word is kept";
}

// The text nowhere_xyz for a breakpoint and the expression 12+ for the code pane both give the
// bad-address message; loading a file that is not there gives the no-file message.
INSTANTIATE_TEST_SUITE_P(Actions, FailingActionTest,
                         ::testing::Values(FailingActionCase{"nowhere_xyz", ActionBreakpointCommand,
                                                             kMessageBadAddress + 1},
                                           FailingActionCase{"12+", ActionJumpCodePane, kMessageBadAddress + 1},
                                           FailingActionCase{"L x.elf", ActionLoadProgram, kMessageNoFile + 1}));

TEST_F(HandoverTest, ErrorPendingBeforeTheActionSkipsItsWork)
{
    // An error already pending makes the action return 1 at once. The code 100 moves to
    // EngineMessageWord as it is, without the plus one, and is cleared.
    PendingErrorCode = 100;
    EXPECT_EQ(RunEngineAction("1234", ActionParseAddress), 1);
    EXPECT_EQ(EngineMessageWord, 100);
    EXPECT_EQ(PendingErrorCode, 0);
}

TEST_F(HandoverTest, ActionThatLeavesARequestIsRefused)
{
    // With a request code already set, RunEngineAction returns 0, puts that code back, and sets no
    // message.
    UiRequestCode = 22;
    PluginRequest = {};
    EXPECT_EQ(RunEngineAction("", 1), 0);
    EXPECT_EQ(UiRequestCode, 22) << "the interface's own request is put back";
    EXPECT_EQ(EngineMessageWord, 0);
    UiRequestCode = 0;
}

TEST_F(HandoverTest, ReloadingBreakpointsForgetsItsErrors)
{
    // Reloading breakpoints returns 0 and leaves no message, even if some fail.
    EXPECT_EQ(RunEngineAction("", ActionReloadBreakpoints), 0);
    EXPECT_EQ(EngineMessageWord, 0);
}

// ---- Plug-in requests ----

TEST_F(HandoverTest, PluginRefreshRequestIsServedOnce)
{
    // kRefresh becomes interface request 6, and the plug-in code returns to kNone. A request
    // marked kBeingServed is left alone by WaitForGuiInput and makes no request.
    PluginRequest.code = PluginRequestCode::kRefresh;
    ServicePluginRequest();
    EXPECT_EQ(UiRequestCode, 6);
    EXPECT_EQ(PluginRequest.code, PluginRequestCode::kNone);
    UiRequestCode = 0;
    PluginRequest.code = PluginRequestCode::kBeingServed;
    WaitForGuiInput(WaitStateKey);   // a request being served is not run again
    EXPECT_EQ(UiRequestCode, 0);
    EXPECT_EQ(PluginRequest.code, PluginRequestCode::kBeingServed);
}

}   // namespace
