// The engine's virtual text screen: a grid of character cells with
// attributes that the code and command windows paint, its regions (command
// area, code pane, a no-line-feed region and the pop-up region), the cell
// writer with colour escapes and Shift-JIS pairs, the dirty rectangles per
// pane, scrolling, and the command area's scroll-back ring.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr uint16_t kScreenColumns = 200;
constexpr uint16_t kScreenCellRows = 160;    // rows of the cell buffer
constexpr uint16_t kScreenMaxRows = 159;     // rows in use, at most
constexpr uint32_t kScreenRowStride = 400;   // bytes per row
constexpr uint32_t kScreenCellBytes = 64000;
constexpr uint16_t kAttrNormal = 7;
constexpr uint16_t kAttrEscapePending = 0xFFFF;

// Colour escapes in console text: 0xFF then 1..7 selects an attribute, 0xFE
// restores the normal one.
constexpr uint8_t kColourSelect = 0xFF;
constexpr uint8_t kColourRestore = 0xFE;

// The region indices.
constexpr uint16_t kRegionCommand = 0;
constexpr uint16_t kRegionCode = 1;
constexpr uint16_t kRegionNoLineFeed = 2;
constexpr uint16_t kRegionPopup = 3;

// A cell is {character, CellAttribute}; the attribute has the foreground in
// the low nibble and the background in the high nibble.
using CellAttribute = uint8_t;

struct TextScreenState {
    uint8_t cells[kScreenCellBytes];   // kScreenCellRows rows of kScreenColumns cells
    uint16_t rows;                     // rows in use
    uint16_t columns;
    // Live cursor and bounds (those of the current region).
    uint16_t cursorColumn;
    uint16_t cursorRow;
    uint32_t writePos;   // row * 400 + column * 2
    uint16_t topRow;
    uint16_t bottomRow;   // exclusive
    uint16_t rightEdge;   // cells at or beyond it are not written
    uint16_t attribute;   // kAttrEscapePending after 0xFF
    uint16_t savedAttribute;
    uint16_t attributeLock;   // colour escapes restore the saved attribute
    uint16_t leadPending;     // a Shift-JIS lead byte waits for its trail
    uint8_t leadByte;
    uint16_t region;   // current ScreenRegion, 0 after every abort
};
extern TextScreenState TextScreen;

struct ScreenRegion {
    uint16_t cursorColumn;
    uint16_t cursorRow;
    uint16_t topRow;
    uint16_t bottomRow;   // exclusive
};
extern ScreenRegion ScreenRegions[4];

// Per pane: 0 the command pane (rows at or below the split row), 1 the code
// pane (rows above it). rowEnd 0 = clean. The interface paints and clears.
struct DirtyRect {
    uint16_t columnBegin;
    uint16_t columnEnd;   // exclusive
    uint16_t rowBegin;
    uint16_t rowEnd;   // exclusive, 0 = clean
};
extern DirtyRect ScreenDirtyRect[2];

// The row between the code pane and the command area (last code row + 1).
extern uint16_t ScreenSplitRow;

// Pane sizes written by the interface before it calls LayoutScreenSplit:
// code-window rows + 2 (the first row of the command area), the command
// window's rows, and the windows' columns.
extern uint16_t CodeSplitRow;
extern uint16_t CommandWindowRows;
extern uint16_t CodeWindowColumns;
extern uint16_t CommandWindowColumns;

// Character classes of the console and the Shift-JIS rules.
constexpr uint8_t kClassControl = 0x80;
constexpr uint8_t kClassLead = 0x01;
constexpr uint8_t kClassTrail = 0x02;
constexpr uint8_t kClassKana = 0x04;
extern const std::array<uint8_t, 256> CharClassTable;
inline bool IsSjisLead(uint8_t c) { return CharClassTable[c] & kClassLead; }
inline bool IsSjisTrail(uint8_t c) { return CharClassTable[c] & kClassTrail; }

// ---------------------------------------------------------------------------
// Screen.

void InitTextScreen();
// Recomputes the geometry from CodeSplitRow and CommandWindowRows; mode 11
// (the code window was resized) shortens the code pane when the two do not
// fit, any other mode the command area.
void LayoutScreenSplit(int mode);
void SwitchRegion(uint16_t from, uint16_t to);
void ResetRegion();

// The byte that selects the attribute after kColourSelect (1..7); 0 when
// no colour escape selects it.
uint8_t ColourSelectorOf(CellAttribute attribute);
void ScreenPutCell(int c);
void ScreenPutString(const char* text);
void SetCursorCell(uint16_t column, uint16_t row);
void LocateCursor(uint16_t column, uint16_t row);
CellAttribute GetCellAttribute(uint16_t column, uint16_t row);
void SetCellAttribute(uint16_t column, uint16_t row, CellAttribute attribute);
void MarkCellDirty(uint16_t column, uint16_t row);
void MarkRectDirty(uint16_t column, uint16_t row, uint16_t endColumn, uint16_t endRow);
void ScrollRegionOneRow(int down);
void ClearRowFrom(uint16_t column, uint16_t row);
// count cells from `cells` on become blanks with the normal attribute.
void BlankCells(uint8_t* cells, uint32_t count);
void CommandAreaPutChar(int c);

void RequestScreenRefresh();
void RequestCodeScrollPos(uint32_t position);
void RequestCommandScrollPos(uint32_t position);

// ---------------------------------------------------------------------------
// Scroll-back ring of the command area.

constexpr std::size_t kScrollBackSize = 16384;

struct ScrollBackRingState {
    uint8_t buffer[kScrollBackSize];
    uint8_t* start;         // oldest line
    uint8_t* end;           // next write
    uint8_t* lastLineEnd;   // just past the LF of the last complete line
    uint8_t* view;          // first line shown when paged back
    uint16_t followsEnd;    // 1: the view follows the end
    uint16_t viewLine;      // lines up to the bottom of the page shown
    uint16_t totalLines;
    uint16_t scrollPosSent;   // last position requested of the command window
};
extern ScrollBackRingState ScrollBackRing;

// A collector for DrawScrollBackLine: the line's text (at most 1023 bytes,
// colour escapes left out) instead of the screen.
constexpr std::size_t kScrollBackTextSize = 1024;

void ScrollBackAppend(int c);
// n lines forward (n > 0, stopping at the last line end) or back (n < 0,
// stopping at the ring start) from line; returns the new line pointer.
uint8_t* ScrollBackSeek(int n, uint8_t* line);
// Draws line into screen row `row` from column 0 (the cursor is kept);
// returns the next line.
uint8_t* DrawScrollBackLine(uint16_t row, uint8_t* line);
// The same into text (kScrollBackTextSize bytes, NUL-terminated).
uint8_t* DrawScrollBackLine(char* text, uint8_t* line);
// Paging keys of the command area; page down returns 1 when there was
// nothing more to show.
void ScrollBackPageUp();
int ScrollBackPageDown();
// One line back or forward: the area scrolls by one row and the line that
// comes in is drawn; 0 when the view was already at the start or the end.
int ScrollBackLineUp();
int ScrollBackLineDown();
// The view at the first line, at the end, or at a scroll position 0..1000.
void ScrollBackToStart();
void ScrollBackToEnd();
void ScrollBackToPosition(uint32_t position);
// Sends the command window's scroll position whether it changed or not.
void CommandScrollPos();
// Redraws the command area from the view (or the end when it follows it).
void ScrollBackRedraw();
