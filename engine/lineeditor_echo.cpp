// Echo of the line being edited: double-byte characters kept together, TAB
// expanded to the next multiple of 8, the cursor cell and the caret.
#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/textscreen.h"

uint16_t CursorAtEndFlag;
uint16_t HeldLeadByte;

namespace {

constexpr int kTabWidth = 8;

void PutCell(uint8_t c) { CommandAreaPutChar(c); }

}   // namespace

void EchoEditChar(uint8_t c)
{
    if (c == '\t') {
        do
            PutCell(' ');
        while (TextScreen.cursorColumn % kTabWidth != 0);
        return;
    }
    if (HeldLeadByte) {
        PutCell(static_cast<uint8_t>(HeldLeadByte));
        HeldLeadByte = 0;
        PutCell(c);
        return;
    }
    if (IsSjisLead(c)) {
        HeldLeadByte = c;
        return;
    }
    PutCell(c);
}

int PrevCharSize(const char* lineStart, const char* position)
{
    int n = static_cast<int>(position - lineStart);
    int size = 1;
    for (int i = 0; i < n; i += size)
        size = IsSjisLead(static_cast<uint8_t>(lineStart[i])) && i + 1 < n ? 2 : 1;
    return size;
}

void RedrawEditLine()
{
    LineEditorState& e = LineEditor;
    SetCursorCell(e.startColumn, TextScreen.cursorRow);
    ScrollBackRing.end = e.scrollBackMark;
    HeldLeadByte = 0;
    for (int i = 0; i < e.cursor; ++i)
        EchoEditChar(static_cast<uint8_t>(e.line[i]));
    uint16_t cursorColumn = TextScreen.cursorColumn;
    for (int i = e.cursor; i < e.end; ++i)
        EchoEditChar(static_cast<uint8_t>(e.line[i]));
    TextScreen.attribute = kAttrNormal;
    // Blanks over what a longer line left; beyond the right edge they only
    // advance the column.
    for (int cells = TextScreen.cursorColumn - e.startColumn; cells < e.maxLength; ++cells)
        PutCell(' ');
    SetCursorCell(cursorColumn, TextScreen.cursorRow);
    ScrollBackRing.end = e.scrollBackMark;
}

void PrintAboveEditLine(const std::function<void()>& print)
{
    LineEditorState& e = LineEditor;
    SetCursorCell(e.startColumn, TextScreen.cursorRow);
    ScrollBackRing.end = e.scrollBackMark;
    ClearRowFrom(e.startColumn, TextScreen.cursorRow);
    print();
    e.startColumn = TextScreen.cursorColumn;
    e.scrollBackMark = ScrollBackRing.end;
    if (ConsoleListing)
        RedrawEditLine();
}

void RefreshEditCursor()
{
    uint16_t column = TextScreen.cursorColumn, row = TextScreen.cursorRow;
    // A paged-back command area shows older lines in the cursor's row:
    // neither the caret nor the cursor cell is drawn over them.
    if (!ScrollBackRing.followsEnd && TextScreen.region == kRegionCommand) {
        HideCursorCell();
        if (!CodeCursorModeFlag)
            HideEngineCaret();
        return;
    }
    if (EngineKeyEvent.flags & kKeyShift) {
        ShowCursorCell(column, row);
        if (!CodeCursorModeFlag)
            HideEngineCaret();
    } else if (CursorAtEndFlag) {
        HideCursorCell();
        if (CodeCursorModeFlag)
            PlaceCodeCursorCaret();
        else
            SetCaretAndPollTarget(column, row);
    } else {
        ShowCursorCell(column, row);
        if (CodeCursorModeFlag)
            PlaceCodeCursorCaret();
        else
            HideEngineCaret();
    }
}
