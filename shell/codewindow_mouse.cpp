// The mouse in a code window: a click moves the engine's code cursor, a
// double click inspects, Shift with the left button traces and with the
// right button steps, and a drag selects text without the cursor mark.
#include "engine/handover.h"
#include "shell/codewindow.h"
#include "shell/menus.h"

namespace {

constexpr uint16_t kClickCode = 0x8010, kDoubleClickCode = 0x8011;
constexpr uint16_t kSelectionEnds = 0x8203, kSelectionStarts = 0x8204;
constexpr uint16_t kPopupColumnSource = 5, kPopupColumnDisassembly = 8;

// The code window shows the text screen from its row 1 on.
int ScreenRowAt(const QPoint& point, int cellHeight) { return point.y() / cellHeight + 1; }

void SetMouseCell(int column, int row)
{
    EngineInputMailbox.mouseColumn = static_cast<uint16_t>(column);
    EngineInputMailbox.mouseRow = static_cast<uint16_t>(row);
}

}   // namespace

bool TCODEWindow::ShiftClickRuns(uint16_t modKeys) const
{
    return (modKeys & MK_SHIFT) && !(SelectionState & kSelectRunning) && CodeWindowActive();
}

void TCODEWindow::SendClick(const QPoint& point)
{
    SetMouseCell(point.x() / CellWidth(), ScreenRowAt(point, CellHeight()));
    SendInternalCode(kClickCode);
}

void TCODEWindow::EvLButtonDown(uint16_t modKeys, const QPoint& point)
{
    if (ShiftClickRuns(modKeys))
        PostRunCommand(kRunTrace);
    else
        TMainWindow::EvLButtonDown(modKeys, point);
}

void TCODEWindow::EvLButtonUp(uint16_t modKeys, const QPoint& point)
{
    if (SelectionState == kSelectPressed)
        SendClick(point);   // a click, not a selection
    TMainWindow::EvLButtonUp(modKeys, point);
}

void TCODEWindow::EvLButtonDblClk(uint16_t modKeys, const QPoint& point)
{
    if (ShiftClickRuns(modKeys)) {
        PostRunCommand(kRunTrace);
        return;
    }
    int column = point.x() / CellWidth(), row = ScreenRowAt(point, CellHeight());
    if (column != EngineInputMailbox.mouseColumn || row != EngineInputMailbox.mouseRow) {
        SelectionState = kSelectNone;
        TMainWindow::EvLButtonDown(modKeys, point);
        SendClick(point);
        TMainWindow::EvLButtonUp(modKeys, point);
    }
    SendInternalCode(kDoubleClickCode);
    SelectionState = kSelectNone;
}

void TCODEWindow::EvRButtonDown(uint16_t modKeys, const QPoint& point)
{
    if (ShiftClickRuns(modKeys))
        PostRunCommand(kRunStep);
    else
        TMainWindow::EvRButtonDown(modKeys, point);
}

void TCODEWindow::EvRButtonDblClk(uint16_t modKeys, const QPoint&)
{
    if (ShiftClickRuns(modKeys))
        PostRunCommand(kRunStep);
}

// With Ctrl the popup is the run menu, after the engine's code cursor went
// to the row under the pointer.
QMenu* TCODEWindow::PopupMenuAt(uint16_t modKeys, const QPoint& point)
{
    if (modKeys == 0xFFFF || !(modKeys & MK_CONTROL))
        return TMainWindow::PopupMenuAt(modKeys, point);
    SetMouseCell(CodePaneShowsSource() ? kPopupColumnSource : kPopupColumnDisassembly,
                 ScreenRowAt(point, CellHeight()));
    EngineInputMailbox.EngineKeyCode = kClickCode;
    if (CurrentCodeWindow)
        CurrentCodeWindow->ExecuteEngine();
    return RunPopupMenu();
}

// While text is selected the engine leaves the cursor row unmarked.
void TCODEWindow::BeginSelection() { SendInternalCode(kSelectionStarts); }
void TCODEWindow::EndSelection() { SendInternalCode(kSelectionEnds); }

bool TCODEWindow::HasLineGutter() const { return CodePaneShowsSource(); }
