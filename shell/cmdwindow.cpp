#include "shell/cmdwindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "shell/codewindow.h"
#include "shell/engine_tick.h"
#include "shell/sjis_text.h"

namespace {

const ResponseEntry<TCMDWindow> kCommandWindowResponses[] = {
    {485, &TCMDWindow::CmSymbolExpansion, nullptr},
    {484, &TCMDWindow::CmCommandHistory, nullptr},
    {409, &TCMDWindow::CmPaste, &TCMDWindow::CePaste},
};

bool ClipboardHasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

}  // namespace

TCMDWindow::TCMDWindow(QMdiArea* parent, const char* title) : TMainWindow(parent, title) {
  setObjectName("VDCMD");
  Kind = KindCommand;
  SetupLayout(0);
}

bool TCMDWindow::Find(CommandEvent& event) {
  return SearchResponseTable(*this, kCommandWindowResponses, event) || TMainWindow::Find(event);
}

void TCMDWindow::ExecuteEngine() {
  TMainWindow::ExecuteEngine();
  // The keyboard follows the engine: in code-cursor mode keys go to the code.
  if (CodeCursorModeFlag && CurrentCodeWindow && ActiveWindowKind != CurrentCodeWindow->Kind)
    ActivateWindowKind(CurrentCodeWindow->Kind);
}

void TCMDWindow::Paste() {
  if (!ClipboardHasText()) return;
  QByteArray text = QStringToSjis(QGuiApplication::clipboard()->text());
  delete[] PasteBuffer;
  PasteBuffer = new char[text.size() + 1];
  std::memcpy(PasteBuffer, text.constData(), text.size() + 1);
  ClearTypedInputQueue();
  TypedInputQueue = PasteBuffer;
}

void TCMDWindow::CmSymbolExpansion() {
  EngineInputMailbox.EngineKeyCode = 0x67;  // Shift+F6
  EngineInputMailbox.KeyModifierBits = kModShift;
  ExecuteEngine();
}

void TCMDWindow::CmCommandHistory() {
  EngineInputMailbox.EngineKeyCode = 0x63;  // Shift+F2
  EngineInputMailbox.KeyModifierBits = kModShift;
  ExecuteEngine();
}

void TCMDWindow::CmPaste() { Paste(); }

bool TCMDWindow::CePaste() const { return ClipboardHasText() && !(EngineWaitState & 8); }
