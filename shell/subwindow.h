// TSubWindow: the base of the debugger windows that show a list of lines
// pulled from the debugger's data (watch, memory, register, stack, local,
// back trace, break, inspect, history). A subclass formats its lines in
// GetLine, recounts them in Update and attaches its actions to ActivateRow,
// the key slots and its own menu commands; the base keeps the line model
// (total, top, cursor row, fields), the 0..1000 scroll bar, the cursor
// row's incremental repaint, the common keys and the find.
#pragma once

#include <cstdint>

#include "shell/vdwindow.h"

// GetLine's attributes beyond kLineNormal: the cursor row, and a row that is
// not painted.
constexpr int kLineCursor = 0x70, kLineSkip = -1;
// Lines are formatted into work buffers of this size, then cut to the
// caller's buffer.
constexpr int kLineWorkSize = 1024;
// Copies at most length bytes of a formatted line into the caller's buffer
// of size bytes, always ended with a NUL.
void CopyLineText(char* buffer, int size, const char* text, int length);
inline void CopyLineText(char* buffer, int size, const char* text) { CopyLineText(buffer, size, text, kLineWorkSize); }
constexpr uint16_t kNoCursorRow = 0xFFFF;
constexpr uint16_t kActivateFromKeyboard = 0xFFFF;
// ScrollBarState bits.
constexpr uint16_t kScrollRangeSet = 1, kScrollBarShown = 2;
// LineScrolled directions.
constexpr uint16_t kRowsMovedUp = 0, kRowsMovedDown = 2;

class TSubWindow : public TVDWindow {
public:
    TSubWindow(QMdiArea* parent, const char* title, uint16_t kind);

    uint32_t ElementBase = 0;   // the inspect window's first element
    uint32_t TotalLines = 0;
    uint32_t TopLine = 0;        // line shown in window row 0
    uint32_t SavedTopLine = 0;   // TopLine as last drawn
    uint16_t FieldIndex = 0;
    uint16_t CursorRow = 0;   // kNoCursorRow, or at or past Rows: no row shows it
    uint16_t SavedCursorRow = 0;
    uint16_t FirstField = 0;         // the memory window's horizontal field scroll
    uint16_t FieldCount = 0;         // 0: lines have no fields
    uint16_t PaintedCursorRow = 0;   // row + 1 where the highlight was last painted
    uint16_t ActiveFlag = 0;
    uint16_t ScrollBarState = 0;
    uint16_t QuotePrefix = 0;
    uint16_t RowBeforeZoom = kNoCursorRow;   // the cursor's row when the window was maximised

    static const char* GetClassName() { return "TSubWindow"; }

    // The line source of painting, GetLineText and the find: the line into
    // buffer (at most size bytes with its NUL), its attribute. The base
    // answers 1 when it produced the line itself (a pending error's text, or
    // an empty line past the end), else 0.
    virtual int GetLine(uint16_t row, uint32_t line, char* buffer, int size);
    // The window's width (frame and scroll bar included) that shows its
    // longest line whole.
    int WidestLineWidth();
    // The base's line source for the find and the pending error: kLineEnd
    // past the last line, else the line as the list window formats it.
    int GetLine(int mode, uint32_t line, char* out) override;
    // The refresh entry (changed 1: the lines changed).
    virtual void Update(int changed);
    // The frame's refresh after a stop or a load.
    virtual void RefreshAfterStop() { Update(1); }
    virtual void PaintLine(YDC& dc, uint16_t row);
    virtual uint16_t KeepFieldVisible(uint16_t) { return 0; }
    virtual uint16_t LineDown();
    virtual uint16_t LineUp();
    virtual uint16_t PageDown();
    virtual uint16_t PageUp();
    virtual void LineScrolled(uint16_t) { }
    virtual void CursorDown();
    virtual void CursorUp();
    virtual void CursorLeft();
    virtual void CursorRight();
    virtual void ScrollToLine();
    // Double click (the mouse keys) or Enter (kActivateFromKeyboard).
    virtual void ActivateRow(uint16_t keys, const QPoint& point);
    virtual void KeyIns() { }
    virtual void KeyDel() { }
    virtual void KeyF1();
    virtual void KeyF2();
    virtual void KeyF3() { }
    virtual void KeyF4();
    virtual void KeyF5();
    virtual void KeyF6() { }
    virtual void KeyF7() { }
    virtual void KeyF8();
    virtual void KeyF9() { }
    virtual void KeyF10();

    void RedrawCursorMove(uint16_t oldRow, uint32_t oldTop);
    void SetScrollThumb();
    void SavePosition()
    {
        SavedTopLine = TopLine;
        SavedCursorRow = CursorRow;
    }
    // The line the break, register, memory and history windows act on: the
    // one where the highlight was last painted.
    uint32_t SelectedLine() const { return TopLine + PaintedCursorRow - 1; }
    // That line, when a highlight is painted and the line is in the list.
    bool SelectedListLine(uint32_t* line) const
    {
        if (PaintedCursorRow == 0 || SelectedLine() >= TotalLines)
            return false;
        *line = SelectedLine();
        return true;
    }

    void EvKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
    void EvChar(uint16_t key, uint16_t repeatCount, uint16_t flags) override;
    void EvVScroll(uint16_t code, uint16_t thumb) override;
    int ScrollLineUp() override;
    int ScrollLineDown() override;
    void EndSelection() override;
    int GetLineText(int row) override;
    uint16_t MinClientHeight() const override;
    bool Find(CommandEvent& event) override;

    void CmFind();
    void CmFindNext();
    // The enabler of the commands that read the stopped target.
    bool CeStopped() const;
    // An option bit of the window's flags flipped while the target is
    // stopped, and the lines shown again.
    void ToggleOption(uint16_t& flags, uint16_t bit);
    bool CeFind() const;
    bool CeFindNext() const;
    // The least client height becomes the window's minimum height.
    void EvGetMinMaxInfo();

protected:
    // Moves rows first..last of the surface by one row (kRowsMovedUp: the
    // last row is uncovered, kRowsMovedDown: the first).
    void MoveRows(int first, int last, uint16_t direction);
    void RepaintRow(uint16_t row);
    // The list line under the cursor row (the cursor on screen).
    uint32_t CursorLineNumber() const { return TopLine + CursorRow; }
    void EvCreate() override;
    void Paint(YDC& dc, bool erase, const QRect& rect) override;
    void EvSize(uint16_t sizeType, const QSize& size) override;
    void EvLButtonUp(uint16_t modKeys, const QPoint& point) override;
    void EvLButtonDblClk(uint16_t modKeys, const QPoint& point) override;
    void EvMDIActivate(bool active) override;

private:
    // The cursor's line; a cursor scrolled off the top is above TopLine.
    int64_t CursorLine() const;
    // A cursor scrolled off the window comes back to the nearest edge row.
    void BringCursorBack();
    void SelectFont(YDC& dc);
    void PaintFindHit(YDC& dc, uint16_t row, const char* text, int length);
    // The one-line scroll of a cursor that stays on its window row.
    void ScrollUnderCursor(uint32_t oldTop);
    // The one-line scroll of the scroll-bar arrows: the cursor moves with its line.
    void ScrollWithCursor(uint16_t direction);
    void FindFromCursor(bool findNext, bool checkState, bool presetFlags);
    void KeyF10Slot();
    void KeyInsSlot();
    void KeyHome();
    void KeyPageUp();
    void KeyPageDown();
    void KeyTop();
    void KeyBottom();
    void KeyFind();
    void KeyFindNext();
    void KeyQuote();
    void KeyEnter();
    void KeyEsc();
    void KeyCyclePrevious();
    void KeyCycleNext();
};
