// What the text windows hand to the engine: scroll-bar actions and mouse
// clicks as internal codes, paste as typed text, keys of an iconic window;
// and the caret placed at the engine's text cursor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/textscreen.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/engine_tick.h"
#include "shell/vdwindow.h"
#include "shell_test_main.h"

namespace {

// While a request is being served the windows do not resume the engine, so
// the mailbox shows what a window left for it.
class HeldEngine {
public:
    HeldEngine()
    {
        EngineInputMailbox = {};
        UiRequestCode = 99;
    }
    ~HeldEngine()
    {
        UiRequestCode = 0;
        EngineInputMailbox.EngineKeyCode = EngineInputMailbox.character = 0;
        EngineInputMailbox.KeyModifierBits = 0;
    }
};

struct ScrollCase {
    uint16_t scrollCode, keyCode;
};

class ScrollBarTest : public ::testing::TestWithParam<ScrollCase> {
protected:
    void SetUp() override { TestFrame(); }
};

TEST_P(ScrollBarTest, ActionBecomesTheInternalCodeOfTheSendingWindow)
{
    HeldEngine held;
    // The protected handler through a member pointer: the window is called as
    // what it is, without a cast to a class it is not.
    struct Access : TCODEWindow {
        static auto Handler() { return &Access::EvVScroll; }
    };
    (CurrentCodeWindow->*Access::Handler())(GetParam().scrollCode, 640);
    EXPECT_EQ(EngineInputMailbox.EngineKeyCode, GetParam().keyCode);
    EXPECT_EQ(EngineInputMailbox.sender, KindCode);
    EXPECT_EQ(EngineInputMailbox.scrollPosition, 640);
}

INSTANTIATE_TEST_SUITE_P(Codes, ScrollBarTest,
                         ::testing::Values(ScrollCase{SB_LINEUP, 0x8004}, ScrollCase{SB_LINEDOWN, 0x8002},
                                           ScrollCase{SB_PAGEUP, 0x8003}, ScrollCase{SB_PAGEDOWN, 0x8001},
                                           ScrollCase{SB_THUMBPOSITION, 0x8007}, ScrollCase{SB_THUMBTRACK, 0x8008},
                                           ScrollCase{SB_TOP, 0x8005}, ScrollCase{SB_BOTTOM, 0x8006},
                                           ScrollCase{SB_ENDSCROLL, 0}));

void Click(QWidget* window, QEvent::Type type, Qt::MouseButton button, QPoint point,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, point, window->mapToGlobal(point), button, held, modifiers);
    QApplication::sendEvent(window, &event);
}

class CodeWindowMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        Code = CurrentCodeWindow;
        Code->BringToTop();
        PumpEvents();
        GuiTickCount += 20;   // long after the activation
        Code->SelectionState = kSelectNone;
    }
    void TearDown() override
    {
        CommandWindow->BringToTop();
        PumpEvents();
    }
    QPoint Cell(int column, int row) const
    {
        return QPoint(column * Code->CellWidth() + 1, row * Code->CellHeight() + 1);
    }
    TCODEWindow* Code = nullptr;
};

TEST_F(CodeWindowMouseTest, ClickSendsTheCellOneRowDownAsTheTextScreenCountsIt)
{
    HeldEngine held;
    Click(Code, QEvent::MouseButtonPress, Qt::LeftButton, Cell(7, 3));
    Click(Code, QEvent::MouseButtonRelease, Qt::LeftButton, Cell(7, 3));
    EXPECT_EQ(EngineInputMailbox.EngineKeyCode, 0x8010);
    EXPECT_EQ(EngineInputMailbox.mouseColumn, 7);
    EXPECT_EQ(EngineInputMailbox.mouseRow, 4);
}

TEST_F(CodeWindowMouseTest, DoubleClickElsewhereClicksThereFirst)
{
    HeldEngine held;
    EngineInputMailbox.mouseColumn = 1;
    EngineInputMailbox.mouseRow = 1;
    Click(Code, QEvent::MouseButtonDblClick, Qt::LeftButton, Cell(9, 2));
    EXPECT_EQ(EngineInputMailbox.EngineKeyCode, 0x8011);
    EXPECT_EQ(EngineInputMailbox.mouseColumn, 9);
    EXPECT_EQ(EngineInputMailbox.mouseRow, 3);
}

struct ShiftClickCase {
    Qt::MouseButton button;
    QEvent::Type type;
    uint16_t keyCode;
};

class ShiftClickTest : public CodeWindowMouseTest, public ::testing::WithParamInterface<ShiftClickCase> { };

// Shift with the left button traces, with the right button steps.
TEST_P(ShiftClickTest, RunsTheTarget)
{
    HeldEngine held;
    Click(Code, GetParam().type, GetParam().button, Cell(3, 3), Qt::ShiftModifier);
    EXPECT_EQ(EngineInputMailbox.EngineKeyCode, GetParam().keyCode);
    PumpEvents();
}

INSTANTIATE_TEST_SUITE_P(Buttons, ShiftClickTest,
                         ::testing::Values(ShiftClickCase{Qt::LeftButton, QEvent::MouseButtonPress, 0x69},
                                           ShiftClickCase{Qt::LeftButton, QEvent::MouseButtonDblClick, 0x69},
                                           ShiftClickCase{Qt::RightButton, QEvent::MouseButtonPress, 0x6B},
                                           ShiftClickCase{Qt::RightButton, QEvent::MouseButtonDblClick, 0x6B}));

// The click that activates the window is a click there as well; held and
// dragged it selects nothing.
TEST_F(CodeWindowMouseTest, ClickThatActivatesTheWindowClicksButDoesNotSelect)
{
    HeldEngine held;
    Code->SelectionState = kSelectJustActivated;
    Code->SelectionStamp = GuiTickCount;
    Click(Code, QEvent::MouseButtonPress, Qt::LeftButton, Cell(7, 3));
    GuiTickCount += 20;
    Code->SelectionStep();
    EXPECT_EQ(Code->SelectionState, kSelectPressed);
    Click(Code, QEvent::MouseButtonRelease, Qt::LeftButton, Cell(7, 3));
    EXPECT_EQ(EngineInputMailbox.EngineKeyCode, 0x8010);
    EXPECT_EQ(EngineInputMailbox.mouseColumn, 7);
}

// The right-button press that activates a data window opens its popup.
TEST(WindowActivationTest, RightClickThatActivatesAWindowOpensItsPopup)
{
    TestFrame();
    TVDWindow* watch = DebugWindowTable[KindWatch];
    ASSERT_NE(watch, nullptr);
    if (watch->IsIconic())
        watch->EvSysCommand(SC_RESTORE);
    CommandWindow->BringToTop();
    PumpEvents();
    GuiTickCount += 20;
    ASSERT_FALSE(watch->IsActive());
    // The press gives the window the keyboard before it arrives, which
    // activates it.
    watch->setFocus(Qt::MouseFocusReason);
    PumpEvents();
    ASSERT_TRUE(watch->IsActive());
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = true;
            popup->close();
        }
    });
    Click(watch, QEvent::MouseButtonPress, Qt::RightButton, QPoint(20, 20));
    Click(watch, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(20, 20));
    EXPECT_TRUE(opened);
}

class PasteTest : public ::testing::Test {
protected:
    void SetUp() override { TestFrame(); }
    void TearDown() override
    {
        ClearTypedInputQueue();
        RunTick();
    }
};

// A second paste while the first is being typed follows it; nothing is
// lost, and the one buffer left goes once everything is typed.
TEST_F(PasteTest, SecondPasteFollowsTheTextStillBeingTyped)
{
    QGuiApplication::clipboard()->setText("ab");
    CommandWindow->Paste();
    QGuiApplication::clipboard()->setText(QString::fromUtf16(u"c表"));
    CommandWindow->Paste();
    ASSERT_NE(TypedInputQueue, nullptr);
    EXPECT_STREQ(TypedInputQueue, "abc\x95\x5C");
    EXPECT_EQ(TypedInputQueue, PasteBuffer);
}

TEST_F(PasteTest, TypedTextIsFreedOnceTheEngineTypedIt)
{
    QGuiApplication::clipboard()->setText("n 10");
    CommandWindow->Paste();
    for (int i = 0; i < 10 && PasteBuffer; ++i)
        RunTick();
    EXPECT_EQ(PasteBuffer, nullptr);
    EXPECT_NE(ScreenRowText(EngineCaretPos.row).find("n 10"), std::string::npos);
    for (int i = 0; i < 4; ++i)
        SendKey(CommandWindow, Qt::Key_Backspace, "\b", Qt::NoModifier);
}

// A pasted line whose command hands the interface a turn before the engine
// reads the text's end: the tick frees the buffer then, and the engine reads
// nothing of it afterwards.
TEST_F(PasteTest, BufferFreedBeforeTheEngineReadsTheTextsEndLeavesNothingToRead)
{
    EngineTimerHold hold;
    QGuiApplication::clipboard()->setText("WAIT 5\r");   // its key poll yields after 300 ms
    CommandWindow->Paste();
    for (int i = 0; i < 40 && PasteBuffer; ++i)
        RunTick();
    ASSERT_EQ(PasteBuffer, nullptr);
    EXPECT_EQ(TypedInputQueue, nullptr);
    for (int i = 0; i < 40 && EngineWaitState != WaitStateKey; ++i)
        RunTick();
}

struct CaretCase {
    const char* name;
    int rowFromSplit;   // the caret's text-screen row minus CodeSplitRow
    bool command;       // the window asked
    bool shown;
};

class CaretRowTest : public ::testing::TestWithParam<CaretCase> {
protected:
    void SetUp() override
    {
        TestFrame();
        Saved = EngineCaretPos;
    }
    void TearDown() override
    {
        EngineCaretPos = Saved;
        PlaceEngineCaret(*CommandWindow);
    }
    CaretPosition Saved{};
};

// Rows from the split row on are the command window's, from row 1 to two
// above the split row the code window's; the row between belongs to none.
TEST_P(CaretRowTest, CaretGoesToTheWindowOfItsRow)
{
    const CaretCase& c = GetParam();
    TMainWindow* window =
        c.command ? static_cast<TMainWindow*>(CommandWindow) : static_cast<TMainWindow*>(CurrentCodeWindow);
    TMainWindow* focused = FocusedTextWindow;
    FocusedTextWindow = window;
    window->CreateCaret(window->CellWidth(), window->CellHeight());
    window->CaretVisibleFlag = 1;
    window->CaretColumnShown = window->CaretRowShown = 0xFFFF;
    EngineCaretPos = {3, static_cast<uint16_t>(CodeSplitRow + c.rowFromSplit)};
    PlaceEngineCaret(*window);
    EXPECT_EQ(window->CaretShown(), c.shown);
    int windowRow = EngineCaretPos.row - (c.command ? CodeSplitRow : 1);
    if (c.shown) {
        EXPECT_EQ(window->CaretRect().topLeft(), QPoint(3 * window->CellWidth(), windowRow * window->CellHeight()));
    }
    FocusedTextWindow = focused;
    if (window != CommandWindow)
        window->DestroyCaret();
}

INSTANTIATE_TEST_SUITE_P(Rows, CaretRowTest,
                         ::testing::Values(CaretCase{"FirstCommandRow", 0, true, true},
                                           CaretCase{"ThirdCommandRow", 2, true, true},
                                           CaretCase{"SplitRowInTheCommandWindow", -1, true, false},
                                           CaretCase{"SplitRowInTheCodeWindow", -1, false, false},
                                           CaretCase{"LastCodeRow", -2, false, true},
                                           CaretCase{"CommandRowInTheCodeWindow", 0, false, false}),
                         [](const ::testing::TestParamInfo<CaretCase>& info) { return std::string(info.param.name); });

}   // namespace
