// TInsWindow: an inspect window, opened on demand for the evaluator's last
// value; any number of them are chained in creation order. Until the inspect
// windows are built one shows its title and no lines.
#pragma once

#include "shell/subwindow.h"

class TInsWindow : public TSubWindow {
 public:
  TInsWindow(QMdiArea* parent, const char* title);
  ~TInsWindow() override;

  TInsWindow* Next = nullptr;  // the chain, oldest first

 protected:
  void EvDestroy() override;
};

extern TInsWindow* InspectWindowChain;
int CountInspectWindows();
