// Code-window events and code-pane actions: the redraw after an action of
// the windows, and the lines the windows search (none yet).
#include "engine/code_events.h"

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/lineeditor.h"
#include "engine/textscreen.h"

uint16_t CodeDisplayOptionBits = 0x40;

namespace {

constexpr uint16_t kCommandWindowKind = 11;

// The command area as it was last redrawn: a window resize that moved it
// leaves rows that belonged to the other pane.
struct AreaBounds {
    uint16_t top = 0, bottom = 0;
    bool drawn = false;
} LastRedrawn;

void RedrawCommandArea()
{
    const ScreenRegion& area = ScreenRegions[kRegionCommand];
    bool moved = area.topRow != LastRedrawn.top || area.bottomRow != LastRedrawn.bottom;
    if (LastRedrawn.drawn && !moved && EngineInputMailbox.sender != kCommandWindowKind)
        return;
    LastRedrawn = {area.topRow, area.bottomRow, true};
    ScrollBackRedraw();
    // Following the end, the line being edited is drawn in the last row;
    // the caret of the command line goes with it, also while keys move the
    // code cursor.
    if (ScrollBackRing.followsEnd && TextScreen.region == kRegionCommand && area.bottomRow > area.topRow) {
        SetCursorCell(TextScreen.cursorColumn, static_cast<uint16_t>(area.bottomRow - 1));
        if (EngineCaretPos.column != 0xFFFF)
            EngineCaretPos = {TextScreen.cursorColumn, TextScreen.cursorRow};
    }
}

} // namespace

void RefreshAfterAction()
{
    RefreshCodePane();
    RedrawCommandArea();
    RefreshEditCursor();
    if (UiRequestCode == RequestTwinWindow)
        ScreenDirtyRect[0].rowEnd = 0;
}

uint16_t FetchEngineLineText(uint32_t, char* out)
{
    out[0] = '\0';
    return 0xFFFF;
}
