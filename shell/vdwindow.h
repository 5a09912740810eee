// TVDWindow: the base of every debugger window, a character-cell view with
// its window kind, its layout record, a fixed-pitch font with cell metrics
// and the common keyboard handling; and the window manager functions that
// act on the windows by kind.
#pragma once

#include <cstdint>

#include "shell/window_layout.h"
#include "shell/yfont.h"
#include "shell/ymdichild.h"

class QMdiArea;

// Window kinds.
enum WindowKind : uint16_t {
  KindWatch = 0, KindMemory = 1, KindRegister = 2, KindStack = 3, KindLocal = 4,
  KindBacktrace = 5, KindBreak = 6, KindMemo = 7, KindHistory = 8, KindInspect = 9,
  KindIo = 10, KindCommand = 11, KindCode = 12, KindCode1 = 13,
};
constexpr int kDebugWindowCount = 14;

// Modifier-state bits of GetModifierState; 0x18 (Ctrl+Alt) also marks a key
// the base class has used up.
constexpr uint16_t kModShift = 0x01, kModAlt = 0x08, kModCtrl = 0x10, kModUsedUp = 0x18;

class TVDWindow : public YMDIChild {
 public:
  TVDWindow(QMdiArea* parent, const char* title, QWidget* clientWindow = nullptr);
  ~TVDWindow() override;

  uint16_t Kind = 0;
  WindowLayoutRecord* Layout = nullptr;
  YFont* Font = nullptr;
  TextMetric Metrics{};
  uint16_t SelectionState = 0;
  uint16_t Columns = 1;
  uint16_t Rows = 1;
  uint16_t ModifierState = 0;

  int CellWidth() const { return Metrics.tmAveCharWidth; }
  int CellHeight() const { return Metrics.tmHeight; }

  // Mode 0: binds the layout record of the window's kind, takes the creation
  // attributes from it and builds the font.
  void SetupLayout(int mode);
  void InvalidateAll();

  bool Find(CommandEvent& event) override;
  virtual uint16_t MinClientHeight() const { return 0; }

 protected:
  void EvSize(uint16_t sizeType, const QSize& size) override;
  void EvKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
  void EvMDIActivate(bool active) override;
  void EvDestroy() override;
  bool EvSysClose() override;

 private:
  void BuildFont();
};

// The debugger windows by kind (entry 9: the newest inspect window).
extern TVDWindow* DebugWindowTable[kDebugWindowCount];
extern uint16_t ActiveWindowKind;
extern uint32_t GuiTickCount;
extern uint16_t WindowsClosingFlag;

// 1 Shift, 8 Alt, 0x10 Ctrl, as the keys are held at the message in hand.
uint16_t GetModifierState();
// An iconic window of the kind is restored, the active one minimised, any
// other brought to the top.
void ActivateWindowKind(uint16_t kind);
// The next (or previous) window that is neither an inspect window nor iconic.
void CycleDebuggerWindow(int backward);
