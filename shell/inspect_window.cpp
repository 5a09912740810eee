#include "shell/inspect_window.h"

TInsWindow* InspectWindowChain;

namespace {

void Unchain(TInsWindow* window) {
  for (TInsWindow** link = &InspectWindowChain; *link; link = &(*link)->Next)
    if (*link == window) {
      *link = window->Next;
      return;
    }
}

}  // namespace

TInsWindow::TInsWindow(QMdiArea* parent, const char* title)
    : TSubWindow(parent, title, KindInspect) {
  TInsWindow** link = &InspectWindowChain;
  while (*link) link = &(*link)->Next;
  *link = this;
  DebugWindowTable[KindInspect] = this;
}

TInsWindow::~TInsWindow() { Unchain(this); }

void TInsWindow::EvDestroy() {
  Unchain(this);
  TSubWindow::EvDestroy();
  // The newest one left is the table's inspect window.
  for (TInsWindow* window = InspectWindowChain; window; window = window->Next)
    DebugWindowTable[KindInspect] = window;
}

int CountInspectWindows() {
  int count = 0;
  for (TInsWindow* window = InspectWindowChain; window; window = window->Next) ++count;
  return count;
}
