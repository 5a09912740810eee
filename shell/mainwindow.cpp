// The text-screen window: creation, size, focus and its own commands.
#include <cstring>

#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/options.h"
#include "engine/textscreen.h"
#include "platform/system/clock.h"
#include "shell/codewindow.h"
#include "shell/mainwindow.h"
#include "target/run_control.h"

TCMDWindow* CommandWindow;
TCODEWindow* CurrentCodeWindow;
TMainWindow* FocusedTextWindow;

namespace {

constexpr uint16_t kMaxWindowRows = 78;
constexpr uint16_t kMaxWindowColumns = 200;
constexpr uint32_t kStopWaitMilliseconds = 10000;

const ResponseEntry<TMainWindow> kMainWindowResponses[] = {
    {482, &TMainWindow::CmFind, &TMainWindow::CeFind},
    {483, &TMainWindow::CmFindNext, &TMainWindow::CeFindNext},
};

bool TargetRunningOrBusy() { return (RunState & 1) || (EngineWaitState & 8); }

// Redraws the engine's screen for the new window size; the redraw uses the
// option text buffer as its scratch, so the buffer's text is kept.
void RedrawEngineScreen() {
  static char saved[kEngineOptionTextSize];
  std::memcpy(saved, EngineOptionText, sizeof saved);
  RunEngineAction("", ActionRefresh);
  std::memcpy(EngineOptionText, saved, sizeof saved);
}

}  // namespace

TMainWindow::TMainWindow(QMdiArea* parent, const char* title) : TVDWindow(parent, title) {
  Attr.Style |= WS_VSCROLL;
}

TMainWindow::~TMainWindow() {
  if (FocusedTextWindow == this) FocusedTextWindow = nullptr;
}

bool TMainWindow::Find(CommandEvent& event) {
  return SearchResponseTable(*this, kMainWindowResponses, event) || TVDWindow::Find(event);
}

uint16_t TMainWindow::MinClientHeight() const { return static_cast<uint16_t>(2 * CellHeight()); }

void TMainWindow::EvCreate() { SetScrollRange(0, 1000, false); }

void TMainWindow::EvSize(uint16_t sizeType, const QSize& size) {
  Sizing = 1;
  TVDWindow::EvSize(sizeType, size);
  Sizing = 0;
  if (sizeType == SIZE_MINIMIZED || IsIconic()) return;
  if (Rows > kMaxWindowRows) Rows = kMaxWindowRows;
  if (Columns > kMaxWindowColumns) Columns = kMaxWindowColumns;
  if (IsCodeWindow()) {
    CodeWindowColumns = Columns;
    CodeSplitRow = static_cast<uint16_t>(Rows + 2);
  } else {
    CommandWindowColumns = Columns;
    CommandWindowRows = Rows;
  }
  ShowScrollBar(true);
  LayoutScreenSplit(Kind);
  EngineInputMailbox.sender = Kind;
  RedrawEngineScreen();
  InvalidateAll();
}

// The engine polls with the running-target wait state during long commands
// and command files too; only a target that really runs gets the Esc.
void WaitWhileTargetRuns() {
  uint32_t start = GetTickCountMs();
  while ((EngineWaitState & 8) && (RunState & 1) && CurrentCodeWindow && PendingErrorCode == 0) {
    EngineInputMailbox.character = 0x1B;
    EngineInputMailbox.EngineKeyCode = 0;
    EngineInputMailbox.KeyModifierBits = 0;
    CurrentCodeWindow->ExecuteEngine();
    if (ExecStateCode == 0xFE) ExecStateCode = 0xFC;  // go running: stop wanted
    if (GetTickCountMs() - start > kStopWaitMilliseconds) break;
  }
  StatusPollHold = 0;
}

void TMainWindow::EvSetFocus() {
  if (PendingErrorCode & 0x8000) return;
  WaitWhileTargetRuns();
  FocusedTextWindow = this;
  CreateCaret(CellWidth(), CellHeight());
  CaretColumnShown = CaretRowShown = 0xFFFF;
  CaretVisibleFlag = 0;
  PlaceEngineCaret(*this);
  ShowEngineCaret(*this, true);
}

void TMainWindow::EvMDIActivate(bool active) {
  WaitWhileTargetRuns();
  TVDWindow::EvMDIActivate(active);
}

void TMainWindow::EvKillFocus() {
  DestroyCaret();
  CaretVisibleFlag = 0;
  if (FocusedTextWindow == this) FocusedTextWindow = nullptr;
}

void TMainWindow::EvLButtonDown(uint16_t, const QPoint&) { ShowEngineCaret(*this, false); }

void TMainWindow::EvLButtonUp(uint16_t, const QPoint&) { ShowEngineCaret(*this, true); }

void TMainWindow::CmFind() {
  if (RequireTargetStopped()) QueueTypedText("\x11\x06", 1);  // Ctrl+Q Ctrl+F
}

void TMainWindow::CmFindNext() {
  if (RequireTargetStopped()) QueueTypedText("\x0C", 1);  // Ctrl+L
}

bool TMainWindow::CeFind() const { return !TargetRunningOrBusy(); }

// Find next also needs a search text, which the find dialog's history keeps;
// until a search was entered there is none.
bool TMainWindow::CeFindNext() const { return false; }
