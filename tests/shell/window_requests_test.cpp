// The service of the engine's requests and the painting of the text screen's
// cells with their attributes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <cstdio>
#include <cstring>

#include "engine/handover.h"
#include "engine/textscreen.h"
#include "target/emulator_calls.h"
#include "platform/system/string_resource.h"
#include "resources/message_ids.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/combo_history.h"
#include "shell/command_ids.h"
#include "shell/dialog_base.h"
#include "shell/frame.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"
#include "shell/status_bar.h"
#include "shell/ydc.h"
#include "shell_test_main.h"
#include "target/emulator_calls.h"
#include "target/flash_buffer.h"
#include "target/memory_layer.h"

namespace {

uint8_t* Cell(int column, int row) { return TextScreen.cells + row * kScreenRowStride + column * 2; }

QColor PixelOfCell(TMainWindow& window, int column, int windowRow, int dx = 0, int dy = 0)
{
    return QColor(window.Surface().pixel(column * window.CellWidth() + dx, windowRow * window.CellHeight() + dy));
}

class WindowRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        // The command window's second row, emptied on the screen and on the
        // window (what an earlier command wrote there is painted there too);
        // the engine's text is put back at the end.
        Row = CodeSplitRow + 1;
        std::memcpy(SavedRow, Cell(0, Row), sizeof SavedRow);
        std::memset(Cell(0, Row), 0, sizeof SavedRow);
        PaintRow(kScreenColumns);
    }
    void TearDown() override
    {
        std::memcpy(Cell(0, Row), SavedRow, sizeof SavedRow);
        PaintRow(kScreenColumns);
    }
    void PutCell(int column, uint8_t character, uint8_t attribute)
    {
        Cell(column, Row)[0] = character;
        Cell(column, Row)[1] = attribute;
    }
    void PaintRow(int endColumn)
    {
        MarkRectDirty(0, static_cast<uint16_t>(Row), static_cast<uint16_t>(endColumn), static_cast<uint16_t>(Row + 1));
        UiRequestCode = 0;
        HandleEngineRequest(*CommandWindow);
    }
    int Row = 0;
    uint8_t SavedRow[kScreenColumns * 2];
};

TEST_F(WindowRequestsTest, CellAttributesSelectTheWindowColours)
{
    TMainWindow& window = *CommandWindow;
    PutCell(0, 'A', 0x70);
    PutCell(1, 'B', 0x60);
    PutCell(2, 'C', 0x20);
    PutCell(3, ' ', 0x07);
    PaintRow(4);
    EXPECT_EQ(ScreenDirtyRect[0].rowEnd, 0);   // painted panes are clean
    EXPECT_EQ(PixelOfCell(window, 0, 1), ToQColor(window.Colour(1)));
    EXPECT_EQ(PixelOfCell(window, 1, 1), ToQColor(InvertColorRef(window.Colour(0))));
    EXPECT_EQ(PixelOfCell(window, 2, 1), ToQColor(window.Colour(2)));
    EXPECT_FALSE(CellHasInk(window, 3, 1));
}

TEST_F(WindowRequestsTest, DoubleByteCharacterSpansTwoCellsAndBreakpointRowIsUnderlined)
{
    TMainWindow& window = *CommandWindow;
    PutCell(0, 0x83, 7);   // ア
    PutCell(1, 0x41, 7);
    PutCell(5, ' ', 0x0F);
    PaintRow(8);
    EXPECT_TRUE(CellHasInk(window, 0, 1));
    EXPECT_TRUE(CellHasInk(window, 1, 1));
    EXPECT_FALSE(CellHasInk(window, 2, 1) && !CellHasInk(window, 3, 1));
    int bottom = window.CellHeight() - 1;
    EXPECT_EQ(PixelOfCell(window, 6, 1, 1, bottom), ToQColor(window.Colour(1)));
    EXPECT_EQ(PixelOfCell(window, 6, 1, 1, bottom - 1), ToQColor(window.Colour(0)));
}

TEST_F(WindowRequestsTest, DirtyRectStartingAtATrailByteRepaintsFromColumnZero)
{
    TMainWindow& window = *CommandWindow;
    PaintRow(8);
    PutCell(0, 0x83, 7);
    PutCell(1, 0x41, 7);
    MarkCellDirty(1, static_cast<uint16_t>(Row));   // only the trail byte's cell
    HandleEngineRequest(window);
    EXPECT_TRUE(CellHasInk(window, 0, 1));
}

// Saves two rows of the screen and puts them back, on the window too.
class ScreenRowsKept {
public:
    explicit ScreenRowsKept(int row)
        : Row(row)
    {
        std::memcpy(Saved, Cell(0, row), sizeof Saved);
    }
    ~ScreenRowsKept()
    {
        std::memcpy(Cell(0, Row), Saved, sizeof Saved);
        MarkRectDirty(0, static_cast<uint16_t>(Row), kScreenColumns, static_cast<uint16_t>(Row + 2));
        UiRequestCode = 0;
        HandleEngineRequest(*CommandWindow);
    }

private:
    int Row;
    uint8_t Saved[2 * kScreenColumns * 2];
};

void PaintPixelMark(TMainWindow& window, int windowRow)
{
    YClientDC dc(window);
    dc.FillRect(QRect(0, windowRow * window.CellHeight(), window.CellWidth(), window.CellHeight()), window.Colour(1));
}

void RequestScroll(TMainWindow& window, int from, int to, int moved)
{
    UiRequestCode = 5;
    UiRequestArgs.a1 = 0;   // the command area
    UiRequestArgs.a2 = static_cast<uintptr_t>(from);
    UiRequestArgs.a3 = static_cast<uintptr_t>(to);
    UiRequestArgs.a4 = static_cast<uintptr_t>(moved);
    HandleEngineRequest(window);
}

// The engine has already moved the rows of the text screen: the window
// paints the scrolled region from it once, when the engine waits, together
// with the rows written after the scroll.
TEST_F(WindowRequestsTest, ScrolledRowsArePaintedFromTheScreenOnceTheEngineWaits)
{
    TMainWindow& window = *CommandWindow;
    ScreenRowsKept kept(Row - 1);
    PutCell(0, 'X', 7);
    PaintRow(1);
    ASSERT_TRUE(CellHasInk(window, 0, 1));
    Cell(0, Row - 1)[0] = 'X';   // the engine's scroll: row 1 moved to row 0
    Cell(0, Row - 1)[1] = 7;
    PutCell(0, ' ', 7);
    RequestScroll(window, 1, 0, window.Rows - 1);
    EXPECT_EQ(UiRequestCode, 0);
    PutCell(3, 'Z', 7);   // a line written after the scroll
    PaintRow(4);
    EXPECT_FALSE(CellHasInk(window, 3, 1)) << "nothing is drawn while the engine runs on";
    PaintDeferredRows();
    EXPECT_TRUE(CellHasInk(window, 0, 0));
    EXPECT_FALSE(CellHasInk(window, 0, 1));
    EXPECT_TRUE(CellHasInk(window, 3, 1));
    EXPECT_EQ(window.DeferredRowEnd, 0);
}

// The rows of request 5 are relative to the pane: a region that begins
// below the pane's first row repaints only its own rows.
TEST_F(WindowRequestsTest, ScrollRequestKeepsToItsRegion)
{
    TMainWindow& window = *CommandWindow;
    ScreenRowsKept kept(Row + 1), uncovered(Row + 3);
    for (int column = 0; column < kScreenColumns; ++column) {   // whatever the engine wrote there
        Cell(column, Row + 3)[0] = ' ';
        Cell(column, Row + 3)[1] = 7;
    }
    PaintPixelMark(window, 1);   // above the region: not the screen's, kept
    PaintPixelMark(window, 4);   // the region's uncovered last row
    Cell(0, Row + 1)[0] = 'Y';   // row 3 moved to row 2
    Cell(0, Row + 1)[1] = 7;
    RequestScroll(window, 3, 2, 2);
    PaintDeferredRows();
    EXPECT_TRUE(CellHasInk(window, 0, 1));
    EXPECT_TRUE(CellHasInk(window, 0, 2));
    EXPECT_FALSE(CellHasInk(window, 0, 4));
    window.Invalidate();
    window.UpdateWindow();
}

TEST_F(WindowRequestsTest, ScrollPositionRequestMovesTheNamedWindowsThumb)
{
    UiRequestCode = 22;
    UiRequestArgs.a1 = 1;
    UiRequestArgs.a2 = 500;
    HandleEngineRequest(*CommandWindow);
    EXPECT_EQ(CommandWindow->GetScrollPos(), 500);
    UiRequestCode = 22;
    UiRequestArgs.a1 = 0;
    UiRequestArgs.a2 = 250;
    HandleEngineRequest(*CommandWindow);
    EXPECT_EQ(CurrentCodeWindow->GetScrollPos(), 250);
    EXPECT_EQ(CommandWindow->GetScrollPos(), 500);
    EXPECT_EQ(UiRequestCode, 0);
}

TEST_F(WindowRequestsTest, ErrorBoxShowsTheMessageWithoutItsLeadingBreak)
{
    std::strcpy(MessageBuffer, "\n  Boom happened");
    uint16_t fatal = FatalExitFlags;
    NextBoxAnswer = 0;   // the box could not be shown
    UiRequestCode = 11;
    HandleEngineRequest(*CommandWindow);
    NextBoxAnswer = IDOK;
    EXPECT_EQ(LastBox.text, "Boom happened");
    EXPECT_EQ(LastBox.title, "VELDRIN ERROR");
    EXPECT_EQ(LastBox.style & 0xF0, MB_ICONEXCLAMATION);
    EXPECT_EQ(FatalExitFlags, fatal);
    EXPECT_EQ(UiRequestCode, 0);
}

TEST_F(WindowRequestsTest, CommandsGoToTheActiveWindowsTableThenItsBases)
{
    VD_Frame& frame = TestFrame();
    frame.GetClientWindow()->setActiveSubWindow(CommandWindow->SubWindow());
    QGuiApplication::clipboard()->setText("paste");
    EXPECT_TRUE(frame.IsCommandEnabled(kCmPaste));       // the command window's own row
    EXPECT_TRUE(frame.IsCommandEnabled(kCmFind));        // its base's row
    EXPECT_FALSE(frame.IsCommandEnabled(kCmFindNext));   // no search text yet
    EXPECT_FALSE(frame.ProcessCommand(9999));
    int boxes = 0;
    {
        DialogAnswer answer([&boxes](QDialog& dialog) {
            ++boxes;
            dialog.reject();
        });
        ASSERT_TRUE(frame.ProcessCommand(kCmFind));
    }
    EXPECT_EQ(boxes, 1);   // the engine asked for the search text
}

// Find and find next of the text windows reach the engine as its Ctrl keys
// would: find asks for the text in the search box, find next searches for
// the last text at once; in the command area and in the code pane alike.
TEST_F(WindowRequestsTest, FindAndFindNextReachTheEngine)
{
    VD_Frame& frame = TestFrame();
    const TComboBoxData kept = *FindHistory;
    *FindHistory = {{"0"}, "0"};   // in a banner, a source or a disassembly line
    struct Case {
        uint16_t command;
        int boxes;
    } cases[] = {{kCmFind, 1}, {kCmFindNext, 0}};
    for (TMainWindow* window :
         {static_cast<TMainWindow*>(CommandWindow), static_cast<TMainWindow*>(CurrentCodeWindow)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << window->Kind << " " << c.command);
            frame.GetClientWindow()->setActiveSubWindow(window->SubWindow());
            PumpEvents();
            int boxes = 0;
            window->HitLine = 0;
            {
                DialogAnswer answer([&boxes](QDialog& dialog) {
                    ++boxes;
                    PressDialogButton(dialog, "ok");
                });
                ASSERT_TRUE(frame.ProcessCommand(c.command));
            }
            EXPECT_EQ(boxes, c.boxes);
            EXPECT_NE(window->HitLine, 0u) << "searched for the history's text";
        }
    }
    *FindHistory = kept;
    CommandWindow->BringToTop();
    PumpEvents();
}

// F4 asks for the search text in the text windows as the menu's find does,
// Ctrl+F4 searches for the last text at once.
TEST_F(WindowRequestsTest, F4FindsAndCtrlF4FindsNextInTheTextWindows)
{
    const TComboBoxData kept = *FindHistory;
    *FindHistory = {{"0"}, "0"};
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int boxes;
    } cases[] = {{Qt::NoModifier, 1}, {Qt::ControlModifier, 0}};
    for (TMainWindow* window :
         {static_cast<TMainWindow*>(CommandWindow), static_cast<TMainWindow*>(CurrentCodeWindow)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << window->Kind << " " << c.modifiers);
            window->BringToTop();
            PumpEvents();
            int boxes = 0;
            std::string title;
            window->HitLine = 0;
            {
                DialogAnswer answer([&](QDialog& dialog) {
                    ++boxes;
                    title = dialog.windowTitle().toStdString();
                    PressDialogButton(dialog, "ok");
                });
                SendKey(window, Qt::Key_F4, QString(), c.modifiers);
                PumpEvents();
            }
            EXPECT_EQ(boxes, c.boxes);
            if (c.boxes) {
                EXPECT_EQ(title, "文字列検索");
            }
            EXPECT_NE(window->HitLine, 0u) << "searched for the text";
        }
    }
    *FindHistory = kept;
    CommandWindow->BringToTop();
    PumpEvents();
}

// Every line of a list window shows a pending error; a code with bit 15
// (a status poll) names the same text.
TEST(ListLineTest, PendingErrorLineUsesTheCodeWithoutBit15)
{
    TestFrame();
    char expected[1024], line[1024];
    LoadStringResource(kMessageCommandError + 1, expected, sizeof expected);
    ASSERT_NE(expected[0], 0);
    PendingErrorCode = 0x8000 | (kMessageCommandError + 1);
    EXPECT_EQ(DebugWindowTable[KindWatch]->GetLine(0, 3, line), 7);
    PendingErrorCode = 0;
    EXPECT_STREQ(line, expected);
}

class EngineTickTest : public ::testing::Test {
protected:
    void SetUp() override { TestFrame(); }
    static void Tick() { RunTick(); }
};

TEST_F(EngineTickTest, RunFailureStatusIsShownAloneAndCleared)
{
    char expected[256];
    LoadStringResource(kStringProgramFailedCpuReset, expected, sizeof expected);
    PendingErrorCode = kStringProgramFailedCpuReset;
    Tick();
    EXPECT_EQ(PendingErrorCode, 0);
    EXPECT_EQ(LastBox.title, "System Error");
    EXPECT_EQ(LastBox.text, expected);
    EXPECT_EQ(LastBox.style & 0x0F, MB_OK);
}

TEST_F(EngineTickTest, PendingErrorAsksWhetherToSetTheTargetUpAgain)
{
    PendingErrorCode = kMessageCommandError + 1;
    NextBoxAnswer = IDNO;
    Tick();
    NextBoxAnswer = IDOK;
    char error[256], question[256];
    LoadStringResource(kMessageCommandError + 1, error, sizeof error);
    LoadStringResource(kStringReinitQuestion, question, sizeof question);
    EXPECT_EQ(LastBox.text, std::string(error) + "\n" + question);
    EXPECT_EQ(LastBox.style & 0x0F, MB_YESNO);
    EXPECT_EQ(PendingErrorCode, 0);
}

TEST_F(EngineTickTest, TheQuestionNamesFlashDataNotYetProgrammed)
{
    WriteTargetByte(0xBFC00000, 0x12);   // the demo board's flash area
    ASSERT_EQ(AnyDirtyFlashSector(), 1);
    PendingErrorCode = kMessageCommandError + 1;
    NextBoxAnswer = IDNO;
    Tick();
    NextBoxAnswer = IDOK;
    InvalidateFlashBuffers();
    char error[256], dirty[256], question[256];
    LoadStringResource(kMessageCommandError + 1, error, sizeof error);
    LoadStringResource(kStringDirtyFlashNotice, dirty, sizeof dirty);
    LoadStringResource(kStringReinitQuestion, question, sizeof question);
    EXPECT_EQ(LastBox.text, std::string(error) + "\n" + dirty + "\n" + question);
}

TEST_F(EngineTickTest, StatusMessageWordGoesToTheStatusBar)
{
    char text[256];
    LoadStringResource(722, text, sizeof text);
    EngineMessageWord = 0x8000 | 22;
    Tick();
    EXPECT_EQ(EngineMessageWord, 0);
    EXPECT_EQ(MainStatusBar->MessageText(), SjisToQString(text));
}

TEST_F(EngineTickTest, EmulatorErrorWordShowsTheEmulatorsText)
{
    std::strcpy(EmuErrorText, "\x83\x75\x83\x8C\x81\x5B\x83\x4E cause");   // ブレーク cause
    EngineMessageWord = MessageWordEmuErrorText;
    Tick();
    EXPECT_EQ(MainStatusBar->MessageText(), SjisToQString(EmuErrorText));
    EmuErrorText[0] = 0;
}

}   // namespace

namespace {

TEST(WindowCloseBoxTest, DebuggerWindowsAreMinimisedInsteadOfClosed)
{
    TestFrame();
    ASSERT_TRUE(CommandWindow->SubWindow()->close() == false);
    PumpEvents();
    EXPECT_TRUE(CommandWindow->IsIconic());
    CommandWindow->Restore();
    CommandWindow->BringToTop();
    PumpEvents();
    EXPECT_FALSE(CommandWindow->IsIconic());
}

}   // namespace
