// TSubWindow: the base of the debugger windows that show a list of lines
// pulled from the debugger's data. Until the line-list windows are built a
// list window shows no lines and refreshes by repainting itself.
#pragma once

#include <cstdint>

#include "shell/vdwindow.h"

class TSubWindow : public TVDWindow {
 public:
  TSubWindow(QMdiArea* parent, const char* title, uint16_t kind);

  uint32_t TotalLines = 0;
  uint32_t TopLine = 0;
  uint16_t CursorRow = 0;

  static const char* GetClassName() { return "TSubWindow"; }

  // The refresh entry after a stop or a load (changed 1).
  virtual void Update(int changed);

 protected:
  void Paint(YDC& dc, bool erase, const QRect& rect) override;
};
