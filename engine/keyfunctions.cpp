// The 72 key functions that the binding tables name. Each returns the key
// value for the reader's caller: 0 nothing, Esc with an editing code for the
// line editor, or a request left for the interface.
#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "target/run_control.h"

namespace {

constexpr uint16_t kPrefixSet = 2;
constexpr uint16_t kAfterPrefix = 3;

bool AfterPrefix() { return KeyPrefixState == kAfterPrefix; }

int Edit(char code) {
  EditingCode = static_cast<uint8_t>(code);
  return kKeyEsc;
}

int Beep() {
  EngineBeep();
  return 0;
}

// Leaves a request for the interface and lets it serve it.
int Request(uint16_t code, uintptr_t a1 = 0) {
  UiRequestCode = code;
  UiRequestArgs.a1 = a1;
  YieldToGui();
  return 0;
}

int Nothing() { return 0; }

int EditInsert() { return Edit('i'); }
int EditDelete() { return Edit('d'); }
int EditOlder() { return Edit('u'); }
int EditNewer() { return Edit('n'); }
int EditLineEnd() { return Edit('f'); }
int EditRight() { return Edit('r'); }
int EditLeft() { return Edit('l'); }
int EditLineStart() { return Edit('a'); }
int EditCopyRest() { return Edit('c'); }
int EditCopyOne() { return Edit('1'); }
int EditHistoryList() { return Edit('h'); }
int EditClear() { return Edit('C'); }
int EditClearRestart() { return Edit('A'); }
int EditSymbolList() { return Edit('H'); }

// Ctrl letters that edit only when they came as a character; as function
// keys they beep.
int DeleteOrBeep() { return EngineKeyEvent.character ? Edit('d') : Beep(); }
int OlderOrBeep() {
  if (!EngineKeyEvent.character) return Beep();
  return AfterPrefix() ? 0 : Edit('u');
}

int ReloadSystemSection() { return AfterPrefix() ? Request(24) : 0; }
int NextWindow() { return Request(17, 0); }
int PreviousWindow() { return Request(17, 1); }
int ShowPcPosition() { return AfterPrefix() ? Request(26) : 0; }
int PrefixKey() {
  KeyPrefixState = kPrefixSet;
  return 0;
}

// The command area's scroll-back: a page, or after the prefix key all the
// way to the beginning or the end.
int PageUp() {
  for (int pages = AfterPrefix() ? kScrollBackSize : 1; pages > 0; --pages) {
    uint8_t* before = ScrollBackRing.view;
    ScrollBackPageUp();
    if (ScrollBackRing.view == before && pages > 1) break;
  }
  return 0;
}
int PageDown() {
  for (int pages = AfterPrefix() ? kScrollBackSize : 1; pages > 0; --pages)
    if (ScrollBackPageDown()) break;
  return 0;
}

int LineEndOrNextWord() { return AfterPrefix() ? 0 : Edit('f'); }
int HelpKey() {
  if (!RequireTargetStopped()) return 0;
  return Request(14, CurrentCommandWord);
}
// Needs symbols loaded (switching source and disassembly) or an expression
// under the code cursor (clipboard); without them the key beeps.
int NeedsCodeView() { return Beep(); }

int RunGo() { KeyRunCommand(0); return 0; }
int RunGoUntilReturn() { KeyRunCommand(1); return 0; }
int RunCome() { KeyRunCommand(2); return 0; }
int RunTrace() { KeyRunCommand(3); return 0; }
int RunStep() { KeyRunCommand(4); return 0; }

int OptionDialog() { return Request(18); }
int MaximiseToggle() { return Request(20); }
int Paste() { return Request(15); }
int CopyPage() { return Request(16); }

}  // namespace

// Functions whose work belongs to the code pane and its events (inspect,
// find, code-cursor moves, breakpoint toggle, module list, watch) do
// nothing until those are part of the engine; outside code mode they give
// their editing code.
const KeyFunction KeyFunctionTable[kKeyFunctionCount] = {
    /* 0 */ Nothing,          EditInsert,       EditDelete,      EditOlder,
    /* 4 */ EditNewer,        EditLineEnd,      EditRight,       EditLeft,
    /* 8 */ EditLineStart,    EditCopyRest,     EditLineStart,   Nothing,
    /* 12 */ ReloadSystemSection, NextWindow,   ShowPcPosition,  PrefixKey,
    /* 16 */ PageUp,          PageDown,         Nothing,         LineEndOrNextWord,
    /* 20 */ Nothing,         PreviousWindow,   DeleteOrBeep,    EditLeft,
    /* 24 */ EditRight,       Nothing,          EditInsert,      OlderOrBeep,
    /* 28 */ Nothing,         Nothing,          Nothing,         NeedsCodeView,
    /* 32 */ Nothing,         NeedsCodeView,    HelpKey,         Nothing,
    /* 36 */ Nothing,         Nothing,          Nothing,         Nothing,
    /* 40 */ NeedsCodeView,   Nothing,          RunGo,           RunCome,
    /* 44 */ RunTrace,        Nothing,          RunStep,         OptionDialog,
    /* 48 */ Nothing,         Nothing,          Nothing,         Nothing,
    /* 52 */ Nothing,         Nothing,          Nothing,         Nothing,
    /* 56 */ Nothing,         Nothing,          Nothing,         MaximiseToggle,
    /* 60 */ RunGoUntilReturn, EditNewer,       EditOlder,       EditCopyOne,
    /* 64 */ EditHistoryList, EditClear,        EditClearRestart, EditSymbolList,
    /* 68 */ Beep,            Beep,             Paste,           CopyPage,
};
