#include "shell/data_windows.h"

#include "shell/ydc.h"

uint16_t TraceHistoryFlags;

TMemoWindow::TMemoWindow(QMdiArea* parent, const char* title) : TVDWindow(parent, title) {
  Kind = KindMemo;
  SetupLayout(0);
}

void TMemoWindow::Paint(YDC& dc, bool, const QRect& rect) { dc.FillRect(rect, Colour(0)); }
