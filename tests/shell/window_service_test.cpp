// The service of the engine's requests that the earlier request tests do
// not cover, and the two code windows sharing the code pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstring>
#include <functional>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/textscreen.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/command_ids.h"
#include "shell/combo_history.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/inspect_window.h"
#include "shell/sjis_text.h"
#include "shell/window_layout.h"
#include "shell_test_main.h"

namespace {

TCODEWindow* Code() { return static_cast<TCODEWindow*>(DebugWindowTable[KindCode]); }
TCODEWindow* Code1() { return static_cast<TCODEWindow*>(DebugWindowTable[KindCode1]); }

// The arguments not given are 0: a text pointer an earlier test left would
// point at its freed buffer.
void Serve(uint16_t code, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0)
{
    // Fills the handover slots as the engine would, then runs the command window's request
    // handler; a4 and a5 always start at 0 here.
    UiRequestCode = code;
    UiRequestArgs.a1 = a1;
    UiRequestArgs.a2 = a2;
    UiRequestArgs.a3 = a3;
    UiRequestArgs.a4 = UiRequestArgs.a5 = 0;
    HandleEngineRequest(*CommandWindow);
    // A served request clears the code to 0, so a code still standing means the handler did not
    // take it.
    EXPECT_EQ(UiRequestCode, 0) << "request " << code << " left standing";
    // Pumping lets the effects the service queued, such as a deferred re-placement of windows,
    // land before the caller checks them.
    PumpEvents();
}

void Activate(TVDWindow* window)
{
    // Restoring first brings a minimised or zoomed window back to normal size before it is raised.
    window->Restore();
    window->BringToTop();
    PumpEvents();
}

class RequestServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        Activate(CommandWindow);
    }
    void TearDown() override
    {
        // Destroying one inspect window at a time with a pump after each lets the chain unlink;
        // the bound of 30 ends the loop even if the chain does not empty.
        for (int i = 0; i < 30 && InspectWindowChain; ++i) {
            InspectWindowChain->Destroy();
            PumpEvents();
        }
        // A test may leave the command window maximised, which would change every later window's
        // placement.
        if (CommandWindow->IsZoomed())
            CommandWindow->Restore();
        // Each test starts with the first code window current, the state the code-window tests
        // assume.
        Code()->MakeCurrent();
        Activate(CommandWindow);
    }
};

TEST_F(RequestServiceTest, InspectOpensAtTheCellOfTheCodeWindow)
{
    // a1 is the column and a2 the row; with 8 x 16 pixel cells the window's corner is expected at
    // (16, 48) in the code window's client coordinates.
    Serve(RequestInspect, 2, 3);
    ASSERT_NE(InspectWindowChain, nullptr);
    QPoint cell(2 * CommandWindow->CellWidth(), 3 * CommandWindow->CellHeight());
    EXPECT_EQ(InspectWindowChain->SubWindow()->pos(), Code()->MapToClientArea(cell));
}

TEST_F(RequestServiceTest, ModuleListCancelledLeavesNoSelection)
{
    // The low word 5 comes back unchanged while the high word 0x0002 is replaced by 0xFFFF, the
    // value the test reads as no selection.
    Serve(RequestModuleList, 0x00020005);
    EXPECT_EQ(UiRequestArgs.a1, 0xFFFF0005u);
}

TEST_F(RequestServiceTest, KeyLegendOnlyForTheTextWindows)
{
    // The legend index is advanced by a1 for a text window: 0x400B + 2 gives 0x400D; the watch
    // window leaves 0x4000 untouched.
    KeyBarIndex = 0x400B;
    Serve(RequestKeyLegend, 2);
    EXPECT_EQ(KeyBarIndex, 0x400D);
    Activate(DebugWindowTable[KindWatch]);
    KeyBarIndex = 0x4000;
    Serve(RequestKeyLegend, 2);
    EXPECT_EQ(KeyBarIndex, 0x4000);
}

TEST_F(RequestServiceTest, CopyTextAndPasteGoThroughTheClipboard)
{
    // Copy turns the Shift-JIS bytes in the message buffer into clipboard text, and paste turns it
    // back into the same bytes on the typed-input queue.
    std::strcpy(MessageBuffer, "\x95\x5C\x8E\xA6");   // 表示
    Serve(RequestCopyText);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf16(u"表示"));
    Serve(RequestPaste);
    ASSERT_NE(TypedInputQueue, nullptr);
    EXPECT_STREQ(TypedInputQueue, "\x95\x5C\x8E\xA6");
    // The queue pointer is cleared so no later test consumes this paste.
    TypedInputQueue = nullptr;
}

TEST_F(RequestServiceTest, PageCopyTakesTheVisibleRowsOfTheCommandWindow)
{
    Serve(RequestPageCopy);
    QString copied = QGuiApplication::clipboard()->text();
    // Every visible row is copied with a CRLF after it, so the count of CRLFs equals Rows; the
    // prompt is among them.
    EXPECT_EQ(copied.count("\r\n"), CommandWindow->Rows);
    EXPECT_TRUE(copied.contains(">")) << copied.toStdString();
}

TEST_F(RequestServiceTest, CycleAndMaximiseActOnTheActiveWindow)
{
    // Argument 0 moves from the command window to the code window, and argument 1 moves back.
    Serve(RequestCycleWindows, 0);
    EXPECT_EQ(ActiveWindowKind, KindCode);
    Serve(RequestCycleWindows, 1);
    EXPECT_EQ(ActiveWindowKind, KindCommand);
    Serve(RequestMaximize);
    EXPECT_TRUE(CommandWindow->IsZoomed());
    Serve(RequestMaximize);
    EXPECT_FALSE(CommandWindow->IsZoomed());
}

TEST_F(RequestServiceTest, ActivateNamesTheWindowKind)
{
    Serve(RequestActivate, KindRegister);
    EXPECT_EQ(ActiveWindowKind, KindRegister);
    // Activating the window that is already active must not minimise it.
    Serve(RequestActivate, KindRegister);   // already active: it stays
    EXPECT_FALSE(DebugWindowTable[KindRegister]->IsIconic());
}

// The watch window comes forward, and the window that was active comes back
// ten ticks later. The window's own tick timer is held meanwhile, so that
// only the test's ticks count.
TEST_F(RequestServiceTest, WatchShowsTheWatchWindowForAWhile)
{
    EngineTimerHold held;
    Serve(RequestWatch);
    EXPECT_EQ(ActiveWindowKind, KindWatch);
    // The kind to return to is kept plus one, so 0 can mean that no return is pending, as checked
    // at the end.
    EXPECT_EQ(WatchReturnKind, KindCommand + 1);
    // Ten ticks still show the watch window; the eleventh returns to the command window.
    for (int tick = 0; tick < 10; ++tick)
        RunTick();
    EXPECT_EQ(ActiveWindowKind, KindWatch);
    RunTick();
    EXPECT_EQ(ActiveWindowKind, KindCommand);
    EXPECT_EQ(WatchReturnKind, 0);
}

TEST_F(RequestServiceTest, RequestsWithoutAMeaningAreClearedWithoutEffect)
{
    // Each of these codes must still be cleared by the service, which Serve checks, without
    // changing the active window.
    for (uint16_t code : {3, 25, 29, 99, 101}) {
        uint16_t active = ActiveWindowKind;
        Serve(code);
        EXPECT_EQ(ActiveWindowKind, active);
    }
}

// A request that re-places the windows is carried out after its service:
// the messages of the new placement cannot resume the engine meanwhile.
TEST_F(RequestServiceTest, SettingsReloadRunsAfterTheService)
{
    TVDWindow& watch = *DebugWindowTable[KindWatch];
    QRect before = watch.WindowRect();
    SaveLayoutRecord(KindWatch, QRect(11, 13, 300, 200));
    // Served directly, without Serve's pump, so the placement can be checked both before and after
    // the events run.
    UiRequestCode = RequestReloadSettings;
    HandleEngineRequest(*CommandWindow);
    EXPECT_NE(watch.WindowRect().topLeft(), QPoint(11, 13));
    PumpEvents();
    EXPECT_EQ(watch.WindowRect(), QRect(11, 13, 300, 200));
    // Puts the watch window back and rewrites the default project file after the saved layout
    // record.
    watch.MoveWindow(before);
    PumpEvents();
    WriteDefaultProjectFile();
}

class CodeWindowsTest : public RequestServiceTest {
protected:
    void SetUp() override
    {
        RequestServiceTest::SetUp();
        // Showing the second code window once and then returning gives both windows a normal
        // placement, with the first one current.
        Activate(Code1());
        Activate(CommandWindow);
        Code()->MakeCurrent();
    }
    void TearDown() override
    {
        // FixMode is reset on both windows so that a parameter case leaves no fixed mode for the
        // next test.
        Code()->FixMode = Code1()->FixMode = 0;
        RequestServiceTest::TearDown();
    }
    static uint8_t* PaneCell(int column, int windowRow)
    {
        // Each cell takes two bytes, character then attribute, and window row 0 lies on screen row
        // 1; column 3 of window row 0 is cells + kScreenRowStride + 6.
        return TextScreen.cells + (windowRow + 1) * kScreenRowStride + column * 2;
    }
};

// The window that stops being current keeps a snapshot of the pane and
// paints from it, whatever the engine draws for the other one.
TEST_F(CodeWindowsTest, OldCodeWindowPaintsItsSnapshot)
{
    // Its corner in view, under no window an earlier test left over it: a
    // covered cell is not painted. Raised without taking the focus.
    Code()->SubWindow()->raise();
    PumpEvents();
    // Puts 'Q' with attribute 7 in the pane's top-left cell for the first code window to paint.
    PaneCell(0, 0)[0] = 'Q';
    PaneCell(0, 0)[1] = 7;
    Code()->InvalidateAll();
    Serve(RequestTwinWindow);   // the current code window has no focus: at once
    EXPECT_EQ(CurrentCodeWindow, Code1());
    // Once the twin is current, blanking the pane must not erase the 'Q' that the old window
    // paints from its snapshot.
    PaneCell(0, 0)[0] = ' ';
    Code()->InvalidateAll();
    EXPECT_TRUE(CellHasInk(*Code(), 0, 0));
    Code()->MakeCurrent();
    EXPECT_EQ(CurrentCodeWindow, Code());
    // Made current again, the window paints the pane itself, so the blanked cell shows no ink.
    PaneCell(0, 0)[0] = ' ';   // whatever the pane's redraw put there, a mark too
    PaneCell(0, 0)[1] = 7;
    Code()->InvalidateAll();
    EXPECT_FALSE(CellHasInk(*Code(), 0, 0));
}

TEST_F(CodeWindowsTest, TwinRequestWithTheFocusBringsTheTwinForward)
{
    Activate(Code());
    ASSERT_EQ(FocusedTextWindow, Code());
    Serve(RequestTwinWindow);
    EXPECT_EQ(ActiveWindowKind, KindCode1);
    EXPECT_EQ(CurrentCodeWindow, Code1());   // once it has the focus
}

TEST_F(CodeWindowsTest, ResizingTheOtherCodeWindowLeavesTheCurrentOne)
{
    QRect rect = Code1()->WindowRect();
    // Shrinking the second window by 30 x 40 pixels must resize only its own cell buffer to
    // Columns * Rows, without making it current.
    Code1()->MoveWindow(rect.adjusted(0, 0, -30, -40));
    PumpEvents();
    EXPECT_EQ(CurrentCodeWindow, Code());
    EXPECT_EQ(Code1()->OwnTextCells.size(), static_cast<size_t>(Code1()->Columns) * Code1()->Rows);
    Code1()->MoveWindow(rect);
    PumpEvents();
}

TEST_F(CodeWindowsTest, MinimisingTheCurrentCodeWindowBringsItsTwin)
{
    Activate(Code());
    // Minimising the current code window hands the activation to its twin.
    Code()->Minimize();
    PumpEvents();
    EXPECT_EQ(ActiveWindowKind, KindCode1);
    Code()->Restore();
    PumpEvents();
}

// One case of the show-in-twin request: the first window's fix mode, which windows are minimised,
// the request's three arguments, and the answer expected in a4.
struct TwinCase {
    const char* name;
    uint16_t fixMode;
    bool currentIconic, twinIconic;
    uintptr_t a1, a2, a3;
    uintptr_t answer;
};

class ShowInTwinTest : public CodeWindowsTest, public ::testing::WithParamInterface<TwinCase> { };

TEST_P(ShowInTwinTest, AnswersWhetherTheTwinShowsTheCode)
{
    const TwinCase& c = GetParam();
    Code()->FixMode = c.fixMode;
    // The fixed range runs from 0x80001000 to 0x800010FF, so 0x800010FF is inside, while
    // 0x80001100 and 0x80002000 are outside.
    Code()->FixedRangeStart = 0x80001000;
    Code()->FixedRangeSize = 0x100;
    if (c.currentIconic)
        Code()->Minimize();
    if (c.twinIconic)
        Code1()->Minimize();
    PumpEvents();
    // Making the first window current after the minimising ensures it is current however the
    // minimise handed over.
    Code()->MakeCurrent();
    UiRequestArgs.a4 = 7;
    Serve(RequestShowInTwin, c.a1, c.a2, c.a3);
    EXPECT_EQ(UiRequestArgs.a4, c.answer);
    Code()->Restore();
    Code1()->Restore();
    PumpEvents();
}

INSTANTIATE_TEST_SUITE_P(Modes, ShowInTwinTest,
                         ::testing::Values(TwinCase{"NotFixed", 0, false, false, 1, 0, 0x80001000, 0},
                                           TwinCase{"TwinIconic", 1, false, true, 0, 0, 0x90000000, 0},
                                           TwinCase{"CurrentIconic", 0, true, false, 0, 0, 0, 1},
                                           TwinCase{"FixedOutside", 1, false, false, 0, 0, 0x80002000, 1},
                                           TwinCase{"FixedInside", 2, false, false, 0, 0, 0x800010FF, 0},
                                           TwinCase{"TwinOfFixedInside", 0x8001, false, false, 0, 0, 0x80001000, 1},
                                           TwinCase{"TwinOfFixedOutside", 0x8001, false, false, 0, 0, 0x80001100, 0},
                                           TwinCase{"FlipOnAStep", 3, false, false, 0, 0, 0, 0},
                                           TwinCase{"FlipOnAnotherFile", 3, false, false, 1, 0, 0, 1},
                                           TwinCase{"FlipOnAStop", 3, false, false, 1, 0x1000, 0, 0}),
                         [](const ::testing::TestParamInfo<TwinCase>& info) { return std::string(info.param.name); });

TEST_F(CodeWindowsTest, FlipMarksBothCaptionsUntilGivenAgain)
{
    Activate(Code());
    const char* title = "main.c";
    // SetCaption takes the title and clears the pointer, so it must be set again before each call.
    CodePaneTitlePtr = title;
    Code()->SetCaption();
    ASSERT_TRUE(MainFrameWindow->ProcessCommand(kCmFlip));
    EXPECT_EQ(Code()->FixMode, 3);
    EXPECT_EQ(Code1()->FixMode, 3);
    EXPECT_EQ(Code()->windowTitle(), "main.c[Flip Mode]");
    CodePaneTitlePtr = title;
    Code1()->SetCaption();
    // The second code window's caption carries the same mark with "-1" after it.
    EXPECT_EQ(Code1()->windowTitle(), "main.c[Flip Mode]-1");
    ASSERT_TRUE(MainFrameWindow->ProcessCommand(kCmFlip));
    EXPECT_EQ(Code()->windowTitle(), "main.c");
    // These values are set by hand so the reset can be seen to clear both the fix mode and the
    // saved view.
    Code1()->FixMode = 3;
    Code1()->SavedView.valid = 1;
    Serve(RequestResetFixModes);   // a new program: nothing is fixed any more
    EXPECT_EQ(Code()->FixMode, 0);
    EXPECT_EQ(Code1()->FixMode, 0);
    EXPECT_EQ(Code1()->SavedView.valid, 0u);
}

TEST_F(CodeWindowsTest, OverlongPaneTitleIsCut)
{
    // A 600-character title is cut to 255 characters, and the pointer is consumed as usual.
    std::string title(600, 'T');
    CodePaneTitlePtr = title.c_str();
    Code()->SetCaption();
    EXPECT_EQ(Code()->windowTitle().size(), 255);
    EXPECT_EQ(CodePaneTitlePtr, nullptr);
}

}   // namespace
