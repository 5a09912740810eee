// Resuming the engine from a text window and serving what it asks for.
#include <QClipboard>
#include <QMdiSubWindow>
#include <QGuiApplication>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/task.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/mainwindow.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"

namespace {

void ShowEngineErrorBox() {
  // A box that could not be shown leaves the exit flags as they were.
  ShowMessageBox(MainFrameWindow, BoxTextStart(MessageBuffer), "VELDRIN ERROR",
                 MB_ICONEXCLAMATION | MB_TASKMODAL | MB_OK);
}

void SetScrollPosition() {
  TMainWindow* window = UiRequestArgs.a1 == 0 ? static_cast<TMainWindow*>(CurrentCodeWindow)
                                              : static_cast<TMainWindow*>(CommandWindow);
  if (window) window->SetScrollPos(static_cast<int>(UiRequestArgs.a2), true);
}

void ShowKeyLegend() {
  if (ActiveWindowKind >= KindCommand)
    KeyBarIndex = static_cast<uint16_t>((UiRequestArgs.a1 + 11) | 0x4000);
}

void CopyMessageToClipboard() {
  QGuiApplication::clipboard()->setText(SjisToQString(MessageBuffer));
}

void ToggleMaximizeActive() {
  TVDWindow* active = DebugWindowTable[ActiveWindowKind];
  if (active == nullptr) return;
  if (active->IsZoomed()) active->Restore();
  else active->SubWindow()->showMaximized();
}

void CloseFrame() {
  UiRequestCode = 0;
  if (MainFrameWindow) MainFrameWindow->CloseWindow(0);
}

}  // namespace

void TMainWindow::ExecuteEngine() {
  if (PendingErrorCode != 0) return;  // the tick shows it
  if (UiRequestCode == 0) {
    do {
      ResumeDebuggerTask();
      HandleEngineRequest(*this);
      if (FatalExitFlags != 0) return;
    } while (!(EngineWaitState & 1));
    if (EngineWaitState & 4) return;
    PlaceEngineCaret(*this);
  }
}

void HandleEngineRequest(TMainWindow& window) {
  PaintDirtyPanes(window);  // also carries out request 5
  if (CodePaneTitlePtr && CurrentCodeWindow) CurrentCodeWindow->SetCaption();
  switch (UiRequestCode) {
    case 6: if (MainFrameWindow) MainFrameWindow->RefreshDataWindows(); break;
    case 11: ShowEngineErrorBox(); break;
    case 13: ShowKeyLegend(); break;
    case 15: if (CommandWindow) CommandWindow->Paste(); break;
    case 17: CycleDebuggerWindow(static_cast<int>(UiRequestArgs.a1)); break;
    case 19: CopyMessageToClipboard(); break;
    case 20: ToggleMaximizeActive(); break;
    case 22: SetScrollPosition(); break;
    case 100: CloseFrame(); break;
    default: break;  // 5 is done above; the other services come with their windows
  }
  UiRequestCode = 0;
}
