// Drawing scroll-back lines and paging the command area through them.
#include <algorithm>

#include "engine/handover.h"
#include "engine/scrollback_internal.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"

namespace {

uint16_t PaneRows()
{
    const ScreenRegion& area = ScreenRegions[kRegionCommand];
    return area.bottomRow > area.topRow ? area.bottomRow - area.topRow : 1;
}

// Complete lines before `line`.
uint16_t LineIndexOf(uint8_t* line)
{
    uint16_t index = 0;
    for (uint8_t* p = ScrollBackRing.start; p != line && p != ScrollBackRing.end; p = ScrollBackNext(p))
        if (*p == '\n')
            ++index;
    return index;
}

// The first line shown when the view follows the end: the bottom row holds
// the line being written, the rows above the last complete lines.
uint8_t* TopLineAtEnd() { return ScrollBackSeek(-(PaneRows() - 1), ScrollBackRing.lastLineEnd); }

void SetView(uint8_t* top)
{
    ScrollBackRing.followsEnd = 0;
    ScrollBackRing.view = top;
    ScrollBackRing.viewLine = LineIndexOf(top) + PaneRows();
}

}   // namespace

uint8_t* DrawScrollBackLine(uint16_t row, uint8_t* line)
{
    uint16_t column = TextScreen.cursorColumn, cursorRow = TextScreen.cursorRow;
    SetCursorCell(0, row);
    uint8_t* p = line;
    // A CR moves back without erasing, as on the live screen: the row is
    // cleared after the farthest column written.
    uint16_t written = 0;
    for (; p != ScrollBackRing.end && *p != '\n'; p = ScrollBackNext(p)) {
        ScreenPutCell(*p);
        written = std::max(written, TextScreen.cursorColumn);
    }
    if (p != ScrollBackRing.end)
        p = ScrollBackNext(p);
    ClearRowFrom(std::min(written, TextScreen.columns), row);
    TextScreen.attribute = kAttrNormal;
    TextScreen.attributeLock = 0;
    SetCursorCell(column, cursorRow);
    return p;
}

uint8_t* DrawScrollBackLine(char* text, uint8_t* line)
{
    std::size_t length = 0;
    bool selector = false;
    uint8_t* p = line;
    for (; p != ScrollBackRing.end && *p != '\n'; p = ScrollBackNext(p)) {
        uint8_t c = *p;
        // Colour escapes are left out, with the selector byte after 0xFF.
        if (selector) {
            selector = false;
            if (c >= 1 && c <= 7)
                continue;
        }
        if (c == kColourSelect) {
            selector = true;
            continue;
        }
        if (c != kColourRestore && length + 1 < kScrollBackTextSize)
            text[length++] = static_cast<char>(c);
    }
    text[length] = '\0';
    return p != ScrollBackRing.end ? ScrollBackNext(p) : p;
}

void ScrollBackRedraw()
{
    uint8_t* line = ScrollBackRing.followsEnd ? TopLineAtEnd() : ScrollBackRing.view;
    const ScreenRegion& area = ScreenRegions[kRegionCommand];
    uint16_t top = TextScreen.region == kRegionCommand ? TextScreen.topRow : area.topRow;
    uint16_t bottom = TextScreen.region == kRegionCommand ? TextScreen.bottomRow : area.bottomRow;
    uint16_t first = top;
    if (ScrollBackRing.followsEnd) {
        // Bottom-aligned, so the line being written stays in the cursor's row.
        int lines = LineIndexOf(ScrollBackRing.lastLineEnd) - LineIndexOf(line) + 1;
        if (bottom - lines > top)
            first = static_cast<uint16_t>(bottom - lines);
    }
    bool more = true;
    for (uint16_t row = top; row < bottom; ++row) {
        if (row >= first && more) {
            more = line != ScrollBackRing.end;
            line = DrawScrollBackLine(row, line);
        } else {
            ClearRowFrom(0, row);
        }
    }
    UpdateCommandScrollPos();
}

void ScrollBackPageUp()
{
    uint8_t* top = ScrollBackRing.followsEnd ? TopLineAtEnd() : ScrollBackRing.view;
    if (top == ScrollBackRing.start)
        return;
    SetView(ScrollBackSeek(-(PaneRows() - 1), top));
    ScrollBackRedraw();
}

int ScrollBackPageDown()
{
    if (ScrollBackRing.followsEnd)
        return 1;
    uint8_t* top = ScrollBackSeek(PaneRows() - 1, ScrollBackRing.view);
    // Once the page reaches the last line the view follows the end again.
    if (ScrollBackSeek(PaneRows() - 1, top) == ScrollBackRing.lastLineEnd)
        ScrollBackRing.followsEnd = 1;
    else
        SetView(top);
    ScrollBackRedraw();
    return 0;
}

// The command region's live rows, as the scroll acts on them.
namespace {

uint16_t AreaBottomRow()
{
    return TextScreen.region == kRegionCommand ? TextScreen.bottomRow : ScreenRegions[kRegionCommand].bottomRow;
}

uint16_t AreaTopRow()
{
    return TextScreen.region == kRegionCommand ? TextScreen.topRow : ScreenRegions[kRegionCommand].topRow;
}

template <class Scroll> void ScrollCommandArea(Scroll&& scroll)
{
    uint16_t previous = TextScreen.region;
    if (previous != kRegionCommand)
        SwitchRegion(previous, kRegionCommand);
    scroll();
    if (previous != kRegionCommand)
        SwitchRegion(kRegionCommand, previous);
    UpdateCommandScrollPos();
    LineScrollFlag |= 1;
}

}   // namespace

int ScrollBackLineUp()
{
    uint8_t* top = ScrollBackRing.followsEnd ? TopLineAtEnd() : ScrollBackRing.view;
    if (top == ScrollBackRing.start)
        return 0;
    uint8_t* line = ScrollBackSeek(-1, top);
    SetView(line);
    ScrollCommandArea([line] {
        ScrollRegionOneRow(1);
        DrawScrollBackLine(AreaTopRow(), line);
    });
    return 1;
}

int ScrollBackLineDown()
{
    if (ScrollBackRing.followsEnd)
        return 0;
    uint8_t* top = ScrollBackSeek(1, ScrollBackRing.view);
    uint8_t* bottom = ScrollBackSeek(PaneRows() - 1, top);
    if (bottom == ScrollBackRing.lastLineEnd)
        ScrollBackRing.followsEnd = 1;   // the line being written is in the bottom row again
    else
        SetView(top);
    ScrollCommandArea([bottom] {
        ScrollRegionOneRow(0);
        DrawScrollBackLine(static_cast<uint16_t>(AreaBottomRow() - 1), bottom);
    });
    return 1;
}

void ScrollBackToStart()
{
    SetView(ScrollBackRing.start);
    ScrollBackRedraw();
}

void ScrollBackToEnd()
{
    ScrollBackRing.followsEnd = 1;
    ScrollBackRedraw();
}

void ScrollBackToPosition(uint32_t position)
{
    uint32_t rows = PaneRows(), total = ScrollBackRing.totalLines;
    uint32_t viewLine = (position > 1000 ? 1000 : position) * total / 1000;
    if (viewLine < rows - 1)
        viewLine = rows - 1;
    if (viewLine >= total) {
        ScrollBackToEnd();
        return;
    }
    SetView(ScrollBackSeek(static_cast<int>(viewLine > rows ? viewLine - rows : 0), ScrollBackRing.start));
    ScrollBackRedraw();
}

void CommandScrollPos()
{
    ScrollBackRing.scrollPosSent = 0xFFFF;
    UpdateCommandScrollPos();
}
