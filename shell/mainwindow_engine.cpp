// Resuming the engine from a text window, and the caret at the engine's
// text cursor.
#include <QElapsedTimer>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "shell/codewindow.h"
#include "shell/engine_tick.h"
#include "shell/mainwindow.h"

namespace {
constexpr qint64 kPlaybackSliceMs = 10;
}   // namespace

void TMainWindow::ExecuteEngine()
{
    if (PendingErrorCode != 0)
        return;   // the tick shows it
    // A request being served further up the stack (its dialog's message loop
    // brought us here) keeps the engine where it is. Keys typed ahead are
    // handed to the key wait one after the other; the key polls of playback
    // are answered for a moment before the interface takes its turn.
    if (UiRequestCode == 0) {
        QElapsedTimer slice;
        slice.start();
        do {
            ResumeDebuggerTask();
            HandleEngineRequest(*this);
            if (FatalExitFlags != 0)
                return;
            PaintDeferredRows();
        } while (!(EngineWaitState & 1) || TypedKeyWaits() ||
                 (PlaybackPollWaits && slice.elapsed() < kPlaybackSliceMs));
        if (EngineWaitState & 4)
            return;
        PlaceEngineCaret(*this);
    }
    if (CodePaneTitlePtr && CurrentCodeWindow)
        CurrentCodeWindow->SetCaption();
    ResumeEngineWhenIdle();
}

namespace {

// The window row of the engine's text cursor in this window, or -1: rows
// from the split row on belong to the command window, rows 1 up to the
// code pane's last (two above the split row) to the code windows.
int CaretWindowRow(const TMainWindow& window)
{
    uint16_t column = EngineCaretPos.column, row = EngineCaretPos.row;
    if (column == 0xFFFF)
        return -1;
    if (window.IsCodeWindow())
        return row >= 1 && row + 2 <= CodeSplitRow ? row - 1 : -1;
    return row >= CodeSplitRow ? row - CodeSplitRow : -1;
}

bool SelectionShown(const TMainWindow& window) { return window.SelectionState & 0x7FFF; }

}   // namespace

void PlaceEngineCaret(TMainWindow& window)
{
    if (&window != FocusedTextWindow)
        return;
    int windowRow = CaretWindowRow(window);
    if (windowRow < 0) {
        // No caret here now; nothing of it may stay drawn over the text.
        window.HideCaret();
        window.CaretColumnShown = window.CaretRowShown = 0xFFFF;
        return;
    }
    uint16_t column = EngineCaretPos.column, row = EngineCaretPos.row;
    if (column != window.CaretColumnShown || row != window.CaretRowShown) {
        window.CaretColumnShown = column;
        window.CaretRowShown = row;
        window.SetCaretPos(column * window.CellWidth(), windowRow * window.CellHeight());
    }
    if (window.CaretVisibleFlag && !SelectionShown(window))
        window.ShowCaret();
}

void ShowEngineCaret(TMainWindow& window, bool show)
{
    if (SelectionShown(window) || show == (window.CaretVisibleFlag != 0))
        return;
    if (!show)
        window.HideCaret();
    else if (CaretWindowRow(window) >= 0)
        window.ShowCaret();
    window.CaretVisibleFlag = show;
}
