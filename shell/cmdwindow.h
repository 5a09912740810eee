// TCMDWindow: the command window, which shows the engine's command area.
#pragma once

#include "shell/mainwindow.h"

class TCMDWindow : public TMainWindow {
 public:
  TCMDWindow(QMdiArea* parent, const char* title);

  bool Find(CommandEvent& event) override;
  void ExecuteEngine() override;

  // The clipboard's text is typed into the engine as keys.
  void Paste();

  void CmSymbolExpansion();
  void CmCommandHistory();
  void CmPaste();
  bool CePaste() const;
};
