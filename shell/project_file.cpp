#include "shell/project_file.h"

#include <QTimer>
#include <vector>

#include "engine/handover.h"
#include "shell/mdi_client.h"
#include "shell/vdwindow.h"
#include "shell/window_layout.h"
#include "target/emulator_calls.h"

uint16_t ResizeMode;
uint16_t SavedHintMode;
uint16_t DecimalRadixFlag;
char* ProjectOptionText;
char* ProjectText;

namespace {

bool ReloadRunning = false;

// Passes 1 and 2 of the window placement, the windows taken in the order
// of their zOrders as they are before the first pass (placing a window
// activates it, which renumbers the zOrders).
void ReplaceWindows() {
  std::vector<TVDWindow*> order;
  for (int zOrder = 1; zOrder <= 13; ++zOrder)
    for (int kind = 0; kind < kDebugWindowCount; ++kind)
      if (kind != KindInspect && DebugWindowTable[kind] && WindowLayoutTable[kind].zOrder == zOrder) {
        order.push_back(DebugWindowTable[kind]);
        break;
      }
  for (int pass = 1; pass <= 2; ++pass)
    for (TVDWindow* window : order) window->SetupLayout(pass);
}

}  // namespace

void LoadLayoutSection(uint16_t sectionAndFlag) {
  CloseTransientInspect();
  uint16_t section = sectionAndFlag & 0xFF;
  if (sectionAndFlag == SectionSys) {
    ApplyStartupLayout();
    if (EmuOpen() != 0) FatalExitFlags = 1;
  } else if (section <= SectionUser3 && (sectionAndFlag & kLayoutReload)) {
    ReplaceWindows();
    RescaleLayout();
  }
}

void SaveLayoutSection(uint16_t) { CloseTransientInspect(); }

void ReloadLayoutSection(uint16_t sectionAndFlag) {
  // A reload re-places windows, whose messages may ask for another one.
  if (ReloadRunning) return;
  ReloadRunning = true;
  LoadLayoutSection(sectionAndFlag);
  ReloadRunning = false;
}

void ReloadLayoutSectionLater(uint16_t sectionAndFlag) {
  QTimer::singleShot(0, [sectionAndFlag] { ReloadLayoutSection(sectionAndFlag); });
}
