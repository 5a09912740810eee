// The scroll-back ring: the command area's text, lines ended by LF, oldest
// whole lines dropped when it is full.
#include "engine/scrollback_internal.h"
#include "engine/task.h"
#include "engine/textscreen.h"

ScrollBackRingState ScrollBackRing = {
    .buffer = {},
    .start = ScrollBackRing.buffer,
    .end = ScrollBackRing.buffer,
    .lastLineEnd = ScrollBackRing.buffer,
    .view = ScrollBackRing.buffer,
    .followsEnd = 1,
    .viewLine = 0,
    .totalLines = 0,
    .scrollPosSent = 0,
};

namespace {

uint8_t* Next(uint8_t* p) { return p + 1 == ScrollBackRing.buffer + kScrollBackSize ? ScrollBackRing.buffer : p + 1; }

uint8_t* Prev(uint8_t* p) { return p == ScrollBackRing.buffer ? ScrollBackRing.buffer + kScrollBackSize - 1 : p - 1; }

uint16_t CommandRows()
{
    const ScreenRegion& area = ScreenRegions[kRegionCommand];
    return area.bottomRow > area.topRow ? area.bottomRow - area.topRow : 1;
}

// Drops the oldest line to make room. A ring without any LF (one endless
// line) loses its oldest byte instead, so that it never looks empty.
void DropOldestLine()
{
    ScrollBackRingState& ring = ScrollBackRing;
    uint8_t* p = ring.start;
    do {
        if (*p == '\n') {
            p = Next(p);
            if (ring.totalLines)
                --ring.totalLines;
            if (ring.viewLine)
                --ring.viewLine;
            break;
        }
        p = Next(p);
    } while (p != ring.end);
    if (p == ring.end)
        p = Next(ring.start);
    // Pointers into the dropped part move to the new start.
    for (uint8_t** pointer : {&ring.view, &ring.lastLineEnd}) {
        for (uint8_t* q = ring.start; q != p; q = Next(q))
            if (*pointer == q) {
                *pointer = p;
                break;
            }
    }
    ring.start = p;
}

}   // namespace

uint8_t* ScrollBackNext(uint8_t* p) { return Next(p); }

void UpdateCommandScrollPos()
{
    const ScrollBackRingState& ring = ScrollBackRing;
    uint32_t rows = CommandRows(), total = ring.totalLines;
    uint32_t line = ring.followsEnd ? total : ring.viewLine;
    uint32_t position = 0;
    if (total > rows && line > rows)
        position = (line - rows) * 1000 / (total - rows);
    if (position > 1000)
        position = 1000;
    // Outside the task the window cannot be told, so nothing is recorded.
    if (position == ring.scrollPosSent || !EngineInTaskFlag)
        return;
    ScrollBackRing.scrollPosSent = static_cast<uint16_t>(position);
    RequestCommandScrollPos(position);
}

void ScrollBackAppend(int character)
{
    uint8_t c = static_cast<uint8_t>(character);
    ScrollBackRingState& ring = ScrollBackRing;
    // Past the screen width nothing is recorded, but a line still ends.
    if (TextScreen.cursorColumn >= TextScreen.columns && c != '\n')
        return;
    if (c == '\b') {
        if (ring.end == ring.start)
            return;
        ring.end = Prev(ring.end);
        if (*ring.end == '\n' && ring.totalLines)
            --ring.totalLines;
        return;
    }
    *ring.end = c;
    ring.end = Next(ring.end);
    if (ring.end == ring.start)
        DropOldestLine();
    if (c == '\n') {
        if (ring.totalLines < 0xFFFF)
            ++ring.totalLines;
        ring.followsEnd = 1;
        ring.lastLineEnd = ring.end;
        ring.viewLine = ring.totalLines;
        UpdateCommandScrollPos();
    }
}

uint8_t* ScrollBackSeek(int n, uint8_t* line)
{
    const ScrollBackRingState& ring = ScrollBackRing;
    for (; n > 0 && line != ring.lastLineEnd; --n) {
        while (line != ring.lastLineEnd && *line != '\n')
            line = Next(line);
        if (line != ring.lastLineEnd)
            line = Next(line);
    }
    for (; n < 0 && line != ring.start; ++n) {
        line = Prev(line);   // the LF that ends the line before
        while (line != ring.start && *Prev(line) != '\n')
            line = Prev(line);
    }
    return line;
}

void CommandAreaPutChar(int character)
{
    uint8_t c = static_cast<uint8_t>(character);
    bool commandArea = TextScreen.region == kRegionCommand;
    if (commandArea && !EngineInTaskFlag)
        return;
    if (!commandArea) {
        ScreenPutCell(c);
        return;
    }
    if (!ScrollBackRing.followsEnd) {
        // New output brings the view back to the end.
        ScrollBackRing.followsEnd = 1;
        ScrollBackRedraw();
    }
    if (c == '\b') {
        // The ring loses a byte only where the screen really moved back.
        uint16_t before = TextScreen.cursorColumn;
        ScreenPutCell(c);
        if (TextScreen.cursorColumn < before)
            ScrollBackAppend(c);
        return;
    }
    ScrollBackAppend(c);
    ScreenPutCell(c);
}
