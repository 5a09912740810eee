// Painting the text screen's cells into the text windows.
#include <algorithm>

#include "engine/handover.h"
#include "engine/textscreen.h"
#include "platform/system/clock.h"
#include "shell/mainwindow.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/frame.h"
#include "shell/ydc.h"

namespace {

constexpr int kPaintLineSize = 1024;
constexpr uint8_t kBreakpointRowAttribute = 0x0F;
constexpr int kBreakpointMarkCell = 5;

const uint8_t* CellAt(int column, int row) { return TextScreen.cells + row * kScreenRowStride + column * 2; }

struct RunColours {
    COLORREF background, text;
    bool blanksAsBackground;
};

RunColours ColoursOf(const TMainWindow& window, uint8_t attribute)
{
    COLORREF c0 = window.Colour(0), c1 = window.Colour(1), c2 = window.Colour(2);
    switch (attribute) {
    case 0x03:
        return {c0, c2, false};
    case 0x20:
    case 0x30:
        return {c2, c0, false};
    case 0x60:
        return {InvertColorRef(c0), InvertColorRef(c1), false};
    case 0x70:
        return {c1, c0, false};
    default:
        return {c0, c1, true};
    }
}

// The run's end: cells of equal attribute, a trail byte kept with its lead.
int RunEnd(const char* line, const uint8_t* attributes, int column, int endColumn)
{
    int end = column;
    while (end < endColumn && attributes[end] == attributes[column]) {
        if (IsSjisLead(static_cast<uint8_t>(line[end])) && end + 1 < endColumn)
            end += 2;
        else
            ++end;
    }
    return std::min(end, endColumn);
}

// The end of the cells to copy: one more than endColumn when the last cell
// is the lead byte of a pair, so that its trail byte is drawn with it.
int TrailingPairEnd(int row, int firstColumn, int endColumn)
{
    int column = firstColumn;
    while (column < endColumn) {
        if (!IsSjisLead(CellAt(column, row)[0]))
            ++column;
        else if (column + 1 < endColumn)
            column += 2;
        else
            return endColumn < kScreenColumns ? endColumn + 1 : endColumn;
    }
    return endColumn;
}

}   // namespace

void DrawCellRun(TMainWindow& window, YDC& dc, int firstColumn, int endColumn, int windowRow, uint8_t attribute,
                 const char* text)
{
    RunColours colours = ColoursOf(window, attribute);
    if (attribute != window.ColourAttribute) {
        dc.SetBkColor(colours.background);
        dc.SetTextColor(colours.text);
        window.ColourAttribute = attribute;
    }
    endColumn = std::min<int>(endColumn, window.Columns);
    if (endColumn <= firstColumn)
        return;
    int cw = window.CellWidth(), ch = window.CellHeight(), y = windowRow * ch;
    int first = firstColumn, end = endColumn;
    if (colours.blanksAsBackground) {
        while (first < end && text[first] == ' ')
            ++first;
        while (end > first && text[end - 1] == ' ')
            --end;
        if (first > firstColumn)
            dc.FillRect(QRect(firstColumn * cw, y, (first - firstColumn) * cw, ch), colours.background);
        if (endColumn > end)
            dc.FillRect(QRect(end * cw, y, (endColumn - end) * cw, ch), colours.background);
    }
    if (end > first)
        dc.ExtTextOut(first * cw, y, text + first, end - first, cw, ch);
}

void PaintScreenRect(TMainWindow& window, YDC& dc, int firstColumn, int firstRow, int endColumn, int endRow)
{
    int widthLimit = std::min<int>(TextScreen.columns, window.Columns);
    if (!window.PaintedOnce || firstRow >= TextScreen.rows || firstColumn >= widthLimit)
        return;
    endRow = std::min<int>(endRow, TextScreen.rows);
    endColumn = std::min(endColumn, widthLimit);
    int rowOffset;
    if (window.IsCodeWindow()) {
        firstRow = std::max(firstRow, 1);
        endRow = std::min(endRow, CodeSplitRow - 1);
        rowOffset = 1;
    } else {
        firstRow = std::max<int>(firstRow, CodeSplitRow);
        rowOffset = CodeSplitRow;
    }
    dc.SelectObject(*window.Font, window.Metrics.tmAscent);
    window.ColourAttribute = 0;
    char line[kPaintLineSize];
    uint8_t attributes[kPaintLineSize];
    for (int row = firstRow; row < endRow; ++row) {
        bool breakpointRow = CellAt(kBreakpointMarkCell, row)[1] == kBreakpointRowAttribute;
        // Never start in the middle of a double-byte character.
        if (firstColumn > 0 && IsSjisLead(CellAt(firstColumn - 1, row)[0]))
            firstColumn = 0;
        int copyEnd = TrailingPairEnd(row, firstColumn, endColumn);
        for (int column = firstColumn; column < copyEnd; ++column) {
            line[column] = static_cast<char>(CellAt(column, row)[0]);
            attributes[column] = CellAt(column, row)[1];
        }
        int windowRow = row - rowOffset;
        for (int column = firstColumn; column < endColumn;) {
            int end = RunEnd(line, attributes, column, copyEnd);
            DrawCellRun(window, dc, column, end, windowRow, attributes[column], line);
            column = end;
        }
        if (breakpointRow) {
            int y = (windowRow + 1) * window.CellHeight() - 1;
            dc.DrawLine(firstColumn * window.CellWidth(), y, endColumn * window.CellWidth() - 1, y, window.Colour(1));
        }
    }
    dc.RestoreFont();
}

void PaintWindowRows(TMainWindow& window, YDC& dc, int firstColumn, int firstRow, int endColumn, int endRow)
{
    int offset = window.IsCodeWindow() ? 1 : CodeSplitRow;
    endColumn = std::min<int>(endColumn, TextScreen.columns);
    endRow = std::min<int>(endRow + offset, TextScreen.rows + 1);
    PaintScreenRect(window, dc, firstColumn, firstRow + offset, endColumn, endRow);
    ScreenDirtyRect[window.Pane()].rowEnd = 0;
}

namespace {

// The panes' windows: the command window paints the command pane, the
// current code window the code pane.
TMainWindow* PaneWindow(int pane)
{
    TMainWindow* window =
        pane == 0 ? static_cast<TMainWindow*>(CommandWindow) : static_cast<TMainWindow*>(CurrentCodeWindow);
    return window && !window->IsIconic() ? window : nullptr;
}

uint32_t LastPaintTick;   // of the last paint while a command ran
uint32_t PaintCount;
bool DataRefreshPending;   // the engine asked for it since the last paint

// While a command runs, the rows it writes and scrolls are painted at most
// once per tick; once the engine waits for a key or has parked, and before
// a request that shows or asks anything, at once.
bool PaintDue()
{
    bool quietRequest = UiRequestCode == 0 || UiRequestCode == RequestScroll ||
        UiRequestCode == RequestScrollPosition || UiRequestCode == RequestRefresh;
    bool waits = EngineWaitState == WaitStateKey || EngineWaitState == WaitStateParked;
    return waits || !quietRequest || GetTickCountMs() - LastPaintTick >= uint32_t{kEngineTickMilliseconds};
}

void NotePaint()
{
    LastPaintTick = GetTickCountMs();
    ++PaintCount;
}

void DeferRows(TMainWindow& window, int begin, int end)
{
    if (window.DeferredRowEnd == 0) {
        window.DeferredRowBegin = begin;
        window.DeferredRowEnd = end;
    } else {
        window.DeferredRowBegin = std::min(window.DeferredRowBegin, begin);
        window.DeferredRowEnd = std::max(window.DeferredRowEnd, end);
    }
}

}   // namespace

void PaintDirtyPane(TMainWindow& window, int pane)
{
    const DirtyRect& dirty = ScreenDirtyRect[pane];
    bool namesThisWindow = (UiRequestArgs.a1 != 0) == window.IsCodeWindow();
    if (UiRequestCode == 5 && namesThisWindow)
        ScrollEngineRegion(window, UiRequestArgs);
    if (window.DeferredRowEnd != 0 || !PaintDue()) {
        // Rows written after a scroll are painted with the scrolled region.
        if (dirty.rowEnd != 0)
            DeferRows(window, dirty.rowBegin, dirty.rowEnd);
    } else if (dirty.rowEnd != 0) {
        ShowEngineCaret(window, false);
        {
            YClientDC dc(window);
            PaintScreenRect(window, dc, dirty.columnBegin, dirty.rowBegin, dirty.columnEnd, dirty.rowEnd);
        }
        ShowEngineCaret(window, true);
        NotePaint();
    }
    ScreenDirtyRect[pane].rowEnd = 0;
}

void RefreshDataWindowsWhenDue()
{
    DataRefreshPending = true;
    PaintDeferredRows();
}

void PaintDeferredRows()
{
    if (!PaintDue())
        return;
    if (DataRefreshPending && MainFrameWindow) {
        DataRefreshPending = false;
        MainFrameWindow->RefreshDataWindows();
        NotePaint();
    }
    for (int pane = 0; pane < 2; ++pane) {
        TMainWindow* window = PaneWindow(pane);
        if (window == nullptr || window->DeferredRowEnd == 0)
            continue;
        ShowEngineCaret(*window, false);
        {
            YClientDC dc(*window);
            PaintScreenRect(*window, dc, 0, window->DeferredRowBegin, TextScreen.columns, window->DeferredRowEnd);
        }
        window->DeferredRowEnd = 0;
        ShowEngineCaret(*window, true);
        NotePaint();
    }
}

uint32_t TextScreenPaintCount() { return PaintCount; }

void PaintDirtyPanes(TMainWindow&)
{
    for (int pane = 0; pane < 2; ++pane) {
        TMainWindow* window = PaneWindow(pane);
        if (window == nullptr)
            continue;
        if (ScreenDirtyRect[pane].rowEnd != 0 || UiRequestCode == 5)
            PaintDirtyPane(*window, pane);
    }
}

// Request 5: the pane's rows moved by one; the arguments are pane-relative
// rows (first source, first destination) and the number of rows moved. The
// text screen already holds the moved rows, so the region is painted from
// it once the engine waits, however many lines a listing scrolled.
void ScrollEngineRegion(TMainWindow& window, const UiRequestArgsRecord& args)
{
    int offset = window.IsCodeWindow() ? 1 : CodeSplitRow;
    int from = static_cast<int>(args.a2), to = static_cast<int>(args.a3);
    int top = std::min(from, to);
    DeferRows(window, offset + top, offset + top + static_cast<int>(args.a4) + 1);
    EngineCaretPos.column = 0;
    PlaceEngineCaret(window);
}

void CopyScreenRows(TMainWindow& window, uint8_t* text, uint8_t* attributes, int row0, int row1, int width)
{
    int offset = window.IsCodeWindow() ? 1 : CodeSplitRow;
    int columns = width ? width : std::min<int>(TextScreen.columns, kLineScratchSize - 1);
    for (int row = row0; row < row1; ++row) {
        int screenRow = row + offset;
        bool inScreen = screenRow >= 0 && screenRow < kScreenCellRows;
        int last = 0;   // after the last character above 0x20
        for (int column = 0; column < columns; ++column) {
            const uint8_t* cell = inScreen && column < kScreenColumns ? CellAt(column, screenRow) : nullptr;
            text[column] = cell ? cell[0] : ' ';
            attributes[column] = cell ? cell[1] : kAttrNormal;
            if (text[column] > 0x20)
                last = column + 1;
        }
        if (width == 0)
            text[last] = 0;
        text += columns;
        attributes += columns;
    }
}

void TMainWindow::FillOutsideCells(YDC& dc, const QRect& rect)
{
    int cellsRight = Columns * CellWidth(), cellsBottom = Rows * CellHeight();
    if (rect.bottom() >= cellsBottom)
        dc.FillRect(QRect(0, cellsBottom, width(), height() - cellsBottom), Colour(0));
    if (rect.right() >= cellsRight)
        dc.FillRect(QRect(cellsRight, 0, width() - cellsRight, height()), Colour(0));
}

void TMainWindow::Paint(YDC& dc, bool, const QRect& rect)
{
    if (IsIconic() || Sizing)
        return;
    if (SelectionState & kSelectJustActivated)
        SelectionState = kSelectNone;
    int cw = CellWidth(), ch = CellHeight();
    int firstColumn = rect.left() / cw, endColumn = (rect.left() + rect.width() + cw - 1) / cw;
    int firstRow = rect.top() / ch, endRow = (rect.top() + rect.height() + ch - 1) / ch;
    if (endRow == Rows + 1)
        endRow = Rows;
    ShowEngineCaret(*this, false);
    if (IsCodeWindow() && reinterpret_cast<TMainWindow*>(CurrentCodeWindow) != this) {
        // Not current: the snapshot taken when it stopped being current.
        if (endColumn <= Columns && endRow <= Rows && !OwnTextCells.empty())
            PaintRowBuffer(dc, OwnTextCells.data(), OwnAttributeCells.data(), firstRow, endRow, firstColumn, endColumn,
                           Columns, false);
    } else {
        PaintedOnce = 1;
        PaintWindowRows(*this, dc, firstColumn, firstRow, endColumn, endRow);
    }
    FillOutsideCells(dc, rect);
    ShowEngineCaret(*this, true);
}
