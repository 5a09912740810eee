#include "shell/codewindow.h"

#include <cstring>
#include <string>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/textscreen.h"

namespace {

bool IsFirstCodeWindowTitle(const char* title) {
  return std::strcmp(title, "\x83\x52\x81\x5B\x83\x68") == 0 ||  // コード
         std::strcmp(title, "Code") == 0;
}

}  // namespace

TCODEWindow::TCODEWindow(QMdiArea* parent, const char* title) : TMainWindow(parent, title) {
  setObjectName("VDCODE");
  Kind = IsFirstCodeWindowTitle(title) ? KindCode : KindCode1;
  if (std::strcmp(title, "Code") == 0) JapaneseTextFlag = 0;  // the engine speaks English
  SetupLayout(0);
  Rows = Columns = 10;
}

bool TCODEWindow::Find(CommandEvent& event) { return TMainWindow::Find(event); }

void TCODEWindow::ExecuteEngine() {
  TMainWindow::ExecuteEngine();
  // The keyboard follows the engine: out of code-cursor mode keys go to the
  // command line.
  if (!CodeCursorModeFlag && ActiveWindowKind != KindCommand) ActivateWindowKind(KindCommand);
}

void TCODEWindow::MakeCurrent() {
  if (CurrentCodeWindow == this) return;
  CurrentCodeWindow = this;
  CodeWindowColumns = Columns;
  CodeSplitRow = static_cast<uint16_t>(Rows + 2);
  EngineInputMailbox.sender = Kind;
  LayoutScreenSplit(Kind);
  RunEngineAction("", ActionRefresh);
}

void TCODEWindow::SetCaption() {
  if (CodePaneTitlePtr) Title = CodePaneTitlePtr;
  CodePaneTitlePtr = nullptr;
  if (!Title) return;
  std::string caption = Title;
  if (Kind == KindCode1) caption += "-1";
  SetCaption(caption.c_str());
}

void TCODEWindow::EvSetFocus() {
  if (!(PendingErrorCode & 0x8000)) MakeCurrent();
  TMainWindow::EvSetFocus();
}

void TCODEWindow::EvDestroy() {
  if (Kind == KindCode) {
    KillTimer(kEngineTickTimerId);
    TimerRunning = 0;
  }
  TMainWindow::EvDestroy();
}
