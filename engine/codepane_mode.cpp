// Switching the code pane between source and disassembly, and the code
// cursor mode in which keys move the pane's cursor.
#include "engine/codepane_internal.h"
#include "engine/handover.h"
#include "engine/lineeditor.h"
#include "engine/strfuncs.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "target/registers.h"

namespace {

// The caret column is measured on the screen. In source mode it is the text column less the
// horizontal scroll: textColumn 40 with offset 10 puts the caret at 30. In disassembly it is the
// cursor field as it stands.
uint16_t CaretColumn()
{
    return PaneShowsSource() ? static_cast<uint16_t>(CodePane.textColumn - CodePaneHorizontalOffset)
                             : CodePane.cursorField;
}

void ToSource(int atCursor)
{
    // With atCursor, the line is looked up for the address in the cursor row. Otherwise the PC's
    // address is used.
    uint32_t address = atCursor ? CodePane.rowValue[CodePane.cursorRow] : RegisterCache.low[kRowPc];
    uint32_t line = 0;
    char file[kModuleNameSize];
    const char* found = FindLineAtOrBefore(address, &line);
    if (found)
        StrCopyLen(file, found);
    // Going to the PC's own line is left to ShowCodeAt, with the display mode set first so that it
    // picks source.
    if (found && !atCursor) {
        CodeDisplayMode = kDisplaySource;
        ShowCodeAt(file, line);
        return;
    }
    InCodeRegion([&] {
        SetPaneMode(kPaneSource);
        // No line holds the address, so the pane's current file comes back at the line it showed
        // when source was last left, and the column is kept.
        if (!found) {
            StrCopyLen(file, CodePaneFileName);
            ShowSourceFile(file, CodePane.savedSourceLine, 0);
            return;
        }
        // The cursor goes to the top row, and the column is reset as the file is shown from the
        // found line.
        CodePane.cursorRow = PaneTopRow();
        ShowSourceFile(file, line, 1);
    });
}

void ToDisasm(int atCursor)
{
    CodePaneAddress = RegisterCache.low[kRowPc];
    // The cursor row's line moves the pane only in cursor mode. FindAddressOfLine must answer with
    // that same line; any other line keeps the PC's address.
    if (atCursor && CodeCursorModeFlag) {
        uint32_t address = 0;
        uint32_t line = CodePane.rowValue[CodePane.cursorRow];
        if (FindAddressOfLine(CodePaneFileName, line, &address) == static_cast<int32_t>(line)) {
            CodePaneAddress = address;
            CodePane.cursorRow = PaneTopRow();
        }
    }
    SetPaneMode(kPaneDisasm);
    DrawDisasm(kRowInstruction);
}

}   // namespace

void SwitchCodeDisplay(int newMode, int atCursor)
{
    // Asking for the mode already shown changes nothing.
    if (CodePane.paneMode == newMode)
        return;
    if (newMode == kPaneSource)
        ToSource(atCursor);
    else
        ToDisasm(atCursor);
}

void ToggleCodeCursorMode()
{
    if (CodeCursorModeFlag) {
        // The row is unmarked while the flag is still set, and only then is the flag cleared.
        InCodeRegion([] { UnmarkCodeCursorRow(); });
        CodeCursorModeFlag = 0;
    } else {
        CodeCursorModeFlag = 1;
        // A cursor row left outside the pane, for example after a resize, is moved to the top row
        // so the mark lands on a visible row.
        if (CodePane.cursorRow < PaneTopRow() || CodePane.cursorRow >= PaneEndRow())
            CodePane.cursorRow = PaneTopRow();
        InCodeRegion([] { RemarkCodeCursorRow(); });
    }
    RefreshEditCursor();
}

void PlaceCodeCursorCaret() { SetCaretAndPollTarget(CaretColumn(), CodePane.cursorRow); }
