// Row marks of the code pane: the PC row, the history highlight, enabled
// breakpoints and the code cursor's line-number field.
#include "engine/codepane_internal.h"
#include "engine/strfuncs.h"
#include "engine/task.h"

namespace {

// The cursor mark covers the first four cells of the row's line-number field.
constexpr uint16_t kCursorMarkCells = 4;

// Each cell is a character byte followed by its attribute byte, so attribute k of a row sits at
// RowAttributes(row)[2 * k].
constexpr int kAttributePlane = 1;

uint8_t* RowStart(uint16_t row) { return TextScreen.cells + row * kScreenRowStride; }

CellAttribute* RowAttributes(uint16_t row) { return RowStart(row) + kAttributePlane; }

// Saves the row's attributes, then marks it.
void MarkSaved(uint16_t row, CellAttribute attribute, uint16_t* markedRow, CellAttribute* saved)
{
    // The old attributes are kept so RestoreSaved can put the row back. `*markedRow` names the row
    // they belong to.
    GatherFromCells(RowAttributes(row), saved, kScreenColumns);
    *markedRow = row;
    MarkRow(row, attribute);
}

void RestoreSaved(uint16_t* markedRow, const CellAttribute* saved)
{
    uint16_t row = *markedRow;
    // Row 0 is the title row and never marked, so 0 means no mark is held.
    if (row == 0)
        return;
    *markedRow = 0;
    SpreadToCells(saved, RowAttributes(row), kScreenColumns);
    MarkRectDirty(0, row, kScreenColumns, row + 1);
    YieldToGui();
}

bool CursorMarkApplies()
{
    // The cursor mark needs cursor mode and the source display, no text selected, and the cursor
    // row inside the pane.
    return CodeCursorModeFlag && PaneShowsSource() && !(CodePane.cursorMarkSuppress & kCursorMarkSuppressed) &&
        CodePane.cursorRow >= PaneTopRow() && CodePane.cursorRow < PaneEndRow();
}

}   // namespace

void MarkRow(uint16_t row, CellAttribute attribute)
{
    FillCellPlane(kAttributePlane, RowStart(row), kScreenColumns, attribute);
    MarkRectDirty(0, row, kScreenColumns, row + 1);
    YieldToGui();   // the mark is painted at once
}

void MarkPcRow(uint16_t row) { MarkSaved(row, kMarkPc, &CodePane.markerRow, CodePane.markerCells); }

void MarkHistoryRow(uint16_t row)
{
    // Only one history highlight exists: the previous row is restored before a new one is marked.
    ClearHistoryHighlight();
    MarkSaved(row, kMarkHistory, &CodePane.highlightRow, CodePane.highlightCells);
}

void ClearCurrentLineMarker() { RestoreSaved(&CodePane.markerRow, CodePane.markerCells); }

void ClearHistoryHighlight() { RestoreSaved(&CodePane.highlightRow, CodePane.highlightCells); }

// The rows are drawn anew, so restoring the saved cells would overwrite the new text's attributes.
void ForgetRowMarks()
{
    CodePane.markerRow = 0;
    CodePane.highlightRow = 0;
}

void MarkCodeCursorRow(int on)
{
    if (!CursorMarkApplies())
        return;
    // Only cells carrying the expected attribute change. Turning the mark on swaps line-number
    // cells (3) to the cursor attribute; turning it off reverses that.
    CellAttribute from = on ? kAttrLineNumber : kMarkCursor, to = on ? kMarkCursor : kAttrLineNumber;
    CellAttribute* cells = RowAttributes(CodePane.cursorRow);
    for (uint16_t column = 0; column < kCursorMarkCells; ++column)
        if (cells[2 * column] == from)
            cells[2 * column] = to;
    MarkRectDirty(0, CodePane.cursorRow, kCursorMarkCells, CodePane.cursorRow + 1);
}

void UnmarkCodeCursorRow() { MarkCodeCursorRow(0); }

void RemarkCodeCursorRow() { MarkCodeCursorRow(1); }

void MarkBreakpointLineNumber(uint16_t row)
{
    MarkRow(row, kMarkBreakpoint);
    if (!PaneShowsSource())
        return;
    // MarkRow painted the whole row. In source the five line-number cells get their own attribute
    // back, and the cursor mark is reapplied since MarkRow erased it.
    FillCellPlane(kAttributePlane, RowStart(row), kTextStartColumn, kAttrLineNumber);
    if (row == CodePane.cursorRow)
        RemarkCodeCursorRow();
}
