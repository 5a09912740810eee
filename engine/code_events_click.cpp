// A click in the code or command window: the code cursor goes to the
// clicked cell, or the breakpoint of the clicked row is toggled.
#include "engine/code_events.h"

#include "engine/breakpoints_internal.h"
#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "program/source_files.h"
#include "target/emu_breakpoints.h"

namespace {

constexpr uint16_t kLineNumberColumns = 6;   // "NNNN|" and the blank before the text
constexpr uint16_t kAddressColumns = 8;

void MoveCursorTo(uint16_t column, uint16_t row)
{
    InCodeRegion([] { UnmarkCodeCursorRow(); });
    CodePane.cursorRow = row;
    if (CodePane.paneMode == kPaneSource) {
        CodePane.cursorColumn = column;
        CodePane.textColumn = static_cast<uint16_t>(column + CodePaneHorizontalOffset);
    }
    InCodeRegion([] { RemarkCodeCursorRow(); });
}

// The toggle runs as if the interface had called it, so that an emulator
// error becomes a status message, not an abort.
void ToggleRow(uint16_t row)
{
    if (RefuseWhileRunning())
        return;
    const uint16_t saved = CodePane.cursorRow;
    const uint16_t before = SoftwareBreakpointTable.count;
    CodePane.cursorRow = row;
    RunForcedStackSwitch([](void*) { ToggleBreakpointAtCursor(); }, nullptr);
    // The toggle marked the clicked row as the cursor's; the mark goes back
    // to the cursor's own row.
    InCodeRegion([] { UnmarkCodeCursorRow(); });
    CodePane.cursorRow = saved;
    InCodeRegion([] { RemarkCodeCursorRow(); });
    RequestBreakWindowUpdate(SoftwareBreakpointTable.count > before ? 1 : 0);
}

// The length of the source line shown in the row.
uint32_t RowLineLength(uint16_t row)
{
    const uint16_t saved = CodePane.cursorRow;
    CodePane.cursorRow = row;
    const uint32_t length = CodeCursorLineLength();
    CodePane.cursorRow = saved;
    return length;
}

}   // namespace

void CodeWindowClick()
{
    const uint16_t column = EngineInputMailbox.mouseColumn;
    const uint16_t row = EngineInputMailbox.mouseRow;
    const ScreenRegion& command = ScreenRegions[kRegionCommand];
    if (row >= command.topRow && row < command.bottomRow) {
        if (CodeCursorModeFlag)
            ToggleCodeCursorMode();   // keys go back to the command line
        return;
    }
    if (row < ScreenRegions[kRegionCode].topRow || row >= ScreenSplitRow)
        return;
    if (!CodeCursorModeFlag)
        ToggleCodeCursorMode();
    if (CodePane.paneMode == kPaneSource) {
        // Unsigned: a click left of the text is never inside it.
        const uint32_t position = static_cast<uint32_t>(column) + CodePaneHorizontalOffset - kTextStartColumn;
        if (column >= kTextStartColumn && position < RowLineLength(row))
            MoveCursorTo(column, row);
        else if (column < kLineNumberColumns)
            ToggleRow(row);
    } else if (CodePane.paneMode == kPaneDisasm) {
        if (column >= kAddressColumns)
            MoveCursorTo(column, row);
        else
            ToggleRow(row);
    }
}
