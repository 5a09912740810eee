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

#include "shell/backtrace_window.h"
#include "shell/break_window.h"
#include "shell/history_window.h"
#include "shell/local_window.h"
#include "shell/register_window.h"
#include "shell/stack_window.h"
#include "shell/watch_window.h"
using TIOWindow = TDataWindow<KindIo>;

#include "shell/memory_window.h"

class TMemoWindow : public TVDWindow {
 public:
  TMemoWindow(QMdiArea* parent, const char* title);

 protected:
  void Paint(YDC& dc, bool erase, const QRect& rect) override;
};
