// The engine's caret for the interface and the marked cursor cell of the
// line editor (shown by swapping the cell's colours).
#include "engine/handover.h"

#include "engine/lineeditor.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "target/run_control.h"

namespace {

constexpr uint16_t NoPosition = 0xFFFF;

bool IsLeadCell(uint16_t column, uint16_t row)
{
    return IsSjisLead(TextScreen.cells[row * kScreenRowStride + column * 2]);
}

// Applies `change` to the cell and, for a double-byte character, its trail.
template <class Change> void ChangeCursorCells(uint16_t column, uint16_t row, Change change)
{
    bool lead = IsLeadCell(column, row);
    change(column, row);
    if (lead && column + 1 < kScreenColumns)
        change(static_cast<uint16_t>(column + 1), row);
}

void SwapToBackground(uint16_t column, uint16_t row)
{
    SetCellAttribute(column, row, static_cast<CellAttribute>(GetCellAttribute(column, row) << 4));
    MarkCellDirty(column, row);
}

void SwapToForeground(uint16_t column, uint16_t row)
{
    SetCellAttribute(column, row, static_cast<CellAttribute>(GetCellAttribute(column, row) >> 4));
    MarkCellDirty(column, row);
}

}   // namespace

void SetCaretAndPollTarget(uint16_t column, uint16_t row)
{
    EngineCaretPos = {column, row};
    if (EngineInTaskFlag && (RunState & 1) && WaitForStop(0)) {
        KeepLineAcrossStop();
        AbortToMain();   // the prompt loop finishes the stop
    }
}

void HideEngineCaret() { EngineCaretPos = {NoPosition, NoPosition}; }

void ShowCursorCell(uint16_t column, uint16_t row)
{
    if (column >= kScreenColumns || row >= kScreenCellRows)
        return;
    if (column != CursorCell.column || row != CursorCell.row)
        HideCursorCell();
    if (GetCellAttribute(column, row) & 0x0F)
        ChangeCursorCells(column, row, SwapToBackground);
    CursorCell = {column, row};
}

void HideCursorCell()
{
    if (CursorCell.row == NoPosition)
        return;
    if (GetCellAttribute(CursorCell.column, CursorCell.row) >= 16)
        ChangeCursorCells(CursorCell.column, CursorCell.row, SwapToForeground);
    CursorCell.row = NoPosition;
}
