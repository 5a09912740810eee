// The memo window: a free-text note pad kept in "Memo.VD" in the current
// directory, with the debugger's window and run keys and WordStar-style
// cursor keys in its editor. The memo is saved on F3 and at the frame's
// close; a save that fails asks whether to end anyway, so that nothing
// typed is lost unasked.
#pragma once

#include <cstdint>

#include "shell/colorref.h"
#include "shell/vdwindow.h"
#include "shell/yeditfile.h"

class TMemoWindow;

class TEditMemo : public YEditFile {
    Q_OBJECT

public:
    static constexpr int kSearchTextSize = 30;
    static constexpr uint16_t kSearchForward = 1, kSearchMatchCase = 4;

    TEditMemo();

    char SearchText[kSearchTextSize] = {};
    uint16_t SearchFlags = kSearchForward | kSearchMatchCase;

    // Saves modified text to a usable memo file. A failed save asks whether
    // to go on without it; false when the user keeps the debugger open.
    bool CanClose();
    bool Find(CommandEvent& event) override;
    // F3: a save that fails says so; the text stays modified.
    void SaveOrReport();
    // Searches for SearchText from the caret in the flags' direction; false
    // (and a beep) when it is not there.
    bool Search();

    void CmPaste() { paste(); }
    bool CePaste() const;
    void CmFind();
    void CmFindNext();
    bool CeFindNext() const;
    // The memo window's font, as the editor takes it with the focus.
    void TakeWindowFont();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TMemoWindow* Window() const;
    // The window and run keys; true when the key was one of them.
    bool KeyDown(uint16_t key, uint16_t modifiers);
    // The WordStar control keys; true when the key was one of them.
    bool ControlCharacter(int letter);
    int PageRows() const;
    void MoveLines(int lines, bool scroll);
    void MoveCharacter(bool forward);
    void UseRecordColours();

    COLORREF BrushColour = 0;
    bool HasBrush = false;
};

class TMemoWindow : public TVDWindow {
public:
    TMemoWindow(QMdiArea* parent, const char* title, TEditMemo* editor = nullptr);

    TEditMemo* Editor;

    bool Find(CommandEvent& event) override;
    bool CanClose() override { return Editor->CanClose(); }
    void Redraw() override;

protected:
    void EvCreate() override;
    void Paint(YDC& dc, bool erase, const QRect& rect) override { }
};
