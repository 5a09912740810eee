// Scrolling a region by one row, and the requests that tell the interface
// to scroll its window or move a scroll bar.
#include <algorithm>

#include "engine/handover.h"
#include "engine/task.h"
#include "engine/textscreen.h"

namespace {

uint8_t* RowAt(uint16_t row) { return TextScreen.cells + row * kScreenRowStride; }

// Leaves a request and yields; outside the task there is no one to ask.
bool Request(uint16_t code)
{
    if (!EngineInTaskFlag)
        return false;
    UiRequestCode = code;
    YieldToGui();
    return true;
}

}   // namespace

void ScrollRegionOneRow(int down)
{
    uint16_t top = TextScreen.topRow;
    uint16_t bottom = TextScreen.bottomRow < kScreenCellRows ? TextScreen.bottomRow : kScreenCellRows;
    if (bottom <= top)
        return;
    uint16_t moved = bottom - top - 1;
    uint16_t width = TextScreen.rightEdge < kScreenColumns ? TextScreen.rightEdge : kScreenColumns;

    // The cells move first: the window may paint the moved rows from them
    // while it serves the request.
    if (down) {
        for (uint16_t row = bottom - 1; row > top; --row)
            std::copy_n(RowAt(row - 1), width * 2u, RowAt(row));
        BlankCells(RowAt(top), width);
    } else {
        for (uint16_t row = top; row + 1 < bottom; ++row)
            std::copy_n(RowAt(row + 1), width * 2u, RowAt(row));
        BlankCells(RowAt(bottom - 1), width);
    }

    bool told = false;
    if (EngineInTaskFlag) {
        bool codePane = top < ScreenSplitRow;
        uint16_t paneFirst = codePane ? 1 : ScreenSplitRow + 1;
        uint16_t relative = top >= paneFirst ? top - paneFirst : 0;
        UiRequestArgs.a1 = codePane ? 1 : 0;
        UiRequestArgs.a2 = relative + (down ? 0 : 1);
        UiRequestArgs.a3 = relative + (down ? 1 : 0);
        UiRequestArgs.a4 = moved;
        told = Request(RequestScroll);
    }
    // The window moved the rows itself; without it every row changed.
    if (down)
        MarkRectDirty(0, top, width, told ? top + 1 : bottom);
    else
        MarkRectDirty(0, told ? bottom - 1 : top, width, bottom);
}

void RequestScreenRefresh() { Request(RequestRefresh); }

// window: 0 the code window, 1 the command window.
static void RequestScrollPos(uint32_t window, uint32_t position)
{
    if (!EngineInTaskFlag)
        return;
    UiRequestArgs.a1 = window;
    UiRequestArgs.a2 = position;
    Request(RequestScrollPosition);
}

void RequestCodeScrollPos(uint32_t position) { RequestScrollPos(0, position); }

void RequestCommandScrollPos(uint32_t position) { RequestScrollPos(1, position); }
