#include "shell/subwindow.h"

#include <cstdio>

#include "engine/handover.h"

#include "shell/ydc.h"

// The least bodies of the line-list base: the lines are not painted yet and
// the keys and the find do nothing.
TSubWindow::TSubWindow(QMdiArea* parent, const char* title, uint16_t kind)
    : TVDWindow(parent, title) {
  setObjectName(GetClassName());
  Kind = kind;
  SetupLayout(0);
}

int TSubWindow::GetLine(uint16_t row, uint32_t line, char* buffer, int size) {
  if (size <= 0) return 1;
  if (PendingErrorCode) {
    char work[kLineWorkSize];
    TVDWindow::GetLine(row, line, work);
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", work);
    return 1;
  }
  if (line < TotalLines) return 0;
  buffer[0] = 0;
  return 1;
}

void TSubWindow::Update(int) { InvalidateAll(); }
void TSubWindow::PaintLine(YDC&, uint16_t) {}
uint16_t TSubWindow::LineDown() { return 0; }
uint16_t TSubWindow::LineUp() { return 0; }
uint16_t TSubWindow::PageDown() { return 0; }
uint16_t TSubWindow::PageUp() { return 0; }
void TSubWindow::CursorDown() {}
void TSubWindow::CursorUp() {}
void TSubWindow::CursorLeft() {}
void TSubWindow::CursorRight() {}
void TSubWindow::ScrollToLine() {}
void TSubWindow::ActivateRow(uint16_t, const QPoint&) {}
void TSubWindow::KeyF1() {}
void TSubWindow::KeyF2() {}
void TSubWindow::KeyF4() {}
void TSubWindow::KeyF5() {}
void TSubWindow::KeyF8() {}
void TSubWindow::KeyF10() {}
void TSubWindow::RedrawCursorMove(uint16_t, uint32_t) {}
void TSubWindow::SetScrollThumb() {}
void TSubWindow::EvKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags) {
  TVDWindow::EvKeyDown(key, repeatCount, flags);
}
void TSubWindow::EvChar(uint16_t, uint16_t, uint16_t) {}
void TSubWindow::EvVScroll(uint16_t, uint16_t) {}
int TSubWindow::ScrollLineUp() { return 0; }
int TSubWindow::ScrollLineDown() { return 0; }
void TSubWindow::EndSelection() {}
int TSubWindow::GetLineText(int) { return 0; }
uint16_t TSubWindow::MinClientHeight() const { return 0; }
bool TSubWindow::Find(CommandEvent& event) { return TVDWindow::Find(event); }
void TSubWindow::CmFind() {}
void TSubWindow::CmFindNext() {}
bool TSubWindow::CeFind() const { return false; }
bool TSubWindow::CeFindNext() const { return false; }
void TSubWindow::Paint(YDC& dc, bool, const QRect& rect) { dc.FillRect(rect, Colour(0)); }
void TSubWindow::EvSize(uint16_t sizeType, const QSize& size) { TVDWindow::EvSize(sizeType, size); }
void TSubWindow::EvLButtonUp(uint16_t modKeys, const QPoint& point) {
  TVDWindow::EvLButtonUp(modKeys, point);
}
void TSubWindow::EvLButtonDblClk(uint16_t, const QPoint&) {}
void TSubWindow::EvMDIActivate(bool active) { TVDWindow::EvMDIActivate(active); }
