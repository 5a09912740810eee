// TLocalWindow: the variables of the function at the PC, their members
// expanded or collapsed in place; inspect, watch, and the variables'
// places shown or not.
#pragma once

#include <cstdint>

#include "shell/subwindow.h"
#include "shell/watch_window.h"

class TLocalWindow : public TSubWindow {
public:
    TLocalWindow(QMdiArea* parent, const char* title);

    static const char* GetClassName() { return "LocalWindow"; }

    int GetLine(uint16_t row, uint32_t line, char* buffer, int size) override;
    void Update(int changed) override;
    void ActivateRow(uint16_t keys, const QPoint& point) override;
    void KeyF6() override { CmInspect(); }
    void KeyF7() override { CmWatch(); }
    void KeyF9() override { CmOffset(); }
    void EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags) override
    {
        ListWindowChar(*this, key, repeatCount, flags);
    }
    bool Find(CommandEvent& event) override;

    void CmInspect();
    void CmWatch();
    void CmOffset();
    void CmElements();
    bool CeLines() const;
    bool CeElements() const;
    bool CkOffset() const;

private:
    // The cursor line's expression; false with a beep when the command may
    // not act now.
    bool CursorExpression(char* out, int size);
};
