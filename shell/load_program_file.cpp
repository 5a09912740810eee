#include "shell/load_program_file.h"

#include <QApplication>

#include "engine/handover.h"
#include "engine/strfuncs.h"
#include "platform/system/string_resource.h"
#include "program/load_command.h"
#include "shell/codewindow.h"
#include "shell/frame.h"
#include "shell/load_progress_dialog.h"
#include "shell/message_boxes.h"

namespace {

constexpr unsigned kStringLoadErrorTitle = 1018;   // ﾛｰﾄﾞｴﾗｰ
constexpr uint16_t kAfterLoad = 0x8009;            // the code windows follow the load

// The failure's message: the status text the action left.
void ShowLoadFailure()
{
  char text[MessageBufferSize];
  char title[64];
  if (EngineMessageWord & 0x4000)
    StrCopyLen(text, MessageBuffer);
  else if (LoadStringResource(EngineMessageWord & 0x0FFF, text, sizeof text) == 0)
    text[0] = 0;
  LoadStringResource(kStringLoadErrorTitle, title, sizeof title);
  ShowMessageBox(MainFrameWindow, BoxTextStart(text), title, MB_ICONEXCLAMATION | MB_TASKMODAL | MB_OK);
}

}  // namespace

void LoadProgramFile(const char* name, bool reload)
{
  char text[kLoadNameSize + 4];
  StrCopyLen(text, reload ? "LP " : "L ");
  StrCat(text, name);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The progress dialog handles the window system's events while the load
  // runs: the engine tick must not resume the engine or take its error
  // meanwhile.
  TCODEWindow* ticking = CurrentCodeWindow && CurrentCodeWindow->TimerRunning ? CurrentCodeWindow : nullptr;
  if (ticking)
    ticking->KillTimer(kEngineTickTimerId);
  // The action's result says whether the load failed; the message word only
  // carries its text (a cancel has none to show).
  bool failed = RunEngineAction(text, ActionLoadProgram) != 0;
  if (ticking)
    ticking->SetTimer(kEngineTickTimerId, kEngineTickMilliseconds);
  if (failed) {
    if (!LoadProgressCancelled())
      ShowLoadFailure();
    EngineMessageWord = 0;
    EndLoadProgress(1);
  }
  if (MainFrameWindow)
    MainFrameWindow->RefreshDataWindows();
  PostRunCommand(kAfterLoad);
  for (uint16_t kind : {KindCode, KindCode1})
    if (DebugWindowTable[kind])
      DebugWindowTable[kind]->InvalidateAll();
  QApplication::restoreOverrideCursor();
}
