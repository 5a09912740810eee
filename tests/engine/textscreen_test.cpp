// The text screen: cells and attributes from byte sequences, dirty
// rectangles, regions, scrolling and the screen split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_task_runner.h"
#include "engine/codepane.h"
#include "textscreen_fixture.h"

namespace {

// One screen cell as the test reads it back: its character byte and its attribute byte. The
// defaulted == compares both, so EXPECT_EQ on two vectors fails on the first cell that differs.
struct Cell {
    uint8_t character;
    uint8_t attribute;
    bool operator==(const Cell&) const = default;
};

// Prints both bytes as numbers, so that failure messages show control bytes, lead bytes and
// attributes readably.
std::ostream& operator<<(std::ostream& out, const Cell& c)
{
    return out << "{" << int(c.character) << "," << int(c.attribute) << "}";
}

// One row of the byte-sequence table. The bytes are written from startColumn on row kCommandTop.
// The cells list is checked from that column on, and endColumn is the cursor column expected
// afterwards.
struct CellCase {
    const char* name;
    std::string bytes;
    uint16_t startColumn;
    std::vector<Cell> cells;   // from the start column on
    // This column may lie past the screen width. In BeyondTheWidth, "xyz" starts at kScreenColumns
    // - 1: only 'x' is stored, yet the cursor ends at kScreenColumns + 2.
    uint16_t endColumn;
};

class ScreenCellTest : public TextScreenFixture, public ::testing::WithParamInterface<CellCase> { };

TEST_P(ScreenCellTest, BytesGiveCells)
{
    const CellCase& c = GetParam();
    const uint16_t row = kCommandTop;
    SetCursorCell(c.startColumn, row);
    Put(c.bytes);
    std::vector<Cell> cells;
    // Only as many cells as the case lists are read back, so cells after them are not checked.
    for (size_t i = 0; i < c.cells.size(); ++i)
        cells.push_back({Char(c.startColumn + i, row), Attr(c.startColumn + i, row)});
    EXPECT_EQ(cells, c.cells);
    EXPECT_EQ(TextScreen.cursorColumn, c.endColumn);
    // writePos follows the cursor at two bytes per cell. For example, endColumn 2 on row r gives r
    // * kScreenRowStride + 4, even when the column is past the width.
    EXPECT_EQ(TextScreen.writePos, row * kScreenRowStride + c.endColumn * 2u);
}

// ColourEscape: the bytes after 0xFF give 'A' attribute 0x60, and after 0xFE 'B' gets 7 again.
// Escapes take no cells, so the cursor ends at 2. TabFromThree blanks columns 3 to 7 and stops at
// 8, while a tab already on 8 goes on to 16. BackspaceAtZero leaves the cell at {0,0} and the
// column at 0. CarriageReturn goes back to column 0, so 'c' overwrites 'a'. In SjisAtLastColumn
// the pair does not fit, so one blank is written and the cursor still moves two columns.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ScreenCellTest,
    ::testing::Values(CellCase{"ColourEscape",
                               "\xFF\x03"
                               "A\xFE"
                               "B",
                               0,
                               {{'A', 0x60}, {'B', 7}},
                               2},
                      CellCase{"EveryColour",
                               "\xFF\x01"
                               "a\xFF\x02"
                               "b\xFF\x04"
                               "c\xFF\x05"
                               "d\xFF\x07"
                               "e",
                               0,
                               {{'a', 0x20}, {'b', 0x30}, {'c', 0x70}, {'d', 0x02}, {'e', 0x06}},
                               5},
                      // An invalid selector keeps the attribute of before the escape.
                      CellCase{"InvalidSelector",
                               "\xFF\x03"
                               "a\xFF"
                               "b",
                               0,
                               {{'a', 0x60}, {'b', 0x60}},
                               2},
                      CellCase{"SjisPair", "\x82\xa0", 0, {{0x82, 7}, {0xA0, 7}}, 2},
                      CellCase{"SjisAtLastColumn", "\x82\xa0", kScreenColumns - 1, {{' ', 7}}, kScreenColumns + 1},
                      // A lead byte without a valid trail is a blank; the byte goes on.
                      CellCase{"LeadWithoutTrail", "\x82\x20Z", 0, {{' ', 7}, {' ', 7}, {'Z', 7}}, 3},
                      CellCase{"LeadThenLineEnd", "a\x82\r", 0, {{'a', 7}, {' ', 7}}, 0},
                      CellCase{"HalfWidthKana", "\xB1\xB2", 0, {{0xB1, 7}, {0xB2, 7}}, 2},
                      CellCase{"TabFromThree", "\t", 3, {{' ', 7}, {' ', 7}, {' ', 7}, {' ', 7}, {' ', 7}}, 8},
                      CellCase{"TabOnAStop", "\t", 8, {{' ', 7}}, 16},
                      CellCase{"BackspaceAtZero", "\b", 0, {{0, 0}}, 0},
                      CellCase{"Backspace", "xy\b", 0, {{'x', 7}, {' ', 7}}, 1},
                      CellCase{"CarriageReturn", "ab\rc", 0, {{'c', 7}, {'b', 7}}, 1},
                      CellCase{"OtherControlsIgnored",
                               "\x0b\x0c"
                               "a",
                               0,
                               {{'a', 7}},
                               1},
                      CellCase{"BeyondTheWidth", "xyz", kScreenColumns - 1, {{'x', 7}}, kScreenColumns + 2}));

// With rightEdge 20, a pair starting at 19 would need column 20. Only a blank is written at 19,
// column 20 stays 0, and the cursor still advances two columns, to 21.
TEST_F(TextScreenFixture, PairAtRightEdgeMinusOneIsOneBlank)
{
    TextScreen.rightEdge = 20;
    SetCursorCell(19, kCommandTop);
    Put("\x82\xa0");
    EXPECT_EQ(Char(19, kCommandTop), ' ');
    EXPECT_EQ(Char(20, kCommandTop), 0);
    EXPECT_EQ(TextScreen.cursorColumn, 21);
}

// Writes past rightEdge are dropped but still move the cursor: "abcdef" from column 0 keeps "abc"
// and ends at 6. A row above kCommandTop lies outside the live rows, so nothing lands there.
TEST_F(TextScreenFixture, RightEdgeAndLiveRowsBoundWrites)
{
    TextScreen.rightEdge = 3;
    SetCursorCell(0, kCommandTop);
    Put("abcdef");
    EXPECT_EQ(Row(kCommandTop), "abc");
    EXPECT_EQ(TextScreen.cursorColumn, 6);
    SetCursorCell(0, kCommandTop - 1);   // above the live bounds
    Put("no");
    EXPECT_EQ(Row(kCommandTop - 1), "");
}

// With attributeLock set, neither the selector escape nor the 0xFE byte changes what is written:
// both cells keep the 0x70 set beforehand.
TEST_F(TextScreenFixture, AttributeLockRestoresTheSavedAttribute)
{
    TextScreen.attribute = 0x70;
    TextScreen.attributeLock = 1;
    SetCursorCell(0, kCommandTop);
    Put("\xFF\x03"
        "a\xFE"
        "b");
    EXPECT_EQ(Attr(0, kCommandTop), 0x70);
    EXPECT_EQ(Attr(1, kCommandTop), 0x70);
}

// With JapaneseTextFlag 0, 0x82 is no lead byte, so even at the last column it is stored as itself
// rather than as a blank.
TEST_F(TextScreenFixture, JapaneseOffWritesBytesSingly)
{
    JapaneseTextFlag = 0;
    SetCursorCell(kScreenColumns - 1, kCommandTop);
    Put("\x82");
    EXPECT_EQ(Char(kScreenColumns - 1, kCommandTop), 0x82);
}

// With CodeDisplayMode 0, tab stops in the code region count from column 5, so a tab from 6 goes
// to 13. With mode 2 they count from 0, so it goes to 8. The mode is set back to 0 because it is
// global state other tests see.
TEST_F(TextScreenFixture, TabInTheDisassemblyPaneCountsFromColumnFive)
{
    SwitchRegion(kRegionCommand, kRegionCode);
    CodeDisplayMode = 0;
    SetCursorCell(6, 2);
    Put("\t");
    EXPECT_EQ(TextScreen.cursorColumn, 13);
    CodeDisplayMode = 2;
    SetCursorCell(6, 2);
    Put("\t");
    EXPECT_EQ(TextScreen.cursorColumn, 8);
    CodeDisplayMode = 0;
}

// ---- Dirty rectangles ----

TEST_F(TextScreenFixture, WritesMarkTheirPane)
{
    // Rect 0 collects the command pane and rect 1 the code pane. The ranges are half-open: "ab" at
    // column 4 gives columns [4,6) and a single row. A rowEnd of 0 means the rect is empty.
    SetCursorCell(4, kCommandTop + 1);
    Put("ab");
    EXPECT_EQ(ScreenDirtyRect[0].columnBegin, 4);
    EXPECT_EQ(ScreenDirtyRect[0].columnEnd, 6);
    EXPECT_EQ(ScreenDirtyRect[0].rowBegin, kCommandTop + 1);
    EXPECT_EQ(ScreenDirtyRect[0].rowEnd, kCommandTop + 2);
    EXPECT_EQ(ScreenDirtyRect[1].rowEnd, 0);
}

TEST_F(TextScreenFixture, RectStraddlingTheSplitMarksBothPanes)
{
    // The rect is cut at ScreenSplitRow. Rows 5 to the split go to rect 1, rows from the split to
    // ScreenSplitRow + 3 go to rect 0, and both keep columns 2 to 10.
    MarkRectDirty(2, 5, 10, ScreenSplitRow + 3);
    EXPECT_EQ(ScreenDirtyRect[1].rowBegin, 5);
    EXPECT_EQ(ScreenDirtyRect[1].rowEnd, ScreenSplitRow);
    EXPECT_EQ(ScreenDirtyRect[1].columnBegin, 2);
    EXPECT_EQ(ScreenDirtyRect[1].columnEnd, 10);
    EXPECT_EQ(ScreenDirtyRect[0].rowBegin, ScreenSplitRow);
    EXPECT_EQ(ScreenDirtyRect[0].rowEnd, ScreenSplitRow + 3);
}

TEST_F(TextScreenFixture, CellsOutsideTheBufferAreNotMarked)
{
    // Column kScreenColumns and row kScreenCellRows are one past the buffer, so neither pane's
    // rect grows.
    MarkCellDirty(kScreenColumns, 3);
    MarkCellDirty(3, kScreenCellRows);
    EXPECT_EQ(ScreenDirtyRect[0].rowEnd, 0);
    EXPECT_EQ(ScreenDirtyRect[1].rowEnd, 0);
}

// ---- Clearing, attributes, cursor ----

TEST_F(TextScreenFixture, ClearRowFrom)
{
    SetCursorCell(0, kCommandTop);
    Put("\xFF\x03"
        "abcdef");
    // Resets the dirty rects so the next checks see only what the clear marks.
    ClearDirty();
    // Clearing from column 2 blanks the characters and also sets their attribute back to 7,
    // although "\xFF\x03" had been written before them.
    ClearRowFrom(2, kCommandTop);
    EXPECT_EQ(Row(kCommandTop), "ab");
    EXPECT_EQ(Attr(5, kCommandTop), 7);
    EXPECT_EQ(ScreenDirtyRect[0].columnBegin, 2);
    ClearRowFrom(0, 60000);   // the row is clamped, nothing overruns
    // Row 60000 ends up on the buffer's last row, which reads blank afterwards.
    EXPECT_EQ(Char(0, kScreenCellRows - 1), ' ');
    char buffer[kCaptureBufferSize];
    // While a console capture runs, ClearRowFrom leaves the cells alone, so the row still reads
    // "ab" after the capture ends.
    BeginConsoleCapture(buffer);
    ClearRowFrom(0, kCommandTop);
    EndConsoleCapture();
    EXPECT_EQ(Row(kCommandTop), "ab") << "nothing is cleared while a capture runs";
}

TEST_F(TextScreenFixture, CellAttributeAccess)
{
    SetCellAttribute(3, 4, 0x17);
    EXPECT_EQ(GetCellAttribute(3, 4), 0x17);
    // Row 4 belongs to the code pane's rect, and the rect's end is half-open, hence 5.
    EXPECT_EQ(ScreenDirtyRect[1].rowEnd, 5);
    // A column one past the buffer is neither written nor read; reading it yields kAttrNormal.
    SetCellAttribute(kScreenColumns, 4, 1);   // ignored
    EXPECT_EQ(GetCellAttribute(kScreenColumns, 4), kAttrNormal);
}

TEST_F(TextScreenFixture, LocateCountsFromTheRegionTop)
{
    // The row given to LocateCursor counts from the region's top row. Values too large are held to
    // the last column and to kCommandBottom - 1.
    LocateCursor(5, 2);
    EXPECT_EQ(TextScreen.cursorColumn, 5);
    EXPECT_EQ(TextScreen.cursorRow, kCommandTop + 2);
    LocateCursor(500, 50);
    EXPECT_EQ(TextScreen.cursorColumn, kScreenColumns - 1);
    EXPECT_EQ(TextScreen.cursorRow, kCommandBottom - 1);
}

// ---- Regions ----

TEST_F(TextScreenFixture, SwitchRegionKeepsEachCursor)
{
    // Each region keeps its own cursor. Switching saves the command cursor (7, kCommandTop + 2),
    // and ResetRegion brings it back, while the code region keeps the column 3 it was given.
    SetCursorCell(7, kCommandTop + 2);
    SwitchRegion(kRegionCommand, kRegionCode);
    EXPECT_EQ(TextScreen.region, kRegionCode);
    EXPECT_EQ(TextScreen.topRow, 1);
    EXPECT_EQ(TextScreen.bottomRow, ScreenSplitRow);
    SetCursorCell(3, 4);
    ResetRegion();
    EXPECT_EQ(TextScreen.region, kRegionCommand);
    EXPECT_EQ(TextScreen.cursorColumn, 7);
    EXPECT_EQ(TextScreen.cursorRow, kCommandTop + 2);
    EXPECT_EQ(ScreenRegions[kRegionCode].cursorColumn, 3);
}

TEST_F(TextScreenFixture, LineFeedsAreIgnoredInRegionTwo)
{
    ScreenRegions[kRegionNoLineFeed] = {0, 3, 3, 4};
    SwitchRegion(kRegionCommand, kRegionNoLineFeed);
    // In this region '\n' moves neither the row nor the column, so all four characters land
    // together on row 3.
    Put("ab\ncd");
    EXPECT_EQ(Row(3), "abcd");
    EXPECT_EQ(TextScreen.cursorRow, 3);
}

// ---- Scrolling ----

TEST_F(TextScreenFixture, LineFeedAtTheBottomScrollsWithRequestFive)
{
    // Puts a different letter on each command row so that the shift is visible, leaving the cursor
    // on the last row.
    for (uint16_t row = kCommandTop; row < kCommandBottom; ++row) {
        SetCursorCell(0, row);
        Put(std::string(1, static_cast<char>('a' + row - kCommandTop)));
    }
    ConsoleTaskRunner task;
    // The write runs as the console task, so the line feed at the bottom row becomes request 5,
    // which the runner records.
    task.Run([] { ScreenPutCell('\n'); });
    ASSERT_EQ(task.Count(5), 1);
    const TaskRequest& r = task.requests.front();
    EXPECT_EQ(r.a1, 0u);
    EXPECT_EQ(r.a2, 1u);
    EXPECT_EQ(r.a3, 0u);
    EXPECT_EQ(r.a4, kCommandBottom - kCommandTop - 1u);
    // Every row moved up by one: the top row now shows the second letter, and the last row is
    // blank. The cursor stays on the last row at column 0.
    EXPECT_EQ(Row(kCommandTop), "b");
    EXPECT_EQ(Row(kCommandBottom - 2), "e");
    EXPECT_EQ(Row(kCommandBottom - 1), "");
    EXPECT_EQ(TextScreen.cursorRow, kCommandBottom - 1);
    EXPECT_EQ(TextScreen.cursorColumn, 0);
}

TEST_F(TextScreenFixture, CodePaneScrollsDownWithItsOwnRows)
{
    SwitchRegion(kRegionCommand, kRegionCode);
    SetCursorCell(0, 1);
    Put("top");
    ConsoleTaskRunner task;
    // Scrolling the code region with argument 1 moves its rows down: "top" goes from row 1 to row
    // 2 and row 1 is blank. The request arguments differ from those of the command-region scroll.
    task.Run([] { ScrollRegionOneRow(1); });
    ASSERT_EQ(task.Count(5), 1);
    EXPECT_EQ(task.requests[0].a1, 1u);
    EXPECT_EQ(task.requests[0].a2, 0u);
    EXPECT_EQ(task.requests[0].a3, 1u);
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(Row(2), "top");
}

TEST_F(TextScreenFixture, ScrollOutsideTheTaskMovesCellsWithoutARequest)
{
    SetCursorCell(0, kCommandBottom - 1);
    Put("last");
    ClearDirty();
    // Outside the task no request is left (UiRequestCode stays 0), but the cells still move up and
    // the whole command region is marked dirty.
    ScrollRegionOneRow(0);
    EXPECT_EQ(UiRequestCode, 0);
    EXPECT_EQ(Row(kCommandBottom - 2), "last");
    EXPECT_EQ(ScreenDirtyRect[0].rowBegin, kCommandTop);
    EXPECT_EQ(ScreenDirtyRect[0].rowEnd, kCommandBottom);
}

TEST_F(TextScreenFixture, RequestsOnlyInsideTheTask)
{
    // Outside the task these calls leave no request. Inside it, the three are recorded in call
    // order: code 6 for the refresh, then code 22 twice, with a1 0 for the code position and 1 for
    // the command position.
    RequestScreenRefresh();
    RequestCommandScrollPos(500);
    EXPECT_EQ(UiRequestCode, 0);
    ConsoleTaskRunner task;
    task.Run([] {
        RequestScreenRefresh();
        RequestCodeScrollPos(250);
        RequestCommandScrollPos(1000);
    });
    ASSERT_EQ(task.requests.size(), 3u);
    EXPECT_EQ(task.requests[0].code, 6);
    EXPECT_EQ(task.requests[1].code, 22);
    EXPECT_EQ(task.requests[1].a1, 0u);
    EXPECT_EQ(task.requests[1].a2, 250u);
    EXPECT_EQ(task.requests[2].a1, 1u);
    EXPECT_EQ(task.requests[2].a2, 1000u);
}

// ---- Layout ----

struct LayoutCase {
    uint16_t codeRows, commandRows;
    int mode;
    uint16_t rows, commandTop;
};

class LayoutTest : public TextScreenFixture, public ::testing::WithParamInterface<LayoutCase> { };

TEST_P(LayoutTest, SplitFromThePaneSizes)
{
    const LayoutCase& c = GetParam();
    // These set the wanted pane sizes, which LayoutScreenSplit fits into the screen.
    CodeSplitRow = c.codeRows;
    CommandWindowRows = c.commandRows;
    LayoutScreenSplit(c.mode);
    EXPECT_EQ(TextScreen.rows, c.rows);
    EXPECT_EQ(TextScreen.topRow, c.commandTop);
    EXPECT_EQ(TextScreen.bottomRow, c.rows);
    EXPECT_EQ(ScreenSplitRow, c.commandTop - 1);
    EXPECT_EQ(ScreenRegions[kRegionCode].bottomRow, c.commandTop - 1);
    EXPECT_GE(TextScreen.cursorRow, c.commandTop);
    EXPECT_LT(TextScreen.cursorRow, c.rows);
}

// {30,20}: both panes fit, 50 rows with the command pane from row 30. {100,100}: the total is held
// to 159. Mode 0 shortens the command pane (top 100), while mode 11 shortens the code pane (top
// 59). With no sizes yet, 3 rows with top 2. {200,5}: top 158.
INSTANTIATE_TEST_SUITE_P(Sizes, LayoutTest,
                         ::testing::Values(LayoutCase{30, 20, 0, 50, 30},
                                           LayoutCase{100, 100, 0, 159, 100},   // command shortened
                                           LayoutCase{100, 100, 11, 159, 59},   // code shortened
                                           LayoutCase{0, 0, 0, 3, 2},           // no windows yet
                                           LayoutCase{200, 5, 0, 159, 158}));

TEST_F(TextScreenFixture, LayoutKeepsTheRightEdgeDistanceFromTheBorder)
{
    // The right edge lies 20 columns from a 120-column border. After layout the width is
    // kScreenColumns and the edge keeps that 20-column distance.
    TextScreen.columns = 120;   // a screen laid out for another width
    TextScreen.rightEdge = 100;
    LayoutScreenSplit(0);
    EXPECT_EQ(TextScreen.columns, kScreenColumns);
    EXPECT_EQ(TextScreen.rightEdge, kScreenColumns - 20);
}

// Both the text cursor of the pane's region and the code cursor: a code
// cursor below the pane's last row has no caret and no mark.
TEST_F(TextScreenFixture, LayoutKeepsTheCodeCursorAboveTheSplit)
{
    // CodePane is global state other tests see, so its cursor row is saved here and restored at
    // the end.
    const uint16_t codeCursorRow = CodePane.cursorRow;
    ScreenRegions[kRegionCode].cursorRow = 8;
    CodePane.cursorRow = 8;
    CodeSplitRow = 6;
    // With a code split of 6 in mode 11, both cursors on row 8 are pulled up to row 4.
    LayoutScreenSplit(11);
    EXPECT_EQ(ScreenRegions[kRegionCode].cursorRow, 4);
    EXPECT_EQ(CodePane.cursorRow, 4);
    CodePane.cursorRow = codeCursorRow;
}

TEST_F(TextScreenFixture, LayoutForTheTwinWindowKeepsTheDistanceFromTheBottom)
{
    SetCursorCell(0, kCommandBottom - 2);
    // With UiRequestCode 8 during the layout, the cursor keeps its distance of two rows from the
    // new bottom. The code is cleared afterwards so it does not leak into other tests.
    UiRequestCode = 8;
    CommandWindowRows = 10;
    LayoutScreenSplit(0);
    UiRequestCode = 0;
    EXPECT_EQ(TextScreen.cursorRow, TextScreen.bottomRow - 2);
}

}   // namespace
