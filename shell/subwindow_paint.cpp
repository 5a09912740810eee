// The line-list base's painting: the rows, the cursor bar and the find hit,
// the shared line buffers, and the cursor move's incremental repaint with
// the one-line scroll of the rows already on the surface.
#include <algorithm>
#include <cstring>

#include "shell/subwindow.h"
#include "shell/ydc.h"

namespace {

// Three cells long, and PaintFindHit passes exactly 3 as the length, so the terminating null is
// never drawn.
const char kHitBeyondEdge[] = ">>>";

}   // namespace

void TSubWindow::SelectFont(YDC& dc) { dc.SelectObject(*Font, Metrics.tmAscent); }

// Paints the rows the rect touches, then clears the area below the list and the strip right of the
// last whole column to colour 0.
void TSubWindow::Paint(YDC& dc, bool, const QRect& rect)
{
    // An iconic window paints nothing at all, including the background fills.
    if (IsIconic())
        return;
    SelectFont(dc);
    int ch = CellHeight(), cw = CellWidth();
    // A history window repaints from row 0 whatever the rect's top; other kinds start at the row
    // holding the rect's top pixel.
    int first = Kind == KindHistory ? 0 : rect.top() / ch;
    // Rounds the rect's bottom up to a whole row, capped at Rows. Example: ch 16, top 20, height
    // 30 gives first 1, end (20+30+15)/16 = 4, so rows 1 to 3.
    int end = std::min<int>((rect.top() + rect.height() + ch - 1) / ch, Rows);
    int row = first;
    // Stops early where the list ends; the sum is taken in 64 bits so TopLine plus row cannot
    // wrap.
    for (; row < end && static_cast<uint64_t>(TopLine) + row < TotalLines; ++row)
        PaintLine(dc, static_cast<uint16_t>(row));
    // Below the list (not below rows that this paint did not cover), and
    // right of the last column.
    if (row < end || end == Rows)
        dc.FillRect(QRect(0, row * ch, width(), height() - row * ch), Colour(0));
    // Independent of the row range: every paint clears from Columns*cw to the right edge over the
    // full height.
    dc.FillRect(QRect(Columns * cw, 0, width() - Columns * cw, height()), Colour(0));
}

void TSubWindow::PaintLine(YDC& dc, uint16_t row)
{
    // While the kSelectRunning bit is set in SelectionState, no row is drawn, including by
    // RepaintRow.
    if (SelectionState & kSelectRunning)
        return;
    char line[kLineWorkSize];
    // GetLine fills the buffer for this row and answers the row's attribute, which picks the
    // colours below.
    int attribute = GetLine(row, TopLine + row, line, sizeof line);
    // Skipped rows and the end marker leave the surface untouched; not even the background is
    // filled.
    if (attribute == kLineSkip || attribute == kLineEnd)
        return;
    // Forces termination in case GetLine filled the whole buffer.
    line[sizeof line - 1] = 0;
    COLORREF background = Colour(0), text = Colour(1);
    if (attribute == kLineCursor) {
        // Stored as row+1 so that 0 means no cursor bar is painted; the cursor-move code subtracts
        // 1. The row is recorded even when the window is inactive and the bar is drawn in normal
        // colours.
        PaintedCursorRow = static_cast<uint16_t>(row + 1);
        if (ActiveFlag) {
            background = InvertColorRef(background);
            text = InvertColorRef(text);
        }
    } else if (attribute != kLineNormal) {
        // Any attribute other than normal or cursor gets colour 2 on the normal background.
        text = Colour(2);
    }
    int cw = CellWidth(), ch = CellHeight();
    // Clipped to the window's columns; text past Columns is never drawn.
    int length = std::min<int>(static_cast<int>(std::strlen(line)), Columns);
    dc.SetBkColor(background);
    dc.SetTextColor(text);
    if (length > 0)
        dc.ExtTextOut(0, row * ch, line, length, cw, ch);
    // Fills from the text's end to the window's right edge in the row's background, so the cursor
    // bar spans the full width. Example: length 10, cw 8 fills from x 80.
    dc.FillRect(QRect(length * cw, row * ch, width() - length * cw, ch), background);
    // HitLine is a 1-based line number with 0 for none, hence the +1. The unclipped length is
    // passed so PaintFindHit can clip against the text and the columns itself.
    if (HitLine != 0 && static_cast<uint64_t>(TopLine) + row + 1 == HitLine)
        PaintFindHit(dc, row, line, static_cast<int>(std::strlen(line)));
}

// The match in the layout's colours inverted, so that on the active cursor
// row, where a find leaves it, it stands out of the inverted bar; a match at
// or past the last column shows as ">>>" at the right edge.
void TSubWindow::PaintFindHit(YDC& dc, uint16_t row, const char* text, int length)
{
    // The DC's colours are saved and restored at the end, so the caller's row colours survive the
    // hit drawing.
    COLORREF background = dc.GetBkColor(), foreground = dc.GetTextColor();
    dc.SetTextColor(InvertColorRef(Colour(0)));
    dc.SetBkColor(InvertColorRef(Colour(1)));
    int cw = CellWidth(), ch = CellHeight();
    // The match starts before the last column. Example: with Columns 80, HitColumn 78 is drawn in
    // place, while 79 shows the marker at column 77.
    if (HitColumn + 1 < Columns) {
        // Smallest of the match length, the text left after HitColumn and the columns left.
        // Example: HitLength 5, length 40, HitColumn 37, Columns 40 gives min(5, 3, 3) = 3.
        int count = std::min({static_cast<int>(HitLength), length - HitColumn, Columns - HitColumn});
        // Nothing is drawn when the line is shorter than HitColumn.
        if (count > 0)
            dc.ExtTextOut(HitColumn * cw, row * ch, text + HitColumn, count, cw, ch);
    } else {
        // With fewer than 3 columns the marker starts at column 0.
        int column = Columns < 3 ? 0 : Columns - 3;
        dc.ExtTextOut(column * cw, row * ch, kHitBeyondEdge, 3, cw, ch);
    }
    dc.SetBkColor(background);
    dc.SetTextColor(foreground);
}

// Fills the shared scratch buffers with one row's text and attributes, and answers the text's
// length without padding.
int TSubWindow::GetLineText(int row)
{
    uint64_t line = static_cast<uint64_t>(TopLine) + row;
    // A line past the end drops any selection, but GetLine is still asked for the row.
    if (line >= TotalLines)
        SelectionState = kSelectNone;
    char* text = reinterpret_cast<char*>(LineScratchText);
    int attribute = GetLine(static_cast<uint16_t>(row), static_cast<uint32_t>(line), text, kLineScratchSize);
    // Forces termination if GetLine filled the whole scratch buffer.
    text[kLineScratchSize - 1] = 0;
    int length = static_cast<int>(std::strlen(text));
    // The null at length is kept and the bytes after it, up to Columns, become spaces. Example:
    // length 5, Columns 10 leaves byte 5 as 0 and bytes 6 to 9 as spaces.
    if (length + 1 < Columns)
        std::memset(text + length + 1, ' ', Columns - length - 1);
    // The attribute covers the larger of the text and the window width, capped at the buffer.
    // Example: length 12, Columns 10 marks 12 cells.
    int cells = std::min(std::max<int>(length, Columns), kLineScratchSize);
    std::memset(LineScratchAttributes, static_cast<uint8_t>(attribute), cells);
    return length;
}

// Draws one row at once through a client DC; rows at or past Rows are ignored, and PaintLine's
// selection and skip rules still apply.
void TSubWindow::RepaintRow(uint16_t row)
{
    if (row >= Rows)
        return;
    YClientDC dc(*this);
    // PaintLine draws with whatever font the DC holds, so the window's font is selected first.
    SelectFont(dc);
    PaintLine(dc, row);
}

// Shifts the pixels of rows first..last by one row height inside the backing surface, then shows
// that band; the row left behind keeps its old pixels for the caller to repaint.
void TSubWindow::MoveRows(int first, int last, uint16_t direction)
{
    QImage& surface = Surface();
    int ch = CellHeight();
    // Pixel span of the rows, with the bottom clipped to the surface. Example: ch 16, rows 1 to 4
    // give top 16 and bottom 80.
    int top = first * ch, bottom = std::min((last + 1) * ch, surface.height());
    // A band of one row or less has nothing to shift.
    if (surface.isNull() || bottom - top <= ch)
        return;
    qsizetype stride = surface.bytesPerLine();
    uchar* bits = surface.bits();
    uchar* upper = bits + top * stride;
    uchar* lower = bits + (top + ch) * stride;
    // One row fewer than the band: 48 pixel lines in the example above.
    std::size_t bytes = static_cast<std::size_t>((bottom - top - ch) * stride);
    // The source and destination overlap, hence memmove. Up copies rows first+1..last onto
    // first..last-1; down copies the other way.
    if (direction == kRowsMovedUp)
        std::memmove(upper, lower, bytes);
    else
        std::memmove(lower, upper, bytes);
    ShowSurface(QRect(0, top, width(), bottom - top));
}

// One-line scroll in which the cursor stays on the same screen row. The rows between the header
// and the cursor edge are moved, and only the uncovered row and the edge row are redrawn.
void TSubWindow::ScrollUnderCursor(uint32_t oldTop)
{
    // A smaller TopLine means the rows' contents move down the window.
    uint16_t direction = oldTop > TopLine ? kRowsMovedDown : kRowsMovedUp;
    int header = HeaderRows, last = Rows - 1;
    bool down = direction == kRowsMovedDown;
    // Moving down, the header row is the edge and the row below it is uncovered; moving up, the
    // last row is the edge and the row above it is uncovered.
    int edge = down ? header : last, uncovered = down ? header + 1 : last - 1;
    bool atEdge = CursorRow == edge;
    if (!atEdge && PaintedCursorRow) {
        // The highlight must not travel with the scrolled rows.
        uint32_t top = TopLine;
        uint16_t row = CursorRow;
        // The old bar's row is redrawn as it stood under oldTop, with no cursor row, before its
        // pixels move; TopLine and CursorRow are then put back.
        TopLine = oldTop;
        CursorRow = kNoCursorRow;
        RepaintRow(PaintedCursorRow - 1);
        TopLine = top;
        CursorRow = row;
    }
    // Moving down shifts header+1..last; moving up shifts header..last-1. The edge row itself
    // stays in place.
    if (Rows > header + 2) {
        if (down)
            MoveRows(header + 1, last, direction);
        else
            MoveRows(header, last - 1, direction);
        // The uncovered row is taken out of the pending update, since RepaintRow draws it directly
        // below.
        ValidateRect(QRect(0, uncovered * CellHeight(), width(), CellHeight()));
    }
    LineScrolled(direction);
    if (Rows > 1) {
        RepaintRow(static_cast<uint16_t>(uncovered));
        // When the cursor is not at the edge, the edge row was outside the moved band and is
        // stale; when it is at the edge, the caller's repaint of CursorRow covers it.
        if (!atEdge)
            RepaintRow(static_cast<uint16_t>(edge));
    }
    SetScrollThumb();
}

// Scrolls every row below the header by one row, and only the newly uncovered row is drawn: the
// header row when moving down, the last row when moving up.
void TSubWindow::ScrollWithCursor(uint16_t direction)
{
    PreviousHitLine = 0;
    bool down = direction == kRowsMovedDown;
    int header = HeaderRows, last = Rows - 1, uncovered = down ? header : last;
    // At least two rows under the header are needed for there to be anything to move.
    if (Rows > header + 1) {
        MoveRows(header, last, direction);
        ValidateRect(QRect(0, uncovered * CellHeight(), width(), CellHeight()));
    }
    LineScrolled(direction);
    RepaintRow(static_cast<uint16_t>(uncovered));
    SetScrollThumb();
    // Called last, after the rows and thumb reflect the new position.
    SavePosition();
}

// Chooses the cheapest redraw after the cursor moved. Example: TopLine 100 to 101 with the same
// cursor row is a one-line scroll; 100 to 103 invalidates the whole window; same TopLine redraws
// only the old and new bar rows.
void TSubWindow::RedrawCursorMove(uint16_t oldRow, uint32_t oldTop)
{
    // An empty list has no rows to redraw.
    if (TotalLines == 0)
        return;
    PreviousHitLine = 0;
    if (TopLine != oldTop) {
        uint32_t distance = TopLine > oldTop ? TopLine - oldTop : oldTop - TopLine;
        if (CursorRow != oldRow || distance != 1) {
            // Not a one-line scroll: the whole window.
            SavePosition();
            InvalidateAll();
            SetScrollThumb();
            return;
        }
        ScrollUnderCursor(oldTop);
    } else if (CursorRow != oldRow && PaintedCursorRow && PaintedCursorRow - 1 != CursorRow) {
        RepaintRow(PaintedCursorRow - 1);
    }
    // Every path that gets here ends by drawing the cursor row, which sets PaintedCursorRow
    // afresh.
    RepaintRow(CursorRow);
    SavePosition();
}
