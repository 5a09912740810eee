// The line-list window base over a list of generated lines: the line model,
// the scroll bar, the keys, the find and the incremental repaint.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/handover.h"
#include "resources/message_ids.h"
#include "shell/combo_history.h"
#include "shell/command_ids.h"
#include "shell/frame.h"
#include "shell/subwindow.h"
#include "shell/virtual_keys.h"
#include "shell/window_layout.h"
#include "shell/ydc.h"
#include "shell_test_main.h"
#include "target/run_control.h"

namespace {

// Lines "line N"; a table replaces some. Each PaintLine is counted by row.
class ListWindow : public TSubWindow {
public:
    // Builds a 400-by-300 MDI child of the stack window's kind, then resizes its frame so the
    // client holds the requested rows; Painted starts empty so a test sees only its own paints.
    ListWindow(uint32_t total, int rows, uint16_t headerRows = 0)
        : TSubWindow(MainFrameWindow->GetClientWindow(), "list", KindStack)
    {
        HeaderRows = headerRows;
        TotalLines = total;
        Attr.X = Attr.Y = 0;
        Attr.W = 400;
        Attr.H = 300;
        Create();
        BringToTop();
        PumpEvents();
        // The frame around the client, then the client height for the rows.
        int extra = SubWindow()->height() - height();
        // Half a cell more than the full rows leaves a partial row, and Make's check of Rows shows
        // that it is not counted.
        SubWindow()->resize(400, rows * CellHeight() + CellHeight() / 2 + extra);
        PumpEvents();
        GuiTickCount += 20;
        SelectionState = kSelectNone;
        Painted.clear();
    }

    using TSubWindow::EvMDIActivate;
    using TSubWindow::GetLine;

    // The base fills the buffer first (with a pending error, as PendingErrorShowsOnEveryLine
    // shows) and its answer wins; otherwise the text is "line N" or the table's replacement, cut
    // to size − 1 bytes plus the terminator.
    int GetLine(uint16_t row, uint32_t line, char* buffer, int size) override
    {
        if (TSubWindow::GetLine(row, line, buffer, size))
            return kLineNormal;
        char work[kLineWorkSize];
        auto special = Special.find(line);
        if (special != Special.end())
            std::snprintf(work, sizeof work, "%s", special->second.c_str());
        else
            std::snprintf(work, sizeof work, "line %u", line);
        size_t length = std::min(std::strlen(work), static_cast<size_t>(size - 1));
        std::memcpy(buffer, work, length);
        buffer[length] = 0;
        // Only the row under the cursor is marked kLineCursor.
        return row == CursorRow ? kLineCursor : kLineNormal;
    }
    void PaintLine(YDC& dc, uint16_t row) override
    {
        // Recorded before the base paints, so the rows appear in the order they are painted, which
        // ListRepaintTest compares exactly.
        Painted.push_back(row);
        TSubWindow::PaintLine(dc, row);
    }

    // The colour at the right end of a row (the filled rest of the row).
    COLORREF RowEndColour(int row)
    {
        // Two pixels in from the right, at mid-row, lies the fill past the text, so the row's
        // colour shows there without any glyph.
        QRgb rgb = Surface().pixel(width() - 2, row * CellHeight() + CellHeight() / 2);
        return MakeColorRef(qRed(rgb), qGreen(rgb), qBlue(rgb));
    }
    bool CellHasColour(int column, int row, COLORREF colour)
    {
        // True as soon as any pixel of the cell has exactly this colour.
        for (int y = row * CellHeight(); y < (row + 1) * CellHeight(); ++y)
            for (int x = column * CellWidth(); x < (column + 1) * CellWidth(); ++x) {
                QRgb rgb = Surface().pixel(x, y);
                if (MakeColorRef(qRed(rgb), qGreen(rgb), qBlue(rgb)) == colour)
                    return true;
            }
        return false;
    }
    int64_t CursorLineNow() const { return int64_t(TopLine) + int16_t(CursorRow); }

    std::map<uint32_t, std::string> Special;
    std::vector<int> Painted;
};

class ListWindowTest : public ::testing::Test {
protected:
    // Starts or reuses the one shared frame, then saves the two pieces of shared state that this
    // window kind changes.
    void SetUp() override
    {
        TestFrame();
        SavedFindHistory = *FindHistory;
        SavedStackRecord = WindowLayoutTable[KindStack];
    }
    // The find history is the frame's, shared with the other tests; the test
    // window is of the stack window's kind and writes its layout record. Its
    // MDI frame goes with it, or it would cover the real windows.
    void TearDown() override
    {
        if (Window && Window->SubWindow())
            delete Window->SubWindow();
        else
            delete Window;
        PumpEvents();
        *FindHistory = SavedFindHistory;
        WindowLayoutTable[KindStack] = SavedStackRecord;
    }
    // Keeps the window for TearDown; the Rows check fails the test when the resize gave another
    // row count.
    ListWindow& Make(uint32_t total, int rows, uint16_t headerRows = 0)
    {
        Window = new ListWindow(total, rows, headerRows);
        EXPECT_EQ(Window->Rows, rows);
        return *Window;
    }
    // Puts the list at a position and paints it all.
    static void Place(ListWindow& window, uint32_t top, uint16_t row)
    {
        // Update(1) takes the saved top line and cursor row and repaints every row; clearing
        // Painted afterwards leaves only what the next action paints.
        window.SavedTopLine = top;
        window.SavedCursorRow = row;
        window.Update(1);
        window.Painted.clear();
    }
    ListWindow* Window = nullptr;
    TComboBoxData SavedFindHistory;
    WindowLayoutRecord SavedStackRecord;
};

// Emptying a scrolled list resets the top and the cursor to zero and hides the bar; keys and
// scroll codes then paint no row.
TEST_F(ListWindowTest, EmptyListHasNoScrollBarAndKeysPaintNothing)
{
    ListWindow& window = Make(100, 10);
    Place(window, 50, 3);
    EXPECT_TRUE(window.ScrollBarShown());
    window.TotalLines = 0;
    window.Update(1);
    EXPECT_EQ(window.TopLine, 0u);
    EXPECT_EQ(window.CursorRow, 0);
    EXPECT_FALSE(window.ScrollBarShown());
    window.Painted.clear();
    window.EvKeyDown(VK_DOWN, 1, 0);
    window.EvKeyDown(VK_UP, 1, 0);
    window.EvVScroll(SB_LINEDOWN, 0);
    EXPECT_TRUE(window.Painted.empty());
}

struct BarCase {
    const char* name;
    uint32_t total, top;
    bool shown;
};

class ListScrollBarTest : public ListWindowTest, public ::testing::WithParamInterface<BarCase> { };

// Each case starts from a 100-line list at the top, then sets the total and the top: with ten
// rows, 11 lines need the bar, 10 fit, and 8 lines scrolled down by 2 still show it.
TEST_P(ListScrollBarTest, ShownWhenLongerOrScrolled)
{
    ListWindow& window = Make(100, 10);
    Place(window, 0, 0);
    window.TotalLines = GetParam().total;
    Place(window, GetParam().top, 0);
    EXPECT_EQ(window.ScrollBarShown(), GetParam().shown);
    EXPECT_EQ(window.ScrollBarState, GetParam().shown ? 3 : 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListScrollBarTest,
                         ::testing::Values(BarCase{"Longer", 11, 0, true}, BarCase{"Fits", 10, 0, false},
                                           BarCase{"ShortButScrolled", 8, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ThumbCase {
    const char* name;
    uint32_t total;
    int rows;
    uint16_t code, thumb;
    uint32_t top;
    int position;
};

class ListThumbTest : public ListWindowTest, public ::testing::WithParamInterface<ThumbCase> { };

TEST_P(ListThumbTest, ScrollCodesMoveTheTopAndTheThumb)
{
    const ThumbCase& c = GetParam();
    ListWindow& window = Make(c.total, c.rows);
    Place(window, 0, 0);
    window.EvVScroll(c.code, c.thumb);
    EXPECT_EQ(window.TopLine, c.top);
    EXPECT_EQ(window.GetScrollPos(), c.position);
    EXPECT_EQ(window.CursorRow, 0);
}

// A 15-line list in 20 rows has no room to scroll, so SB_BOTTOM leaves it at the top.
INSTANTIATE_TEST_SUITE_P(Codes, ListThumbTest,
                         ::testing::Values(ThumbCase{"Middle", 1000, 20, SB_THUMBPOSITION, 500, 490, 500},
                                           ThumbCase{"Bottom", 1000, 20, SB_BOTTOM, 0, 980, 1000},
                                           ThumbCase{"Top", 1000, 20, SB_TOP, 0, 0, 0},
                                           ThumbCase{"PastThirtyTwoBits", 10000020, 20, SB_THUMBPOSITION, 500, 5000000,
                                                     500},
                                           ThumbCase{"ShortListStaysAtTop", 15, 20, SB_BOTTOM, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A key: a key-down code, or a character (with bit 15).
constexpr uint16_t Char(uint16_t c) { return static_cast<uint16_t>(0x8000 | c); }

struct KeyCase {
    const char* name;
    uint32_t total;
    uint16_t header, fields;
    uint32_t top;
    uint16_t row, field;
    std::vector<uint16_t> keys;
    uint32_t wantTop;
    uint16_t wantRow, wantField;
};

class ListKeyTest : public ListWindowTest, public ::testing::WithParamInterface<KeyCase> { };

// Characters go to EvChar with bit 15 stripped and the rest to EvKeyDown; after the keys the saved
// top and row must equal the current ones.
TEST_P(ListKeyTest, KeysMoveTheCursor)
{
    const KeyCase& c = GetParam();
    ListWindow& window = Make(c.total, 10, c.header);
    window.FieldCount = c.fields;
    window.FieldIndex = c.field;
    Place(window, c.top, c.row);
    for (uint16_t key : c.keys) {
        if (key & 0x8000)
            window.EvChar(key & 0x7FFF, 1, 0);
        else
            window.EvKeyDown(key, 1, 0);
    }
    EXPECT_EQ(window.TopLine, c.wantTop);
    EXPECT_EQ(window.CursorRow, c.wantRow);
    EXPECT_EQ(window.FieldIndex, c.wantField);
    EXPECT_EQ(window.SavedTopLine, window.TopLine);
    EXPECT_EQ(window.SavedCursorRow, window.CursorRow);
}

// Ten rows throughout: PageDown with one header row moves the top by nine and sets the cursor on
// row 1; from top 85 two pages stop at 100 − 10 = 90; after the prefix character the next
// character moves row 4 to 5 and the one after pages the top from 0 to 10.
INSTANTIATE_TEST_SUITE_P(
    Keys, ListKeyTest,
    ::testing::Values(
        KeyCase{"DownMoves", 100, 0, 0, 0, 3, 0, {VK_DOWN}, 0, 4, 0},
        KeyCase{"DownAtTheBottomScrolls", 100, 0, 0, 0, 9, 0, {Char(0x18)}, 1, 9, 0},
        KeyCase{"DownOnTheLastLine", 100, 0, 0, 90, 9, 0, {VK_DOWN}, 90, 9, 0},
        KeyCase{"UpStopsBelowTheHeader", 100, 1, 0, 0, 1, 0, {VK_UP, Char(0x05)}, 0, 1, 0},
        KeyCase{"UpAtTheTopScrolls", 100, 1, 0, 5, 1, 0, {VK_UP}, 4, 1, 0},
        KeyCase{"RightOnTheLastFieldOfTheLastLine", 100, 0, 4, 90, 9, 3, {VK_RIGHT}, 90, 9, 3},
        KeyCase{"RightOnTheLastFieldGoesToTheNextLine", 100, 0, 4, 0, 2, 3, {Char(0x04)}, 0, 3, 0},
        KeyCase{"RightWithinTheLine", 100, 0, 4, 0, 2, 1, {VK_RIGHT}, 0, 2, 2},
        KeyCase{"LeftOnFieldZeroGoesToTheLineAbove", 100, 0, 4, 0, 2, 0, {Char(0x13)}, 0, 1, 3},
        KeyCase{"NoFieldsLeftRightDoNothing", 100, 0, 0, 0, 2, 0, {VK_LEFT, VK_RIGHT}, 0, 2, 0},
        KeyCase{"PageDownKeepsTheRow", 100, 0, 0, 0, 4, 0, {VK_NEXT}, 10, 4, 0},
        KeyCase{"PageDownLeavesTheHeaderRow", 100, 1, 0, 0, 0, 0, {VK_NEXT}, 9, 1, 0},
        KeyCase{"PageDownStopsAtTheEnd", 100, 0, 0, 85, 4, 0, {Char(0x03), Char(0x03)}, 90, 4, 0},
        KeyCase{"PageUp", 100, 0, 0, 30, 4, 0, {Char(0x12)}, 20, 4, 0},
        KeyCase{"QuoteCGoesToTheEnd", 100, 0, 0, 0, 4, 0, {Char(0x11), Char(0x03)}, 90, 4, 0},
        KeyCase{"QuoteRGoesToTheTop", 100, 0, 0, 50, 4, 0, {Char(0x11), Char(0x12)}, 0, 4, 0},
        KeyCase{"QuoteLastsOneCharacter", 100, 0, 0, 0, 4, 0, {Char(0x11), Char(0x18), Char(0x03)}, 10, 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct HitCase {
    uint32_t hit;
    uint32_t wantTop;
    uint16_t wantRow;
};

class ListScrollToLineTest : public ListWindowTest, public ::testing::WithParamInterface<HitCase> { };

// HitLine is one-based (zero means none, as FindNext leaves it), so hit + 1 names line hit.
TEST_P(ListScrollToLineTest, BringsTheHitIntoView)
{
    ListWindow& window = Make(1000, 30);
    Place(window, 0, 0);
    window.HitLine = GetParam().hit + 1;
    window.ScrollToLine();
    EXPECT_EQ(window.TopLine, GetParam().wantTop);
    EXPECT_EQ(window.CursorRow, GetParam().wantRow);
}

// In 30 rows a hit lands on row 10 when it can: 100 gives top 90; 995 is held at the last top,
// 1000 − 30 = 970, row 25; hits under 30 keep top 0 on their own row.
INSTANTIATE_TEST_SUITE_P(Hits, ListScrollToLineTest,
                         ::testing::Values(HitCase{100, 90, 10}, HitCase{995, 970, 25}, HitCase{20, 0, 20},
                                           HitCase{5, 0, 5}));

// The scroll-bar arrows move the list under the cursor, which stays on its
// line until it leaves the window; a key brings it back.
TEST_F(ListWindowTest, ArrowsKeepTheCursorOnItsLine)
{
    ListWindow& window = Make(100, 10);
    window.ActiveFlag = 1;
    Place(window, 0, 2);
    COLORREF inverted = InvertColorRef(window.Colour(0));
    EXPECT_EQ(window.RowEndColour(2), inverted);
    window.EvVScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(window.CursorLineNow(), 2);
    EXPECT_EQ(window.CursorRow, 1);
    EXPECT_EQ(window.RowEndColour(1), inverted);
    for (int i = 0; i < 3; ++i)
        window.EvVScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(window.CursorLineNow(), 2);
    for (int row = 0; row < window.Rows; ++row)
        EXPECT_NE(window.RowEndColour(row), inverted) << row;
    // Update keeps the top at 4, and the next key brings the cursor back within the rows.
    window.Update(1);
    EXPECT_EQ(window.TopLine, 4u);
    window.EvKeyDown(VK_DOWN, 1, 0);
    EXPECT_LT(window.CursorRow, window.Rows);
    EXPECT_EQ(window.RowEndColour(window.CursorRow), inverted);
    // And back up past the top of the list.
    for (int i = 0; i < 12; ++i)
        window.EvVScroll(SB_LINEUP, 0);
    EXPECT_EQ(window.TopLine, 0u);
}

// A cursor move repaints the old and the new cursor row, and a one-line
// scroll only the uncovered row besides; the other rows move on the surface.
struct RepaintCase {
    const char* name;
    uint32_t top;
    uint16_t row, key;
    std::vector<int> painted;
};

class ListRepaintTest : public ListWindowTest, public ::testing::WithParamInterface<RepaintCase> { };

TEST_P(ListRepaintTest, MovesRepaintOnlyTheirRows)
{
    const RepaintCase& c = GetParam();
    ListWindow& window = Make(100, 10);
    window.ActiveFlag = 1;
    Place(window, c.top, c.row);
    // The surface is copied first so that a scroll can be checked as rows shifted rather than
    // repainted.
    QImage before = window.Surface().copy();
    window.EvKeyDown(c.key, 1, 0);
    EXPECT_EQ(window.Painted, c.painted);
    if (window.TopLine != c.top) {
        int ch = window.CellHeight(), moved = window.TopLine > c.top ? 1 : -1;
        // Row 4 now shows the line that row 4 + moved showed.
        EXPECT_EQ(window.Surface().copy(0, 4 * ch, 100, ch), before.copy(0, (4 + moved) * ch, 100, ch));
    }
}

// Scrolling down from row 9 paints row 8 (the old cursor line, moved up) and row 9 (the uncovered
// line); on the last line nothing moves and only row 9 is repainted.
INSTANTIATE_TEST_SUITE_P(Moves, ListRepaintTest,
                         ::testing::Values(RepaintCase{"Down", 0, 3, VK_DOWN, {3, 4}},
                                           RepaintCase{"Up", 0, 3, VK_UP, {3, 2}},
                                           RepaintCase{"DownScrolls", 0, 9, VK_DOWN, {8, 9}},
                                           RepaintCase{"UpScrolls", 5, 0, VK_UP, {1, 0}},
                                           RepaintCase{"DownOnTheLastLine", 90, 9, VK_DOWN, {9}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListWindowTest, CursorRowIsInvertedOnlyInTheActiveWindow)
{
    // Inactive, the cursor row ends in the plain background; activation sets ActiveFlag and
    // repaints the row inverted, leaving the next row plain.
    ListWindow& window = Make(100, 10);
    window.ActiveFlag = 0;
    Place(window, 0, 3);
    EXPECT_EQ(window.RowEndColour(3), window.Colour(0));
    window.Painted.clear();
    window.EvMDIActivate(true);
    EXPECT_EQ(window.ActiveFlag, 1);
    EXPECT_EQ(window.RowEndColour(3), InvertColorRef(window.Colour(0)));
    EXPECT_EQ(window.RowEndColour(4), window.Colour(0));
}

TEST_F(ListWindowTest, HitPastTheLastColumnShowsAtTheRightEdge)
{
    ListWindow& window = Make(100, 10);
    // Colours whose inversions differ from them (black on white inverts into itself).
    COLORREF saved[2] = {window.Colour(0), window.Colour(1)};
    window.Layout->colours[0] = MakeColorRef(0, 0, 128);
    window.Layout->colours[1] = MakeColorRef(255, 255, 0);
    Place(window, 0, 0);
    int columns = window.Columns;
    window.Special[5] = std::string(columns + 10, 'a') + "needle";
    window.HitLine = 6;
    window.HitColumn = static_cast<uint16_t>(columns + 10);
    window.HitLength = 6;
    window.Update(0);
    COLORREF hit = InvertColorRef(window.Colour(1));
    // The match is drawn against the right edge: column columns − 2 carries the inverted text
    // colour, while columns − 4 and the row above do not.
    EXPECT_TRUE(window.CellHasColour(columns - 2, 5, hit));
    EXPECT_FALSE(window.CellHasColour(columns - 4, 5, hit));
    EXPECT_FALSE(window.CellHasColour(columns - 2, 4, hit));
    // The layout colours are shared with later windows of this kind, so they are put back.
    window.Layout->colours[0] = saved[0];
    window.Layout->colours[1] = saved[1];
}

// After a find the hit sits on the active cursor row: drawn in the
// layout's colours inverted, it stands out of the inverted bar (drawn from
// the bar's own colours it would vanish into it).
TEST_F(ListWindowTest, HitOnTheActiveCursorRowStandsOutOfTheBar)
{
    ListWindow& window = Make(100, 10);
    COLORREF saved[2] = {window.Colour(0), window.Colour(1)};
    // White background and black text: the active bar inverts to black, and the match, inverted
    // from these layout colours, shows white inside it.
    window.Layout->colours[0] = MakeColorRef(255, 255, 255);
    window.Layout->colours[1] = MakeColorRef(0, 0, 0);
    window.EvMDIActivate(true);
    Place(window, 0, 5);
    window.Special[5] = "xxxxneedle";
    window.HitLine = 6;
    window.HitColumn = 4;
    window.HitLength = 6;
    window.Update(0);
    // The cell's background is the colour most of its pixels have.
    auto mostlyWhite = [&](int column) {
        int white = 0, all = 0;
        for (int y = 5 * window.CellHeight(); y < 6 * window.CellHeight(); ++y)
            for (int x = column * window.CellWidth(); x < (column + 1) * window.CellWidth(); ++x, ++all)
                white += window.Surface().pixel(x, y) == qRgb(255, 255, 255);
        return 2 * white > all;
    };
    // Column 1 is bar, columns 4 and 5 are in the match that starts at HitColumn 4, and column 10
    // lies just past its six characters, back in the bar.
    EXPECT_FALSE(mostlyWhite(1));   // the bar
    EXPECT_TRUE(mostlyWhite(5));    // the match
    EXPECT_TRUE(mostlyWhite(4));
    EXPECT_FALSE(mostlyWhite(10));
    window.Layout->colours[0] = saved[0];
    window.Layout->colours[1] = saved[1];
}

// The shared line buffer is 512 bytes; a longer line is cut to it.
TEST_F(ListWindowTest, LineTextIsCutToTheSharedBuffer)
{
    ListWindow& window = Make(100, 10);
    Place(window, 0, 0);
    window.Special[1] = std::string(900, 'x');
    EXPECT_EQ(window.GetLineText(1), kLineScratchSize - 1);
    EXPECT_EQ(LineScratchAttributes[0], kLineNormal);
    EXPECT_EQ(window.GetLineText(2), 6);
    EXPECT_EQ(LineScratchText[6], 0);
    EXPECT_EQ(LineScratchText[7], ' ');
}

TEST_F(ListWindowTest, FindNextMovesTheCursorToTheHit)
{
    ListWindow& window = Make(1000, 30);
    Place(window, 0, 0);
    window.Special[500] = "the needle";
    // FindNext searches for the shared history's text; the Enable event only asks whether the
    // command can run now.
    AddToComboHistory(*FindHistory, "needle");
    CommandEvent enable{kCmFindNext, CommandEvent::Enable};
    EXPECT_TRUE(window.Find(enable));
    EXPECT_TRUE(enable.Enabled);
    window.EvChar(0x0C, 1, 0);   // Ctrl+L
    EXPECT_EQ(window.TopLine, 490u);
    EXPECT_EQ(window.CursorRow, 10);
    EXPECT_EQ(window.PreviousHitLine, 501u);
    EXPECT_EQ(window.HitLine, 0u);
}

TEST_F(ListWindowTest, FindWhileTheTargetRunsIsRefused)
{
    ListWindow& window = Make(1000, 30);
    Place(window, 0, 0);
    window.Special[500] = "the needle";
    AddToComboHistory(*FindHistory, "needle");
    // The run bit and the message word are put back before the checks, so later tests on the one
    // shared engine find them clear.
    RunState |= 1u;
    EngineMessageWord = 0;
    window.EvChar(0x0C, 1, 0);
    uint16_t message = EngineMessageWord;
    RunState &= ~1u;
    EngineMessageWord = 0;
    // The refusal shows only as the engine message word; the list does not move.
    EXPECT_EQ(message, 0x8015 + kStatusNotAvailable);
    EXPECT_EQ(window.TopLine, 0u);
}

TEST_F(ListWindowTest, PendingErrorShowsOnEveryLine)
{
    ListWindow& window = Make(3, 10);
    char expected[1024], line[kLineWorkSize];
    PendingErrorCode = kMessageCommandError + 1;
    TVDWindow& base = window;
    int attribute = base.GetLine(0, 8, line);
    char pending[1024];
    window.TVDWindow::GetLine(0, 0, expected);
    window.GetLine(2, 1, pending, 8);
    PendingErrorCode = 0;
    EXPECT_EQ(attribute, kLineNormal);
    EXPECT_STREQ(line, expected);
    EXPECT_EQ(std::strlen(pending), 7u);
    EXPECT_EQ(base.GetLine(0, 8, line), kLineEnd);
}

TEST_F(ListWindowTest, MinimumHeightFollowsTheList)
{
    ListWindow& window = Make(100, 10, 1);
    // With one header row and 100 lines the minimum client is three rows high; with two lines it
    // drops to two, and Update applies it as the widget's minimum height.
    EXPECT_EQ(window.MinClientHeight(), 3 * window.CellHeight());
    window.TotalLines = 2;
    EXPECT_EQ(window.MinClientHeight(), 2 * window.CellHeight());
    window.Update(1);
    EXPECT_EQ(window.minimumHeight(), 2 * window.CellHeight());
}

// Maximising and restoring a list leaves its view as it was: the cursor on
// its line and on its window row, whatever the maximised size showed; a
// cursor moved while maximised keeps its new line on the old row.
TEST_F(ListWindowTest, MaximiseAndRestoreBringTheViewBack)
{
    struct Case {
        uint32_t top;
        uint16_t row, movesWhileMaximised;
    };
    // Cases cover the top, a middle top, the last row (10) and the last top (24 = 35 − 11); the
    // last case moves the cursor twice while maximised and expects the moved line on row 3.
    for (Case c :
         {Case{0, 3, 0}, Case{7, 3, 0}, Case{7, 10, 0}, Case{24, 0, 0}, Case{24, 5, 0}, Case{3, 0, 0}, Case{7, 3, 2}}) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " row " << c.row);
        ListWindow& window = Make(35, 11);
        Place(window, c.top, c.row);
        window.Maximize();
        PumpEvents();
        ASSERT_TRUE(window.IsZoomed());
        for (int i = 0; i < c.movesWhileMaximised; ++i)
            window.CursorDown();
        int64_t line = window.CursorLineNow();
        window.Restore();
        PumpEvents();
        EXPECT_EQ(window.Rows, 11);
        EXPECT_EQ(window.CursorRow, c.row);
        EXPECT_EQ(window.CursorLineNow(), line);
        // Deleted and nulled each round, so the next Make starts fresh and TearDown finds nothing
        // left from the loop.
        delete Window;
        Window = nullptr;
        PumpEvents();
    }
}

}   // namespace
