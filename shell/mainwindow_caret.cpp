// The caret of the focused text window at the engine's text cursor.
#include "engine/handover.h"
#include "engine/textscreen.h"
#include "shell/mainwindow.h"

void PlaceEngineCaret(TMainWindow& window) {
  if (&window != FocusedTextWindow) return;
  uint16_t column = EngineCaretPos.column, row = EngineCaretPos.row;
  if (column == 0xFFFF || (column == window.CaretColumnShown && row == window.CaretRowShown))
    return;
  // Rows after the split belong to the command window, the others (up to
  // the split row itself, which no window shows) to the code windows.
  bool commandRow = row > CodeSplitRow;
  if (commandRow == window.IsCodeWindow()) return;
  int windowRow = commandRow ? row - CodeSplitRow : row - 1;
  window.CaretColumnShown = column;
  window.CaretRowShown = row;
  window.SetCaretPos(column * window.CellWidth(), windowRow * window.CellHeight());
}

void ShowEngineCaret(TMainWindow& window, bool show) {
  if ((window.SelectionState & 0x7FFF) || show == (window.CaretVisibleFlag != 0)) return;
  if (!show) window.HideCaret();
  else if (EngineCaretPos.column != 0xFFFF) window.ShowCaret();
  window.CaretVisibleFlag = show;
}
