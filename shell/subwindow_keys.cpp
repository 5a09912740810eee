// The line-list base's input: the cursor and field moves, the scroll-bar
// arrows, the key tables (cursor keys, WordStar control keys, function-key
// slots), the mouse and the find.
#include <algorithm>

#include "engine/code_events.h"
#include "engine/handover.h"
#include "resources/message_ids.h"
#include "shell/codewindow.h"
#include "shell/combo_history.h"
#include "shell/subwindow.h"
#include "shell/virtual_keys.h"

namespace {

// Find flags preset for the history window's find from the keys and from CmFind.
constexpr uint16_t kFindFlagsFromEngine = 0x8001;

// A virtual key and the member it runs.
struct KeyRow {
    uint16_t key;
    void (TSubWindow::*action)();
};

// A character's action, and its action after Ctrl+Q where that differs.
struct CharRow {
    uint16_t character;
    void (TSubWindow::*action)();
    void (TSubWindow::*quoted)();
};

}   // namespace

void TSubWindow::EvKeyDown(uint16_t key, uint16_t repeatCount, uint16_t flags)
{
    TVDWindow::EvKeyDown(key, repeatCount, flags);
    // A key the base window used up as a modifier, or any key during a running mouse selection,
    // skips the table.
    if (ModifierState == kModUsedUp || (SelectionState & kSelectRunning))
        return;
    static const KeyRow kKeyDownTable[] = {
        {VK_F1, &TSubWindow::KeyF1},          {VK_F2, &TSubWindow::KeyF2},          {VK_F3, &TSubWindow::KeyF3},
        {VK_F4, &TSubWindow::KeyF4},          {VK_F5, &TSubWindow::KeyF5},          {VK_F6, &TSubWindow::KeyF6},
        {VK_F7, &TSubWindow::KeyF7},          {VK_F8, &TSubWindow::KeyF8},          {VK_F9, &TSubWindow::KeyF9},
        {VK_F10, &TSubWindow::KeyF10Slot},    {VK_HOME, &TSubWindow::KeyHome},      {VK_CLEAR, &TSubWindow::KeyHome},
        {VK_PRIOR, &TSubWindow::KeyPageUp},   {VK_NEXT, &TSubWindow::KeyPageDown},  {VK_LEFT, &TSubWindow::CursorLeft},
        {VK_UP, &TSubWindow::CursorUp},       {VK_RIGHT, &TSubWindow::CursorRight}, {VK_DOWN, &TSubWindow::CursorDown},
        {VK_INSERT, &TSubWindow::KeyInsSlot}, {VK_DELETE, &TSubWindow::KeyDel},
    };
    // The first matching row runs. A key missing from the table does nothing here.
    for (const KeyRow& row : kKeyDownTable)
        if (row.key == key)
            return (this->*row.action)();
}

void TSubWindow::EvChar(uint16_t key, uint16_t, uint16_t)
{
    if (SelectionState & kSelectRunning)
        return;
    static const CharRow kCharTable[] = {
        {0x02, &TSubWindow::KeyCyclePrevious, nullptr},             // Ctrl+B
        {0x0F, &TSubWindow::KeyCycleNext, nullptr},                 // Ctrl+O
        {0x03, &TSubWindow::KeyPageDown, &TSubWindow::KeyBottom},   // Ctrl+C
        {0x12, &TSubWindow::KeyPageUp, &TSubWindow::KeyTop},        // Ctrl+R
        {0x04, &TSubWindow::CursorRight, nullptr},                  // Ctrl+D
        {0x13, &TSubWindow::CursorLeft, nullptr},                   // Ctrl+S
        {0x05, &TSubWindow::CursorUp, nullptr},                     // Ctrl+E
        {0x18, &TSubWindow::CursorDown, nullptr},                   // Ctrl+X
        {0x06, &TSubWindow::KeyFind, nullptr},                      // Ctrl+F
        {0x0C, &TSubWindow::KeyFindNext, nullptr},                  // Ctrl+L
        {0x11, &TSubWindow::KeyQuote, nullptr},                     // Ctrl+Q
        {0x0D, &TSubWindow::KeyEnter, nullptr},
        {0x1B, &TSubWindow::KeyEsc, nullptr},
    };
    // A Ctrl+Q prefix holds for one character only, because it is cleared before the lookup.
    // Ctrl+Q then Ctrl+C goes to the bottom, while Ctrl+Q then Ctrl+E moves up as usual.
    bool quoted = QuotePrefix != 0;
    QuotePrefix = 0;
    for (const CharRow& row : kCharTable)
        if (row.character == key)
            return (this->*(quoted && row.quoted ? row.quoted : row.action))();
}

void TSubWindow::KeyF1() { ToggleMaximizeActive(); }
void TSubWindow::KeyF2() { CycleDebuggerWindow((ModifierState & kModCtrl) != 0); }
// F4 finds by feeding the Ctrl+F character and Ctrl+F4 finds next as Ctrl+L, so both also clear a
// pending quote prefix.
void TSubWindow::KeyF4() { EvChar((ModifierState & kModCtrl) ? 0x0C : 0x06, 1, 0); }
void TSubWindow::KeyF5() { PostRunCommand(kRunGo); }
void TSubWindow::KeyF8() { PostRunCommand(kRunTrace); }
void TSubWindow::KeyF10() { PostRunCommand(kRunStep); }

void TSubWindow::KeyF10Slot()
{
    if (ModifierState != kModAlt)
        return KeyF10();
    // Alt+F10 feeds a right button press at the lower edge of the cursor's row, one cell past a
    // third of the columns. Other F10 presses go to the KeyF10 slot.
    int ch = CellHeight(), cw = CellWidth();
    EvRButtonDown(0, QPoint((Columns / 3 + 1) * cw, (CursorRow + 1) * ch));
}

void TSubWindow::KeyInsSlot()
{
    // Ctrl+Insert copies the page; a plain Insert goes to the subclass's KeyIns slot.
    if (ModifierState & kModCtrl)
        CmPageCopy();
    else
        KeyIns();
}

void TSubWindow::KeyHome()
{
    // Activates the current code window's kind, when there is one.
    if (CurrentCodeWindow)
        ActivateWindowKind(CurrentCodeWindow->Kind);
}

void TSubWindow::KeyPageUp()
{
    // The cursor first returns to a visible row, so the page move starts from it.
    BringCursorBack();
    Update(PageUp());
}

void TSubWindow::KeyPageDown()
{
    BringCursorBack();
    Update(PageDown());
}

void TSubWindow::KeyTop() { EvVScroll(SB_TOP, 0); }
void TSubWindow::KeyBottom() { EvVScroll(SB_BOTTOM, 0); }
void TSubWindow::KeyFind() { FindFromCursor(false, true, true); }
void TSubWindow::KeyFindNext() { FindFromCursor(true, true, true); }
void TSubWindow::KeyQuote() { QuotePrefix = 1; }
void TSubWindow::KeyEnter() { ActivateRow(kActivateFromKeyboard, QPoint(0, 0)); }
void TSubWindow::KeyEsc() { PostRunCommand(kRunForceBreak); }
void TSubWindow::KeyCyclePrevious() { CycleDebuggerWindow(1); }
void TSubWindow::KeyCycleNext() { CycleDebuggerWindow(0); }

void TSubWindow::CursorDown()
{
    if (IsIconic())
        return;
    BringCursorBack();
    // The old row and top are handed to RedrawCursorMove after the move.
    uint16_t oldRow = CursorRow;
    uint32_t oldTop = TopLine;
    LineDown();
    RedrawCursorMove(oldRow, oldTop);
}

void TSubWindow::CursorUp()
{
    if (IsIconic())
        return;
    BringCursorBack();
    uint16_t oldRow = CursorRow;
    uint32_t oldTop = TopLine;
    uint16_t reachedTop = LineUp();
    SavePosition();
    if (reachedTop)
        Update(1);
    else
        RedrawCursorMove(oldRow, oldTop);
}

void TSubWindow::CursorRight()
{
    if (FieldCount == 0 || IsIconic())
        return;
    BringCursorBack();
    uint16_t oldRow = CursorRow;
    uint32_t oldTop = TopLine;
    // Past the last field, the cursor wraps to field 0 of the next line. On the last line the
    // index steps back and nothing moves.
    if (++FieldIndex < FieldCount) {
        oldRow = kNoCursorRow;
    } else {
        LineDown();
        if (CursorRow == oldRow && TopLine == oldTop) {
            --FieldIndex;
            SavePosition();
            return;
        }
        FieldIndex = 0;
    }
    // The redraw through RedrawCursorMove is skipped when KeepFieldVisible returns nonzero.
    if (!KeepFieldVisible(0))
        RedrawCursorMove(oldRow, oldTop);
    SavePosition();
}

void TSubWindow::CursorLeft()
{
    if (FieldCount == 0 || IsIconic())
        return;
    BringCursorBack();
    uint16_t oldRow = CursorRow;
    uint32_t oldTop = TopLine;
    // Before field 0, the cursor goes to the last field of the line above. On the first line
    // nothing changes.
    if (FieldIndex == 0) {
        LineUp();
        if (CursorRow == oldRow && TopLine == oldTop)
            return;
        FieldIndex = static_cast<uint16_t>(FieldCount - 1);
    } else {
        --FieldIndex;
        oldRow = kNoCursorRow;
    }
    if (!KeepFieldVisible(0))
        RedrawCursorMove(oldRow, oldTop);
    SavePosition();
}

int TSubWindow::ScrollLineUp()
{
    uint16_t oldRow = CursorRow;
    uint32_t oldTop = TopLine;
    // LineUp from the first body row scrolls the list instead of moving the cursor. An unchanged
    // TopLine means the top was already shown.
    CursorRow = HeaderRows;
    LineUp();
    if (TopLine == oldTop) {
        CursorRow = oldRow;
        return 0;
    }
    // The rows moved down by one, so the cursor goes one row lower to stay on its line.
    CursorRow = static_cast<uint16_t>(oldRow + 1);   // the cursor stays on its line
    ScrollWithCursor(kRowsMovedDown);
    if (SelectionState & kSelectRunning)
        TVDWindow::ScrollLineUp();
    return 1;
}

int TSubWindow::ScrollLineDown()
{
    uint16_t oldRow = CursorRow;
    uint32_t oldTop = TopLine;
    CursorRow = static_cast<uint16_t>(Rows - 1);
    LineDown();
    if (TopLine == oldTop) {
        CursorRow = oldRow;
        return 0;
    }
    // The rows moved up by one, so the cursor goes one row higher to stay on its line.
    CursorRow = static_cast<uint16_t>(oldRow - 1);
    ScrollWithCursor(kRowsMovedUp);
    if (SelectionState & kSelectRunning)
        TVDWindow::ScrollLineDown();
    return 1;
}

void TSubWindow::EndSelection()
{
    // A cursor left past the last row by a selection is pulled back onto it.
    if (Rows && CursorRow > Rows - 1)
        CursorRow = static_cast<uint16_t>(Rows - 1);
    SavePosition();
}

void TSubWindow::EvLButtonUp(uint16_t modKeys, const QPoint& point)
{
    // After a press on a body row, the cursor walks there line by line, stopping early at the
    // list's last line.
    if ((SelectionState & kSelectPressed) && AnchorRow >= HeaderRows && AnchorRow < Rows) {
        BringCursorBack();
        uint16_t oldRow = CursorRow;
        uint32_t oldTop = TopLine;
        while (CursorRow < AnchorRow) {
            uint16_t before = CursorRow;
            LineDown();
            if (CursorRow == before)
                break;   // the last line
        }
        while (CursorRow > AnchorRow)
            LineUp();
        RedrawCursorMove(oldRow, oldTop);
    }
    TVDWindow::EvLButtonUp(modKeys, point);
}

void TSubWindow::ActivateRow(uint16_t keys, const QPoint& point)
{
    // A double click off the anchor row first moves the cursor there with a click. Enter acts on
    // the cursor row as it is.
    if (keys != kActivateFromKeyboard && point.y() / CellHeight() != AnchorRow) {
        EvLButtonDown(keys, point);
        EvLButtonUp(keys, point);
    }
    SelectionState = kSelectNone;
}

void TSubWindow::EvLButtonDblClk(uint16_t modKeys, const QPoint& point) { ActivateRow(modKeys, point); }

// The find from the cursor line; the hit is brought into view and kept as
// the previous hit for find next.
void TSubWindow::FindFromCursor(bool findNext, bool checkState, bool presetFlags)
{
    // The history window checks the trace state and may preset the find flags; other windows need
    // the target stopped. CmFind and CmFindNext pass checkState false and skip both checks.
    if (Kind == KindHistory) {
        if (checkState && !IsTraceStopped())
            return SetMessage(kStatusNotAvailable, MessageTableRange);
        if (presetFlags)
            FindFlags = kFindFlagsFromEngine;
    } else if (checkState && !RequireTargetStopped()) {
        return;
    }
    BringCursorBack();
    // Searches from the cursor's line through TotalLines lines. HitLine counts from 1, and 0 means
    // no hit.
    if (!FindString(findNext, TopLine + CursorRow, TotalLines))
        return;
    ScrollToLine();
    PreviousHitLine = HitLine;
    HitLine = 0;
}

void TSubWindow::ScrollToLine()
{
    if (HitLine == 0)
        return;
    uint64_t hit = HitLine - 1;
    uint16_t oldRow = CursorRow;
    // A hit already on a visible body row only moves the cursor.
    if (hit >= static_cast<uint64_t>(TopLine) + HeaderRows && hit + 1 <= static_cast<uint64_t>(TopLine) + Rows) {
        CursorRow = static_cast<uint16_t>(hit - TopLine);
        return RedrawCursorMove(oldRow, TopLine);
    }
    uint32_t third = Rows / 3u;
    uint32_t end = TotalLines > Rows ? TotalLines - Rows : 0;
    // Otherwise the hit is placed a third of the way down, clamped to the last top line. For
    // example, 100 lines, 21 rows and hit 50 give TopLine 43 and cursor row 7.
    TopLine = hit > third ? std::min(static_cast<uint32_t>(hit - third), end) : 0;
    CursorRow = static_cast<uint16_t>(hit - TopLine);
    SavePosition();
    Update(0);
}

void TSubWindow::CmFind() { FindFromCursor(false, false, true); }
void TSubWindow::CmFindNext() { FindFromCursor(true, false, false); }

// The history window is enabled while the trace is stopped; other windows while the target is
// neither running nor busy.
bool TSubWindow::CeFind() const { return Kind == KindHistory ? IsTraceStopped() != 0 : !TargetRunningOrBusy(); }

// Find next also needs a string in the find history.
bool TSubWindow::CeFindNext() const { return CeFind() && !CurrentHistoryText(FindHistory).empty(); }
