#include "shell/vdwindow.h"

#include <algorithm>

#include "shell/engine_tick.h"
#include "shell/virtual_keys.h"

TVDWindow* DebugWindowTable[kDebugWindowCount];
uint16_t ActiveWindowKind;
uint32_t GuiTickCount;
uint16_t WindowsClosingFlag;

namespace {

// Ctrl+Alt window hot keys: key -> window kind.
struct HotKeyRow {
  uint16_t key;
  uint16_t altKey;  // the function-key alternative, 0 none
  uint16_t kind;
};

const HotKeyRow kHotKeys[] = {
    {'0', VK_F1, KindCode},       {'1', 0, KindCode1},        {'C', VK_F2, KindCommand},
    {'W', VK_F3, KindWatch},      {'M', VK_F4, KindMemory},   {'R', VK_F5, KindRegister},
    {'S', VK_F6, KindStack},      {'L', VK_F7, KindLocal},    {'T', VK_F8, KindBacktrace},
    {'B', VK_F9, KindBreak},      {'E', VK_F10, KindMemo},    {'H', 0, KindHistory},
};

constexpr uint16_t kCtrlAltLegend = 0x400E;

}  // namespace

uint16_t GetModifierState() {
  Qt::KeyboardModifiers held = YMDIChild::KeyState();
  uint16_t state = 0;
  if (held & Qt::ShiftModifier) state |= kModShift;
  if (held & Qt::AltModifier) state |= kModAlt;
  if (held & Qt::ControlModifier) state |= kModCtrl;
  return state;
}

TVDWindow::TVDWindow(QMdiArea* parent, const char* title, QWidget* clientWindow)
    : YMDIChild(parent, title, clientWindow) {}

TVDWindow::~TVDWindow() { delete Font; }

void TVDWindow::SetupLayout(int mode) {
  if (mode != 0) return;
  Layout = &WindowLayoutTable[Kind];
  if (Kind != KindInspect) {
    Attr.X = Layout->left;
    Attr.Y = Layout->top;
    Attr.W = Layout->right - Layout->left;
    Attr.H = Layout->bottom - Layout->top;
    if (Layout->show == 1) Attr.Style |= WS_MINIMIZE;
    if (Layout->show == 2) Attr.Style |= WS_MAXIMIZE;
  }
  BuildFont();
}

void TVDWindow::BuildFont() {
  LogFont logFont = LayoutFont(*Layout);
  logFont.lfPitchAndFamily |= FIXED_PITCH;
  delete Font;
  Font = new YFont(logFont);
  Metrics = Font->Measure();
}

void TVDWindow::InvalidateAll() {
  if (IsIconic()) return;
  Invalidate();
  UpdateWindow();
}

bool TVDWindow::Find(CommandEvent& event) { return YMDIChild::Find(event); }

void TVDWindow::EvSize(uint16_t sizeType, const QSize& size) {
  if (sizeType == SIZE_MINIMIZED || IsIconic()) return;
  int columns = (size.width() + CellWidth() - 1) / CellWidth();
  Columns = static_cast<uint16_t>(std::min(columns, 256));
  Rows = static_cast<uint16_t>(std::max(size.height() / CellHeight(), 0));
}

void TVDWindow::EvKeyDown(uint16_t key, uint16_t, uint16_t) {
  if (SelectionState == 0x8000) SelectionState = 0;
  ModifierState = GetModifierState();
  if (ModifierState == kModUsedUp) {
    for (const HotKeyRow& row : kHotKeys)
      if (key == row.key || (row.altKey && key == row.altKey)) ActivateWindowKind(row.kind);
    KeyBarIndex = kCtrlAltLegend;
    return;
  }
  if (!(ModifierState & kModCtrl)) return;
  if (key == VK_TAB) {
    CycleDebuggerWindow(0);
    ModifierState = kModUsedUp;
  } else if (key >= '0' && key <= '3') {
    // Ctrl+0..3 reload a saved layout; the key never reaches the engine.
    ModifierState = kModUsedUp;
  }
}

void TVDWindow::EvMDIActivate(bool active) {
  if (!active) return;
  if (Kind != KindInspect) {
    for (int kind = 0; kind < kDebugWindowCount; ++kind)
      if (WindowLayoutTable[kind].zOrder > Layout->zOrder) --WindowLayoutTable[kind].zOrder;
    Layout->zOrder = 13;
  }
  InvalidateAll();
  ActiveWindowKind = Kind;
  KeyBarIndex = static_cast<uint16_t>(std::min<uint16_t>(Kind, 11) | 0x4000);
  SelectionState = 0x8000;
}

void TVDWindow::EvDestroy() {
  if (Kind != KindInspect) WindowsClosingFlag = 1;
}

// Debugger windows are never closed, only minimised; inspect windows close.
bool TVDWindow::EvSysClose() {
  if (Kind == KindInspect) return true;
  Minimize();
  return false;
}

void ActivateWindowKind(uint16_t kind) {
  TVDWindow* window = kind < kDebugWindowCount ? DebugWindowTable[kind] : nullptr;
  if (window == nullptr) return;
  if (window->IsIconic()) window->Restore();
  else if (kind == ActiveWindowKind) window->Minimize();
  else window->BringToTop();
  TVDWindow* active = DebugWindowTable[ActiveWindowKind];
  if (active) active->SelectionState = 0;
}

void CycleDebuggerWindow(int backward) {
  if (ActiveWindowKind == KindInspect) return;
  int kind = ActiveWindowKind;
  for (int step = 0; step < kDebugWindowCount; ++step) {
    kind = (kind + (backward ? kDebugWindowCount - 1 : 1)) % kDebugWindowCount;
    TVDWindow* window = DebugWindowTable[kind];
    if (kind == KindInspect || window == nullptr || window->IsIconic()) continue;
    window->BringToTop();
    window->SelectionState = 0;
    return;
  }
}
