// TCMDWindow: the command window, which shows the engine's command area.
#pragma once

#include "shell/mainwindow.h"

class TCMDWindow : public TMainWindow {
public:
    TCMDWindow(QMdiArea* parent, const char* title);

    static const char* GetClassName() { return "VDCMD"; }

    bool Find(CommandEvent& event) override;
    void ExecuteEngine() override;

    // The clipboard's text is typed into the engine as keys; a paste while
    // one is still being typed follows it.
    void Paste();

    void CmSymbolExpansion();
    void CmCommandHistory();
    void CmPaste();
    bool CePaste() const;
};

// Request 12: the command history or symbol list dialog over the command
// window, then the live modifier keys for the engine.
void ShowHistSymList(TCMDWindow& window);
