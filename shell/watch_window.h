// TWatchWindow: the watch list's lines, its entries' members expanded or
// collapsed in place; inspect, watch a member, add and cancel entries.
// Also the inspect and watch hand-overs that the local window shares.
#pragma once

#include <cstdint>

#include "shell/subwindow.h"

// The expression goes to the engine, which opens an inspect window just
// below the window's cursor row.
void InspectFromList(TSubWindow& window, const char* expression);
// The expression goes to the engine, which adds it as a watch entry.
void WatchFromList(const char* expression);
// Whether the text's first non-blank character marks an expandable line.
bool HasExpandMark(const char* text);

// The watch and local windows' characters: Ctrl+I inspects, Ctrl+W
// watches; nothing while a mouse selection runs.
template <class ListWindow> void ListWindowChar(ListWindow& window, uint16_t key, uint16_t repeatCount, uint16_t flags)
{
    constexpr uint16_t kCtrlI = 0x09, kCtrlW = 0x17;
    if (window.SelectionState & kSelectRunning)
        return;
    if (key == kCtrlI)
        window.CmInspect();
    else if (key == kCtrlW)
        window.CmWatch();
    else
        window.TSubWindow::EvChar(key, repeatCount, flags);
}

class TWatchWindow : public TSubWindow {
public:
    TWatchWindow(QMdiArea* parent, const char* title);

    static const char* GetClassName() { return "WatchWindow"; }

    int GetLine(uint16_t row, uint32_t line, char* buffer, int size) override;
    void Update(int changed) override;
    void ActivateRow(uint16_t keys, const QPoint& point) override;
    void KeyIns() override { CmAdd(); }
    void KeyDel() override { CmCancel(); }
    void KeyF3() override { CmCancelAll(); }
    void KeyF6() override { CmInspect(); }
    void KeyF7() override { CmWatch(); }
    void EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags) override
    {
        ListWindowChar(*this, key, repeatCount, flags);
    }
    bool Find(CommandEvent& event) override;

    void CmInspect();
    void CmWatch();
    void CmElements();
    void CmAdd();
    void CmCancel();
    void CmCancelAll();
    bool CeInspect() const;
    bool CeWatch() const;
    bool CeElements() const;
    bool CeAdd() const;
    bool CeCancel() const;
    bool CeCancelAll() const;

private:
    // The cursor line's expression, when the command is offered there and the
    // target is stopped; else false, with a beep when it is not offered.
    bool CursorExpression(bool offered, char* out, int size);
    // The cursor line's text, refreshed into CursorText; the commands act on
    // what their enablers saw.
    const char* CursorLineText() const;
    bool OnEntryLine() const;
    bool OnMemberLine() const;

    mutable char CursorText[kLineWorkSize] = {};
};
