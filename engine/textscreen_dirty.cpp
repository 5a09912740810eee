// Dirty rectangles: what the interface repaints after a resume, per pane.
#include "engine/textscreen.h"

// Zero-initialised, so both panes start clean.
DirtyRect ScreenDirtyRect[2] = {};
uint16_t ScreenSplitRow = 17;

namespace {

// Rows above the split belong to the code pane (1); the split row itself and those below go to the
// command pane (0).
int PaneOf(uint16_t row) { return row < ScreenSplitRow ? 1 : 0; }

}   // namespace

void MarkCellDirty(uint16_t column, uint16_t row)
{
    if (column >= kScreenColumns || row >= kScreenCellRows)
        return;
    DirtyRect& rect = ScreenDirtyRect[PaneOf(row)];
    // The first mark starts a one-cell box; later marks grow it to cover the cell.
    if (rect.rowEnd == 0) {
        rect = {column, static_cast<uint16_t>(column + 1), row, static_cast<uint16_t>(row + 1)};
        return;
    }
    if (column < rect.columnBegin)
        rect.columnBegin = column;
    if (column >= rect.columnEnd)
        rect.columnEnd = column + 1;
    if (row < rect.rowBegin)
        rect.rowBegin = row;
    if (row >= rect.rowEnd)
        rect.rowEnd = row + 1;
}

void MarkRectDirty(uint16_t column, uint16_t row, uint16_t endColumn, uint16_t endRow)
{
    if (endColumn <= column || endRow <= row)
        return;
    uint16_t lastColumn = endColumn - 1, lastRow = endRow - 1;
    // With split 17, rows 10 to 20 (endRow 21) give the code pane rows 10 to 16 and the command
    // pane 17 to 20, each box grown by its corners.
    if (row < ScreenSplitRow && lastRow >= ScreenSplitRow) {
        // Straddles the split: each pane gets its own part.
        MarkCellDirty(column, row);
        MarkCellDirty(lastColumn, ScreenSplitRow - 1);
        MarkCellDirty(column, ScreenSplitRow);
        MarkCellDirty(lastColumn, lastRow);
    } else {
        MarkCellDirty(column, row);
        MarkCellDirty(lastColumn, lastRow);
    }
}
