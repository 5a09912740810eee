// Mouse selection with its copy to the clipboard, and the find over a
// window's lines, on a window of the test's own lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <cstring>
#include <string>
#include <vector>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "resources/message_ids.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/combo_history.h"
#include "shell/frame.h"
#include "shell/sjis_text.h"
#include "shell_test_main.h"

namespace {

// A debugger window whose lines are a table; it scrolls by one line.
class LinesWindow : public TVDWindow {
public:
    // Places the window at the frame's top-left, 400 pixels wide and five text rows plus 40 pixels
    // high. It adds 20 to the tick count and clears the selection state, so every test starts with
    // no selection under way.
    explicit LinesWindow(std::vector<std::string> lines)
        : TVDWindow(MainFrameWindow->GetClientWindow(), "lines")
        , Lines(std::move(lines))
    {
        Kind = KindStack;
        SetupLayout(0);
        Attr.X = Attr.Y = 0;
        Attr.W = 400;
        Attr.H = 5 * Metrics.tmHeight + 40;
        Create();
        BringToTop();
        PumpEvents();
        GuiTickCount += 20;
        SelectionState = kSelectNone;
    }
    ~LinesWindow() override = default;

    // Line numbers here index Lines directly, independent of Top. Past the table it returns
    // kLineEnd; otherwise it copies the line with its terminator into out, which must be large
    // enough.
    int GetLine(int, uint32_t line, char* out) override
    {
        if (line >= Lines.size())
            return kLineEnd;
        std::strcpy(out, Lines[line].c_str());
        return 0;
    }
    // Rows count from Top, so Top 2 and row 1 give Lines[3]. The scratch is first filled with
    // blanks in attribute 7. Rows past the table copy an empty text and return 0.
    int GetLineText(int row) override
    {
        size_t line = static_cast<size_t>(Top + row);
        std::string text = line < Lines.size() ? Lines[line] : "";
        std::memset(LineScratchText, ' ', kLineScratchSize);
        std::memset(LineScratchAttributes, 7, kLineScratchSize);
        std::memcpy(LineScratchText, text.c_str(), text.size() + 1);
        return static_cast<int>(text.size());
    }
    // Stops once the last line is in view. With 9 lines and 4 rows, Top stops at 5. The selection
    // test relies on this when it expects Top to end at 9 - rows.
    int ScrollLineDown() override
    {
        if (Top + Rows >= static_cast<int>(Lines.size()))
            return 0;
        ++Top;
        return 1;
    }
    // Returns 0 at the first line and leaves Top unchanged.
    int ScrollLineUp() override
    {
        if (Top == 0)
            return 0;
        --Top;
        return 1;
    }

    std::vector<std::string> Lines;
    int Top = 0;
};

// Sends the event straight to the window. A release passes held as false because no button is down
// after it.
void Mouse(QWidget* window, QEvent::Type type, QPoint point, bool held)
{
    QMouseEvent event(type, point, window->mapToGlobal(point), Qt::LeftButton,
                      held ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

// One pixel inside the cell's top-left corner, so the point falls in that cell and not on the
// boundary with the previous one.
QPoint Cell(const TVDWindow& window, int column, int row)
{
    return QPoint(column * window.CellWidth() + 1, row * window.CellHeight() + 1);
}

// Press, hold for the five ticks that start a selection, drag, release.
void Drag(TVDWindow& window, QPoint from, QPoint to)
{
    Mouse(&window, QEvent::MouseButtonPress, from, true);
    // Five ticks and a SelectionStep turn the press into a selection. With four ticks it would
    // still be kSelectPressed.
    GuiTickCount += 5;
    window.SelectionStep();
    Mouse(&window, QEvent::MouseMove, to, true);
    Mouse(&window, QEvent::MouseButtonRelease, to, false);
}

// Window holds the one window that Make builds in each test; TearDown deletes it. Calling Make
// twice would leave the first window undeleted.
class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override { TestFrame(); }
    void TearDown() override
    {
        delete Window;
        PumpEvents();
    }
    LinesWindow* Make(std::vector<std::string> lines) { return Window = new LinesWindow(std::move(lines)); }
    LinesWindow* Window = nullptr;
};

// Columns on row 0 of the press and of the release, and the text the release should copy.
struct WordCase {
    int anchor, target;
    const char* copied;
};

class WordSelectionTest : public SelectionTest, public ::testing::WithParamInterface<WordCase> { };

// Within one row both ends snap to word boundaries: letters, digits and '_'
// form words, blanks form runs, other characters stand alone.
TEST_P(WordSelectionTest, SelectsWholeWords)
{
    LinesWindow& window = *Make({"int main_loop(void)  x"});
    Drag(window, Cell(window, GetParam().anchor, 0), Cell(window, GetParam().target, 0));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), GetParam().copied);
    EXPECT_EQ(window.SelectionState, kSelectNone);
}

// In "int main_loop(void)  x", main_loop spans columns 4–12 and void spans 14–17. So {12,14} grows
// to 4–17, "main_loop(void". {20,19}, dragged leftward, takes the two-blank run at 19–20.
INSTANTIATE_TEST_SUITE_P(Words, WordSelectionTest,
                         ::testing::Values(WordCase{6, 6, "main_loop"}, WordCase{1, 6, "int main_loop"},
                                           WordCase{13, 13, "("}, WordCase{12, 14, "main_loop(void"},
                                           WordCase{18, 18, ")"}, WordCase{20, 19, "  "}));

TEST_F(SelectionTest, DragBelowTheLastRowScrollsAndTakesWholeLines)
{
    LinesWindow& window = *Make({"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8"});
    int rows = window.Rows;
    // With nine lines this guarantees that lines lie below the view to scroll into.
    ASSERT_LT(rows, 8);
    Mouse(&window, QEvent::MouseButtonPress, Cell(window, 0, 1), true);
    GuiTickCount += 5;
    window.SelectionStep();
    // Below the window: every step of the timer takes one row more.
    Mouse(&window, QEvent::MouseMove, QPoint(5, rows * window.CellHeight() + 5), true);
    EXPECT_EQ(window.SelectionState, kSelectBelow);
    // Eight steps are more than the lines below the view, so the last steps find ScrollLineDown
    // refusing. The copy then holds l1 to l8, each ended by CRLF.
    for (int step = 0; step < 8; ++step)
        window.SelectionStep();
    Mouse(&window, QEvent::MouseButtonRelease, QPoint(5, rows * window.CellHeight() + 5), false);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7\r\nl8\r\n");
    EXPECT_EQ(window.Top, 9 - rows);
}

TEST_F(SelectionTest, DraggingBackRemovesTheRowsAgain)
{
    LinesWindow& window = *Make({"a0", "a1", "a2", "a3"});
    Mouse(&window, QEvent::MouseButtonPress, Cell(window, 0, 0), true);
    GuiTickCount += 5;
    window.SelectionStep();
    // The selection grows to row 2 and shrinks back to row 1, so only a0 and a1 are copied.
    Mouse(&window, QEvent::MouseMove, Cell(window, 0, 1), true);
    Mouse(&window, QEvent::MouseMove, Cell(window, 0, 2), true);
    Mouse(&window, QEvent::MouseMove, Cell(window, 0, 1), true);
    Mouse(&window, QEvent::MouseButtonRelease, Cell(window, 0, 1), false);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a0\r\na1\r\n");
}

TEST_F(SelectionTest, HeldButtonStartsTheSelectionAfterFiveTicks)
{
    LinesWindow& window = *Make({"word"});
    Mouse(&window, QEvent::MouseButtonPress, Cell(window, 1, 0), true);
    GuiTickCount += 4;
    window.SelectionStep();
    EXPECT_EQ(window.SelectionState, kSelectPressed);
    GuiTickCount += 1;
    window.SelectionStep();
    EXPECT_EQ(window.SelectionState, kSelectRows);
    Mouse(&window, QEvent::MouseButtonRelease, Cell(window, 1, 0), false);
}

// In a code window showing source the five-column line-number gutter holds
// no selection.
TEST_F(SelectionTest, CodeWindowGutterStartsNoSelection)
{
    // The pane mode is saved and set to 2 here. It is restored, and the command window brought
    // back to the front, so later tests find the frame as before.
    TCODEWindow& code = *static_cast<TCODEWindow*>(DebugWindowTable[KindCode]);
    code.BringToTop();
    PumpEvents();
    GuiTickCount += 20;
    code.SelectionState = kSelectNone;
    uint16_t mode = CodePane.paneMode;
    CodePane.paneMode = 2;
    UiRequestCode = 99;   // the clicks stay away from the engine
    Mouse(&code, QEvent::MouseButtonPress, Cell(code, 2, 1), true);
    GuiTickCount += 10;
    code.SelectionStep();
    // Ten ticks are past the five that start a selection. The press in gutter column 2 still stays
    // merely pressed.
    EXPECT_EQ(code.SelectionState, kSelectPressed);
    Mouse(&code, QEvent::MouseButtonRelease, Cell(code, 2, 1), false);
    UiRequestCode = 0;
    CodePane.paneMode = mode;
    CommandWindow->BringToTop();
    PumpEvents();
}

// findFlags 1 searches downward and 0 upward, as the cases use them. previousHitLine and
// previousHitColumn give the last hit; found, hitLine and hitColumn are the expected answers.
struct FindCase {
    const char* name;
    std::vector<std::string> lines;
    const char* text;
    uint16_t findFlags;
    uint32_t start, previousHitLine;
    uint16_t previousHitColumn;
    int found;
    uint32_t hitLine;
    uint16_t hitColumn;
};

class FindTest : public SelectionTest, public ::testing::WithParamInterface<FindCase> { };

TEST_P(FindTest, FindsTheTextFromTheStartLine)
{
    const FindCase& c = GetParam();
    LinesWindow& window = *Make(c.lines);
    AddToComboHistory(*FindHistory, c.text);
    window.FindFlags = c.findFlags;
    window.PreviousHitLine = c.previousHitLine;
    window.HitColumn = c.previousHitColumn;
    EngineMessageWord = 0;
    EXPECT_EQ(window.FindString(true, c.start, static_cast<uint32_t>(c.lines.size())), c.found);
    if (c.found) {
        EXPECT_EQ(window.HitLine, c.hitLine);
        EXPECT_EQ(window.HitColumn, c.hitColumn);
        EXPECT_EQ(window.HitLength, std::strlen(c.text));
    } else {
        // The status tells that nothing was found; an empty text asks nothing.
        EXPECT_EQ(EngineMessageWord, *c.text ? 0x8015 + kStatusNothingFound : 0);
    }
    EngineMessageWord = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Searches, FindTest,
    ::testing::Values(FindCase{"Downward", {"a", "xb", "b"}, "b", 1, 0, 0, 0, 1, 2, 1},
                      FindCase{"UpwardStopsAtLineOne", {"b", "a", "a"}, "b", 0, 2, 0, 0, 0, 0, 0},
                      FindCase{"UpwardFinds", {"a", "b", "a"}, "b", 0, 2, 0, 0, 1, 2, 0},
                      FindCase{"NextMovesOnInTheHitLine", {"abab"}, "ab", 1, 0, 1, 0, 1, 1, 2},
                      FindCase{"NextElsewhereStartsAtTheLineStart", {"abab"}, "ab", 1, 0, 5, 2, 1, 1, 0},
                      // あ is 0x82 0xA0: its second byte does not start a match.
                      FindCase{"DoubleByteCharacterStaysWhole",
                               {"\x82\xA0"
                                "b"},
                               "\xA0"
                               "b",
                               1,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0},
                      FindCase{"DoubleByteText", {"x\x82\xA0"}, "\x82\xA0", 1, 0, 0, 0, 1, 1, 1},
                      FindCase{"EmptyTextFindsNothing", {"a"}, "", 1, 0, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, FindRequestLoadsAndAnswersTheRequestWords)
{
    LinesWindow& window = *Make({"one", "two", "three"});
    AddToComboHistory(*FindHistory, "ee");
    UiRequestArgs = {};
    UiRequestArgs.a1 = 0x1000;   // find next
    UiRequestArgs.a3 = 1;
    EngineFindRequest(window);
    EXPECT_EQ(UiRequestArgs.result[0], 1u);
    EXPECT_EQ(UiRequestArgs.a2, 0u);   // downward
    EXPECT_EQ(UiRequestArgs.result[1], 2u);
    EXPECT_EQ(UiRequestArgs.result[2], 3u);
    EXPECT_EQ(UiRequestArgs.result[3], 5u);
}

}   // namespace
