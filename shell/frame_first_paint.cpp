// The frame's first paint: the debugger windows from the saved layout and
// the engine tick on the first code window.
#include <algorithm>
#include <cstring>

#include "engine/options.h"
#include "platform/system/string_resource.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/window_layout.h"

namespace {

constexpr int kFirstPaintKinds = 13;
constexpr unsigned kStringWindowTitleBase = 950;

// The kinds of the first paint; the inspect kind 9 opens on demand.
const uint16_t kFirstPaintKindList[kFirstPaintKinds] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13};

// The windows whose classes exist; the other kinds join as their windows do.
TVDWindow* ConstructWindow(uint16_t kind, QMdiArea* client) {
  char title[64];
  LoadStringResource(kStringWindowTitleBase + kind, title, sizeof title);
  switch (kind) {
    case KindCommand: return CommandWindow = new TCMDWindow(client, title);
    case KindCode: return new TCODEWindow(client, title);
    default: return nullptr;
  }
}

void NormaliseLayoutRecords() {
  for (uint16_t kind : kFirstPaintKindList) {
    WindowLayoutRecord& record = WindowLayoutTable[kind];
    if (record.zOrder == 0) record = WindowLayoutTable[KindWatch];
    else if (record.zOrder > 13) record.zOrder = 13;
  }
}

}  // namespace

void FirstPaintCreationOrder(uint16_t kinds[kFirstPaintKinds]) {
  NormaliseLayoutRecords();
  uint16_t byZOrder[kFirstPaintKinds];
  std::copy(std::begin(kFirstPaintKindList), std::end(kFirstPaintKindList), byZOrder);
  std::stable_sort(byZOrder, byZOrder + kFirstPaintKinds, [](uint16_t a, uint16_t b) {
    return WindowLayoutTable[a].zOrder < WindowLayoutTable[b].zOrder;
  });
  bool taken[kFirstPaintKinds + 1] = {};
  for (uint16_t kind : byZOrder) {
    WindowLayoutRecord& record = WindowLayoutTable[kind];
    int position = record.zOrder;
    if (position < 1 || taken[position])
      position = static_cast<int>(std::find(taken + 1, taken + kFirstPaintKinds + 1, false) - taken);
    taken[position] = true;
    record.zOrder = static_cast<uint8_t>(position);
    kinds[position - 1] = kind;
  }
}

void VD_Frame::CreateDebugWindows() {
  uint16_t kinds[kFirstPaintKinds];
  FirstPaintCreationOrder(kinds);
  TCODEWindow* codeWindow = nullptr;
  for (uint16_t kind : kinds) {
    TVDWindow* window = ConstructWindow(kind, GetClientWindow());
    if (window == nullptr) continue;
    DebugWindowTable[kind] = window;
    if (kind == KindCode) CurrentCodeWindow = codeWindow = static_cast<TCODEWindow*>(window);
    window->Create();
  }
  if (codeWindow) {
    codeWindow->SetTimer(kEngineTickTimerId, kEngineTickMilliseconds);
    codeWindow->TimerRunning = 1;
  }
  WindowsCreatedFlag = 1;
  // The program the engine's options named.
  if (ProgramFileNameGiven) LoadProgramFile("", false);
}
