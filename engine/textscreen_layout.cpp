// The screen split between the code pane and the command area, from the
// pane sizes the interface writes.
#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/textscreen.h"

uint16_t CodeSplitRow = 20;
uint16_t CommandWindowRows = 6;
uint16_t CodeWindowColumns = 80;
uint16_t CommandWindowColumns = 80;

namespace {

constexpr int kModeCodeResized = 11;
constexpr int kMinCodeRows = 2;   // the title row and the split row
constexpr int kMinCommandRows = 1;

uint16_t Clamp(int value, int low, int high)
{
    return static_cast<uint16_t>(value < low ? low : (value > high ? high : value));
}

}   // namespace

void LayoutScreenSplit(int mode)
{
    int code = CodeSplitRow > kMinCodeRows ? CodeSplitRow : kMinCodeRows;
    int command = CommandWindowRows > kMinCommandRows ? CommandWindowRows : kMinCommandRows;
    if (code + command > kScreenMaxRows) {
        if (mode == kModeCodeResized)
            code = kScreenMaxRows - command;
        else
            command = kScreenMaxRows - code;
        if (code < kMinCodeRows) {
            code = kMinCodeRows;
            command = kScreenMaxRows - code;
        }
        if (command < kMinCommandRows) {
            command = kMinCommandRows;
            code = kScreenMaxRows - command;
        }
    }
    int rows = code + command;

    // Work on the region records; the current one is reloaded at the end.
    uint16_t current = TextScreen.region;
    SwitchRegion(current, current);   // stores the live values into its record

    ScreenRegion& commandArea = ScreenRegions[kRegionCommand];
    int oldBottom = commandArea.bottomRow;
    commandArea.topRow = static_cast<uint16_t>(code);
    commandArea.bottomRow = static_cast<uint16_t>(rows);
    int cursorRow = commandArea.cursorRow;
    if (UiRequestCode == RequestTwinWindow)
        cursorRow = rows - (oldBottom - cursorRow);
    commandArea.cursorRow = Clamp(cursorRow, code, rows - 1);

    ScreenSplitRow = static_cast<uint16_t>(code - 1);
    ScreenRegion& codePane = ScreenRegions[kRegionCode];
    codePane.bottomRow = ScreenSplitRow;
    if (codePane.cursorRow > code - 2)
        codePane.cursorRow = static_cast<uint16_t>(code - 2);
    // The code cursor stays on a row of the pane: below its last row it would
    // have no caret and no mark.
    if (CodePane.cursorRow > code - 2)
        CodePane.cursorRow = static_cast<uint16_t>(code - 2);

    TextScreen.rows = static_cast<uint16_t>(rows);
    // The right edge keeps its distance from the right border.
    int edgeDistance = TextScreen.columns - TextScreen.rightEdge;
    TextScreen.columns = kScreenColumns;
    TextScreen.rightEdge = Clamp(kScreenColumns - edgeDistance, 0, kScreenColumns);
    const ScreenRegion& live = ScreenRegions[current];
    TextScreen.topRow = live.topRow;
    TextScreen.bottomRow = live.bottomRow;
    SetCursorCell(live.cursorColumn, live.cursorRow);
}
