// The data windows of the first paint, by kind. Each is a line-list window
// that its own class fills once those windows are built; the memo window is
// a plain window until its editor is.
#pragma once

#include <cstdint>

#include "shell/subwindow.h"

template <uint16_t WindowKindOf>
class TDataWindow : public TSubWindow {
 public:
  TDataWindow(QMdiArea* parent, const char* title) : TSubWindow(parent, title, WindowKindOf) {}
};

using TWatchWindow = TDataWindow<KindWatch>;
using TRegWindow = TDataWindow<KindRegister>;
using TStackWindow = TDataWindow<KindStack>;
using TLocalWindow = TDataWindow<KindLocal>;
using TBtraceWindow = TDataWindow<KindBacktrace>;
using TBreakWindow = TDataWindow<KindBreak>;
using THistoryWindow = TDataWindow<KindHistory>;
using TIOWindow = TDataWindow<KindIo>;

#include "shell/memory_window.h"

class TMemoWindow : public TVDWindow {
 public:
  TMemoWindow(QMdiArea* parent, const char* title);

 protected:
  void Paint(YDC& dc, bool erase, const QRect& rect) override;
};

// Bit 0x1000 of the trace history window's view flags: no trace history.
extern uint16_t TraceHistoryFlags;
constexpr uint16_t kTraceHistoryUnavailable = 0x1000;
