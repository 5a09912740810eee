// The code window and the real engine together, with dry stopped in Proc1
// and its source shown: clicks reach the engine on the row under the
// pointer, and watches are added from the expression under the cursor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/breakpoints.h"
#include "engine/handover.h"
#include "engine/codepane.h"
#include "engine/textscreen.h"
#include "program/watch_list.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/command_ids.h"
#include "shell/dialog_base.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/mainwindow.h"
#include "shell/menus.h"
#include "shell/sjis_text.h"
#include "platform/system/string_resource.h"
#include "shell_test_main.h"

namespace {

void Settle()
{
    for (int i = 0; i < 10; ++i)
        RunTick();
}

void Press(QWidget* window, QEvent::Type type, QPoint point)
{
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, point, window->mapToGlobal(point), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

// The source line number the code window shows in a window row.
int LineNumberShownIn(int windowRow) { return std::atoi(ScreenRowText(windowRow + 1).c_str()); }

class CodeWindowEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestFrame();
        ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
        TypeText(CommandWindow, "G Proc1\r");
        Settle();
    }
    // No breakpoints and no watches before and after each test.
    void SetUp() override
    {
        TypeText(CommandWindow, "BC *\r");
        TypeText(CommandWindow, "Y *\r");
        Settle();
        // The first code window, whatever an earlier test left active: the
        // engine's pane and the rows read here are that window's.
        Code = static_cast<TCODEWindow*>(DebugWindowTable[KindCode]);
        if (Code->IsIconic())
            Code->EvSysCommand(SC_RESTORE);
        Code->BringToTop();
        PumpEvents();
        GuiTickCount += 20;   // long after the activation
        Code->SelectionState = kSelectNone;
        ASSERT_EQ(CodePane.paneMode, kPaneSource);
    }
    void TearDown() override
    {
        TypeText(CommandWindow, "BC *\r");
        TypeText(CommandWindow, "Y *\r");
        CommandWindow->BringToTop();
        Settle();
    }
    void ClickCell(int column, int windowRow)
    {
        QPoint point(column * Code->CellWidth() + 1, windowRow * Code->CellHeight() + 1);
        Press(Code, QEvent::MouseButtonPress, point);
        Press(Code, QEvent::MouseButtonRelease, point);
        Settle();
    }
    // Scrolls the pane until its top row shows the text: up first while no
    // row shows it, as an earlier test may have left the pane scrolled past
    // it, then down one line at a time.
    bool ScrollTopRowTo(const char* text)
    {
        struct Access : TCODEWindow {
            static auto Handler() { return &Access::EvVScroll; }
        };
        for (int i = 0; i < 40 && !PaneShows(text); ++i) {
            (Code->*Access::Handler())(SB_LINEUP, 0);
            Settle();
        }
        for (int i = 0; i < 40; ++i) {
            if (ScreenRowText(1).find(text) != std::string::npos)
                return true;
            (Code->*Access::Handler())(SB_LINEDOWN, 0);
            Settle();
        }
        return false;
    }
    bool PaneShows(const char* text)
    {
        for (int row = 1; row < CodeSplitRow - 1; ++row)
            if (ScreenRowText(row).find(text) != std::string::npos)
                return true;
        return false;
    }
    // Clicks the first cell of the text in the code pane; false when no row shows it.
    bool ClickOnText(const char* text)
    {
        for (int row = 1; row < CodeSplitRow - 1; ++row) {
            size_t column = ScreenRowText(row).find(text);
            if (column == std::string::npos)
                continue;
            ClickCell(static_cast<int>(column), row - 1);
            return true;
        }
        return false;
    }
    TCODEWindow* Code = nullptr;
};

// The line-number field toggles the breakpoint of the line shown in the
// clicked row, the top row included.
TEST_F(CodeWindowEngineTest, LineNumberClickSetsTheBreakpointOfTheRowUnderThePointer)
{
    ASSERT_TRUE(ScrollTopRowTo("NextRecord = PtrParIn->PtrComp"));
    for (int windowRow : {0, 2}) {
        SCOPED_TRACE(windowRow);
        const int line = LineNumberShownIn(windowRow);
        ASSERT_GT(line, 0) << ScreenRowText(windowRow + 1);
        ClickCell(1, windowRow);
        ASSERT_EQ(SoftwareBreakpointTable.count, 1);
        EXPECT_EQ(SoftwareBreakpointTable.entries[0].line, line);
        ClickCell(1, windowRow);
        EXPECT_EQ(SoftwareBreakpointTable.count, 0);
    }
}

// With the command window active, one click on a line number activates
// the code window and sets the breakpoint of that line.
TEST_F(CodeWindowEngineTest, LineNumberClickThatActivatesTheWindowSetsTheBreakpoint)
{
    ASSERT_TRUE(ScrollTopRowTo("NextRecord = PtrParIn->PtrComp"));
    const int line = LineNumberShownIn(2);
    CommandWindow->BringToTop();
    Settle();
    ASSERT_FALSE(Code->IsActive());
    // The press gives the window the keyboard before it arrives.
    Code->setFocus(Qt::MouseFocusReason);
    PumpEvents();
    ASSERT_TRUE(Code->IsActive());
    ClickCell(1, 2);
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    EXPECT_EQ(SoftwareBreakpointTable.entries[0].line, line);
}

// Whether the line-number field of a text-screen row is painted as the
// code cursor's.
bool RowHasCursorMark(int screenRow) { return TextScreen.cells[screenRow * kScreenRowStride + 1] == kMarkCursor; }

// A breakpoint toggled on another row leaves the cursor's mark on the
// cursor's row alone.
TEST_F(CodeWindowEngineTest, BreakpointClickLeavesOneCursorMark)
{
    ASSERT_TRUE(ScrollTopRowTo("NextRecord = PtrParIn->PtrComp"));
    ClickCell(8, 0);
    ASSERT_EQ(CodePane.cursorRow, 1);
    ClickCell(1, 2);
    ASSERT_EQ(SoftwareBreakpointTable.count, 1);
    for (int row = 1; row < CodeSplitRow - 1; ++row)
        EXPECT_EQ(RowHasCursorMark(row), row == 1) << ScreenRowText(row);
}

TEST_F(CodeWindowEngineTest, TextClickPutsTheCursorOnTheRowUnderThePointer)
{
    ClickCell(8, 2);
    EXPECT_EQ(CodeCursorModeFlag, 1u);
    EXPECT_EQ(CodePane.cursorRow, 3);
    EXPECT_EQ(CodePane.cursorColumn, 8);
}

// Ctrl+F7, and the watch command of the tool bar and the menus, add the
// expression under the code cursor.
void ExpectWatchUnderTheCursor()
{
    for (int i = 0; i < 15 && WatchReturnKind; ++i)
        RunTick();
    ASSERT_EQ(WatchCount, 1);
    EXPECT_STREQ(WatchList[0].text, "PtrGlb");
}

TEST_F(CodeWindowEngineTest, CtrlF7WatchesTheExpressionUnderTheCursor)
{
    ASSERT_TRUE(ClickOnText("PtrGlb"));
    SendKey(Code, Qt::Key_F7, QString(), Qt::ControlModifier);
    Settle();
    ExpectWatchUnderTheCursor();
}

TEST_F(CodeWindowEngineTest, WatchCommandWatchesTheExpressionUnderTheCursor)
{
    ASSERT_TRUE(ClickOnText("PtrGlb"));
    bool asked = false;
    DialogAnswer answer([&asked](QDialog& dialog) {
        asked = true;
        PressDialogButton(dialog, "cancel");
    });
    ASSERT_TRUE(TestFrame().ProcessCommand(kCmAddWatch));
    Settle();
    EXPECT_FALSE(asked);
    ExpectWatchUnderTheCursor();
}

// Without an expression under the cursor the expression dialog asks for one.
TEST_F(CodeWindowEngineTest, WatchCommandAsksWhenNoExpressionIsUnderTheCursor)
{
    ASSERT_TRUE(ClickOnText("{"));
    int asked = 0;
    DialogAnswer answer([&asked](QDialog& dialog) {
        // Asked again only when the text was refused.
        if (++asked > 1)
            return PressDialogButton(dialog, "cancel");
        QComboBox* combo = dialog.findChild<QComboBox*>("combo101");
        ASSERT_NE(combo, nullptr);
        combo->setEditText("IntGlob");
        PressDialogButton(dialog, "ok");
    });
    TestFrame().ProcessCommand(kCmAddWatch);
    for (int i = 0; i < 15 && WatchReturnKind; ++i)
        RunTick();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(WatchCount, 1);
    EXPECT_STREQ(WatchList[0].text, "IntGlob");
}

// The Ctrl the command holds for the engine is not left behind: the status
// bar shows the plain key legend afterwards, not the Ctrl one.
TEST_F(CodeWindowEngineTest, WatchCommandLeavesThePlainKeyLegend)
{
    ASSERT_TRUE(ClickOnText("{"));
    DialogAnswer answer([](QDialog& dialog) { PressDialogButton(dialog, "cancel"); });
    TestFrame().ProcessCommand(kCmAddWatch);
    Settle();
    EXPECT_EQ(KeyBarIndex & 0x3FFF, 11);
}

// The source rows of the disassembly (F3) with their heads and highlight,
// each as its text and its first cell's attribute.
std::vector<std::pair<std::string, CellAttribute>> SourceHeadRows()
{
    std::vector<std::pair<std::string, CellAttribute>> rows;
    for (int row = 1; row < CodeSplitRow - 1; ++row)
        if (CodePane.rowKind[row] == kRowSourceLine)
            rows.emplace_back(ScreenRowText(row), GetCellAttribute(0, static_cast<uint16_t>(row)));
    return rows;
}

// A switch to the other code window and back draws the pane again through
// the interface: its source rows keep their file, line and highlight.
TEST_F(CodeWindowEngineTest, DisassemblySourceRowsKeepTheirHeadsWhenTheWindowsSwitch)
{
    TVDWindow* twin = DebugWindowTable[KindCode1];
    ASSERT_NE(twin, nullptr);
    const bool twinIconic = twin->IsIconic();
    SendKey(Code, Qt::Key_F3, QString(), Qt::NoModifier);
    Settle();
    ASSERT_EQ(CodePane.paneMode, kPaneDisasm);
    const auto first = SourceHeadRows();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].first.rfind("DRY.C:0", 0), 0u) << first[0].first;
    EXPECT_NE(first[0].second, kAttrNormal);
    SendKey(Code, Qt::Key_1, QString(), Qt::ControlModifier | Qt::AltModifier);
    Settle();
    ASSERT_EQ(ActiveWindowKind, KindCode1);
    SendKey(twin, Qt::Key_0, QString(), Qt::ControlModifier | Qt::AltModifier);
    Settle();
    ASSERT_EQ(ActiveWindowKind, KindCode);
    EXPECT_EQ(SourceHeadRows(), first);
    SendKey(Code, Qt::Key_F3, QString(), Qt::NoModifier);
    Settle();
    if (twinIconic)
        twin->Minimize();
}

// The pop-up's display switch and line items name the display they lead
// to, as the engine's display changes.
TEST_F(CodeWindowEngineTest, PopupItemsNameTheOtherDisplay)
{
    ASSERT_TRUE(ActiveWindowKind == KindCode || ActiveWindowKind == KindCode1) << ActiveWindowKind;
    QMenu* menu = WindowPopupMenu(KindCode);
    auto shownTexts = [menu] {
        emit menu->aboutToShow();
        QStringList texts;
        for (uint16_t id : {kCmSourceDisasmSwitch, kCmLineNumber})
            for (QAction* action : menu->actions())
                if (action->data().toUInt() == id)
                    texts << action->text();
        return texts;
    };
    auto strings = [](unsigned first, unsigned second) {
        QStringList texts;
        for (unsigned id : {first, second}) {
            char text[64] = "";
            LoadStringResource(id, text, sizeof text);
            texts << SjisToQString(text);
        }
        return texts;
    };
    EXPECT_EQ(shownTexts(), strings(1001, 1003));
    TestFrame().ProcessCommand(kCmSourceDisasmSwitch);
    Settle();
    ASSERT_EQ(CodePane.paneMode, kPaneDisasm);
    EXPECT_EQ(shownTexts(), strings(1002, 1004));
    TestFrame().ProcessCommand(kCmSourceDisasmSwitch);
    Settle();
    EXPECT_EQ(CodePane.paneMode, kPaneSource);
    EXPECT_EQ(shownTexts(), strings(1001, 1003));
}

}   // namespace
