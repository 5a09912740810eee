#include "shell/frame.h"

#include <QMdiArea>
#include <QStatusBar>
#include <cstdio>

#include "engine/handover.h"
#include "engine/task.h"
#include "platform/system/string_resource.h"
#include "shell/engine_tick.h"
#include "shell/load_progress_dialog.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"
#include "shell/vdwindow.h"
#include "shell/window_layout.h"
#include "target/emulator_calls.h"
#include "target/run_control.h"

VD_Frame* MainFrameWindow;
uint16_t ExitRequestedFlag;

namespace {

constexpr unsigned kStringEndQuestion = 803;  // VELDRINを終了してもよいですか？
constexpr unsigned kStringExitConfirm = 1023;  // ＶＥＬＤＲＩＮを終了します
constexpr int kQuitResumes = 10;

VD_Frame* StatusFrame;

void FrameStatusText(const char* text, int) {
  if (StatusFrame) StatusFrame->statusBar()->showMessage(SjisToQString(text));
}

}  // namespace

VD_Frame::VD_Frame(const char* title, uint16_t menuResourceId, QMdiArea* client,
                   bool trackMenuSelection)
    : YMDIFrame(title, menuResourceId, client, trackMenuSelection) {
  setGeometry(0, 50, 1000, 700);
  WindowsCreatedFlag = 0;
  // Until the project file is read, the start-up layout stands in for its
  // saved settings; opening the emulator comes with them.
  ApplyStartupLayout();
  if (EmuOpen() != 0) FatalExitFlags = 1;
  if (FatalExitFlags == 0) {
    const WindowLayoutRecord& placement = WindowLayoutTable[kFrameLayoutKind];
    setGeometry(placement.left, placement.top, placement.right - placement.left,
                placement.bottom - placement.top);
  }
  StatusFrame = this;
  StatusBarText = FrameStatusText;
  InstallLoadProgressDialog();
  statusBar();
}

VD_Frame::~VD_Frame() {
  if (StatusFrame == this) {
    StatusFrame = nullptr;
    StatusBarText = nullptr;
  }
  if (MainFrameWindow == this) MainFrameWindow = nullptr;
}

bool VD_Frame::Find(CommandEvent& event) { return YMDIFrame::Find(event); }

void VD_Frame::SetupWindow() {
  if (!AllocateEngineStack()) {
    ShowMessageBox(this, "\x83\x81\x83\x82\x83\x8A\x82\xAA\x8A\x6D\x95\xDB\x82\xC5\x82\xAB\x82\xDC"
                         "\x82\xB9\x82\xF1",  // メモリが確保できません
                   "VELDRIN ERROR", MB_ICONSTOP | MB_TASKMODAL | MB_OK);
    FatalExitFlags |= 1;
  } else {
    PrimeEngineTask(DebuggerTaskMain);
  }
  // Run the engine to its first key wait; a parked engine stops the loop too.
  while (FatalExitFlags == 0 && EngineWaitState != WaitStateKey && !(EngineWaitState & 4)) {
    ResumeDebuggerTask();
    bool stop = (UiRequestCode == 11 || PendingErrorCode != 0) && ShowStartupError();
    UiRequestCode = 0;  // other requests of the start-up are not served
    if (stop) break;
  }
  MainFrameWindow = this;
  YMDIFrame::SetupWindow();
}

// The start-up error with the question whether to end; true when the user
// ended the start.
bool VD_Frame::ShowStartupError() {
  static char text[MessageBufferSize * 2];
  int n = std::snprintf(text, sizeof text - 1, "%s\n", BoxTextStart(MessageBuffer));
  LoadStringResource(kStringEndQuestion, text + n, static_cast<int>(sizeof text) - n);
  bool fatal = FatalExitFlags & 1;
  FatalExitFlags = 0;
  ExitRequestedFlag = 0;
  unsigned style = MB_ICONSTOP | MB_TASKMODAL | (fatal ? MB_OK : MB_OKCANCEL | MB_DEFBUTTON2);
  if (ShowMessageBox(this, text, "VELDRIN ERROR", style) != IDOK) return false;
  FatalExitFlags = 1;
  ExitRequestedFlag = 1;
  return true;
}

void VD_Frame::EvPaint() {
  if (WindowsCreatedFlag == 0 && FatalExitFlags == 0) CreateDebugWindows();
  if (FatalExitFlags & 1) CloseWindow(0);
}

bool VD_Frame::CanClose() {
  if (WindowsCreatedFlag && FatalExitFlags == 0) {
    ExecStateCode = 0xFF;
    char text[256];
    LoadStringResource(kStringExitConfirm, text, sizeof text);
    unsigned style = MB_OKCANCEL | MB_ICONINFORMATION | MB_TASKMODAL;
    if (ShowMessageBox(this, text, "Exit VELDRIN", style) == IDCANCEL) {
      ExecStateCode = 0;
      return false;
    }
    CloseTarget();
  }
  EngineExitCleanup();
  return true;
}

void VD_Frame::EvDestroy() {
  // The engine saves its history state and parks itself on the quit key.
  if (PendingErrorCode == 0 && FatalExitFlags == 0 && IsEngineStackAllocated()) {
    for (int i = 0; i < kQuitResumes && UiRequestCode != 100; ++i) {
      EngineInputMailbox.EngineKeyCode = KeyQuitCode;
      ResumeDebuggerTask();
    }
  }
  for (TVDWindow*& window : DebugWindowTable)
    if (window) window->Destroy();
  FreeEngineStack();
}

void VD_Frame::RefreshDataWindows() {
  // The data windows (kinds 0-6 and 10) refresh themselves once they exist.
}
