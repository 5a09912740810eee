#include "shell/subwindow.h"

#include "shell/ydc.h"

TSubWindow::TSubWindow(QMdiArea* parent, const char* title, uint16_t kind)
    : TVDWindow(parent, title) {
  setObjectName(GetClassName());
  Kind = kind;
  SetupLayout(0);
}

void TSubWindow::Update(int) { InvalidateAll(); }

void TSubWindow::Paint(YDC& dc, bool, const QRect& rect) { dc.FillRect(rect, Colour(0)); }
