// Moving through the code pane: the cursor row, scrolling by one row,
// paging, the thumb of the code window's scroll bar, and the scroll
// positions the windows show.
#include <algorithm>

#include "engine/codepane_internal.h"
#include "engine/handover.h"
#include "program/source_files.h"
#include "target/emu_breakpoints.h"
#include "target/memory_layer.h"

namespace {

// Scroll positions run from 0 to this value.
constexpr uint32_t kScrollRange = 1000;
// The thumb never moves the pane closer than this many bytes to the end of a map range.
constexpr uint32_t kThumbEndMargin = 0x30;

// Within the memory map, without leaving a map error behind.
bool AddressMapped(uint32_t address)
{
    const uint16_t error = MemoryMapError;
    const bool mapped = CheckMemoryMap(address) != 0;
    MemoryMapError = error;
    return mapped;
}

uint32_t CodeScrollPosValue()
{
    const uint32_t first = CodePane.rowValue[PaneTopRow()];
    if (PaneShowsSource())
        return SourceScrollPosition(first, PaneRowCount(), PaneLineCount(false));
    uint32_t start, end;
    // A missing or empty range gives position 0, which also avoids dividing by zero.
    if (!MapRangeOf(first, &start, &end) || end == start)
        return 0;
    // The offset inside the range is taken as a share of 1000. For a range 0x1000 to 0x2000 with
    // the first row at 0x1400, that is 0x400 * 1000 / 0x1000 = 250. The product is formed in 64
    // bits.
    return static_cast<uint32_t>(uint64_t{first - start} * kScrollRange / (end - start));
}

// One row scrolled: the freed row drawn, the marks moved with the text.
void ScrollOneRow(bool down, uint32_t newValue, int kindBefore)
{
    ScrollRegionOneRow(down ? 1 : 0);
    ShiftPaneRows(down);
    const uint16_t row = down ? PaneTopRow() : static_cast<uint16_t>(PaneEndRow() - 1);
    CodePane.rowValue[row] = newValue;
    if (PaneShowsSource()) {
        DrawSourceRow(row);
    } else {
        // The row kind that BackUpRows reported is stored in the entry above the new row.
        // Scrolling up passes -1, so nothing is stored then.
        if (kindBefore >= 0)
            CodePane.rowKind[row - 1] = static_cast<uint8_t>(kindBefore);
        DrawDisasmRow(row);
    }
    AfterLineScroll();
}

// The pane scrolls down: a row comes in at the top. False when nothing moved.
bool ScrollInAtTop()
{
    if (PaneShowsSource()) {
        uint32_t first = CodePane.rowValue[PaneTopRow()];
        if (first <= 1)
            return false;
        ScrollOneRow(true, first - 1, -1);
        return true;
    }
    // Disassembly does not scroll while the target runs.
    if (RefuseWhileRunning())
        return false;
    const uint32_t address = CodePaneAddress;
    // BackUpRows moves CodePaneAddress back by one row. On failure, or when it lands outside the
    // map, the old address is put back.
    int kind = BackUpRows(1);
    if (kind < 0 || !AddressMapped(CodePaneAddress)) {
        CodePaneAddress = address;
        return false;
    }
    ScrollOneRow(true, CodePaneAddress, kind);
    return true;
}

// The pane scrolls up: a row comes in at the bottom.
bool ScrollInAtBottom()
{
    const uint16_t last = static_cast<uint16_t>(PaneEndRow() - 1);
    if (PaneShowsSource()) {
        uint32_t next = CodePane.rowValue[last] + 1;
        if (!SourceLineExists(CodePaneFileName, next))
            return false;
        ScrollOneRow(false, next, -1);
        return true;
    }
    // The entry after the last row holds the address that follows the last drawn row. That address
    // comes in at the bottom.
    if (RefuseWhileRunning() || !AddressMapped(CodePane.rowValue[last + 1]))
        return false;
    ScrollOneRow(false, CodePane.rowValue[last + 1], -1);
    return true;
}

// A vertical move: the cursor row unmarked first and marked again after.
template <class Move> void CursorMove(Move&& move)
{
    InCodeRegion([&] {
        UnmarkCodeCursorRow();
        move();
        RemarkCodeCursorRow();
        // In disassembly the title follows the symbol at the cursor's address.
        if (!PaneShowsSource())
            SetDisasmTitle();
    });
}

void RedrawFrom(uint32_t first, int kindBefore)
{
    // The old PC and highlight marks no longer match the rows, so they are dropped before the
    // redraw.
    ForgetRowMarks();
    if (PaneShowsSource()) {
        ShowSourceFile(CodePaneFileName, first, 0);
    } else {
        CodePaneAddress = first;
        DrawDisasm(kindBefore);
    }
}

}   // namespace

bool MapRangeOf(uint32_t address, uint32_t* start, uint32_t* end)
{
    // An empty memory map counts as one range covering the whole 32-bit space.
    if (MemoryMapWords == 0) {
        *start = 0;
        *end = 0xFFFFFFFF;
        return true;
    }
    const MapRange* range = FindMapRange(address);
    if (!range)
        return false;
    *start = range->start;
    *end = range->end;
    return true;
}

uint32_t SourceScrollPosition(uint32_t firstLine, uint32_t rows, uint32_t lineCount)
{
    // Once the last page is reached the position is the full 1000. Otherwise, with firstLine 51,
    // 20 rows and 120 lines, it is 50 * 1000 / 100 = 500.
    if (uint64_t{firstLine} + rows >= lineCount)
        return kScrollRange;
    return static_cast<uint32_t>(uint64_t{firstLine - 1} * kScrollRange / (lineCount - rows));
}

uint32_t SourceLineAtPosition(uint32_t position, uint32_t rows, uint32_t lineCount)
{
    if (lineCount <= rows)
        return 1;
    return 1 + static_cast<uint32_t>(uint64_t{position} * (lineCount - rows) / kScrollRange);
}

void ShiftPaneRows(bool down)
{
    const uint16_t top = PaneTopRow(), end = PaneEndRow();
    if (down) {
        // The copy runs downward from end, so the entry after the last row receives the old last
        // row's value as well.
        for (uint16_t row = end; row > top; --row) {
            CodePane.rowValue[row] = CodePane.rowValue[row - 1];
            CodePane.rowKind[row] = CodePane.rowKind[row - 1];
        }
    } else {
        // Scrolling up, the kind kept above the top row takes the top row's kind before the rows
        // move.
        CodePane.rowKind[top - 1] = CodePane.rowKind[top];
        for (uint16_t row = top; row + 1 < end; ++row) {
            CodePane.rowValue[row] = CodePane.rowValue[row + 1];
            CodePane.rowKind[row] = CodePane.rowKind[row + 1];
        }
    }
    // A value of 0 means no mark. A mark that is pushed out of the pane becomes 0.
    for (uint16_t* marked : {&CodePane.markerRow, &CodePane.highlightRow}) {
        if (*marked == 0)
            continue;
        int row = *marked + (down ? 1 : -1);
        *marked = row >= top && row < end ? static_cast<uint16_t>(row) : 0;
    }
}

void AfterLineScroll()
{
    CodeScrollPos();
    LineScrollFlag |= 1;
}

void CodePaneLineUp()
{
    CursorMove([] {
        if (CodePane.cursorRow > PaneTopRow())
            --CodePane.cursorRow;
        else
            ScrollInAtTop();
    });
}

void CodePaneLineDown()
{
    CursorMove([] {
        // At the last row, the pane scrolls and the cursor stays where it is.
        if (CodePane.cursorRow + 1 < PaneEndRow())
            ++CodePane.cursorRow;
        else
            ScrollInAtBottom();
    });
}

void CodePanePageUp(int toStart)
{
    CursorMove([toStart] {
        if (!PaneShowsSource()) {
            if (RefuseWhileRunning())
                return;
            const uint32_t address = CodePaneAddress;
            // A page back is one row count of instructions, with the same undo on failure as a
            // single row.
            int kind = BackUpRows(PaneRowCount());
            if (kind < 0 || !AddressMapped(CodePaneAddress)) {
                CodePaneAddress = address;
                return;
            }
            RedrawFrom(CodePaneAddress, kind);
            return;
        }
        uint32_t first = CodePane.rowValue[PaneTopRow()];
        if (toStart) {
            CodePane.cursorRow = PaneTopRow();
            first = 1;
        } else if (first <= 1) {
            return;
        } else {
            first = first > PaneRowCount() ? first - PaneRowCount() : 1;
        }
        RedrawFrom(first, 0);
    });
}

void CodePanePageDown(int toEnd)
{
    CursorMove([toEnd] {
        const uint16_t last = static_cast<uint16_t>(PaneEndRow() - 1);
        if (!PaneShowsSource()) {
            if (RefuseWhileRunning() || !AddressMapped(CodePane.rowValue[last + 1]))
                return;
            // The next page starts at the address after the last row, and the last row's kind is
            // passed on.
            RedrawFrom(CodePane.rowValue[last + 1], CodePane.rowKind[last]);
            return;
        }
        if (toEnd) {
            uint32_t count = PaneLineCount(true);
            CodePane.cursorRow = last;
            // The last page ends on the file's last line. With 120 lines and 20 rows it starts at
            // 101, and the cursor goes to the bottom row.
            RedrawFrom(count > PaneRowCount() ? count - PaneRowCount() + 1 : 1, 0);
            return;
        }
        uint32_t next = CodePane.rowValue[last] + 1;
        if (SourceLineExists(CodePaneFileName, next))
            RedrawFrom(next, 0);
    });
}

void CodePaneThumb(uint32_t position)
{
    position = std::min(position, kScrollRange);
    if (PaneShowsSource()) {
        const uint32_t count = PaneLineCount(true), rows = PaneRowCount();
        const uint32_t line = SourceLineAtPosition(position, rows, count);
        // A line that reaches the last page goes through the page-to-end path, so the view lines
        // up with the file's end.
        if (uint64_t{line} + rows >= count)
            CodePanePageDown(1);
        else
            CursorMove([line] { RedrawFrom(line, 0); });
        return;
    }
    uint32_t start, end;
    if (!MapRangeOf(CodePane.rowValue[PaneTopRow()], &start, &end)) {
        CheckMemoryMap(CodePane.rowValue[PaneTopRow()]);   // reports the address outside the map
        return;
    }
    // The address is proportional to the position: with a range 0 to 0x1000, position 500 gives
    // 0x800. It is then aligned down to 4 and kept at or below the end margin.
    uint32_t address = start + static_cast<uint32_t>(uint64_t{end - start} * position / kScrollRange);
    address = std::min(address & ~3u, (end - kThumbEndMargin) & ~3u);
    CursorMove([address] { RedrawFrom(address, kRowInstruction); });
}

void CodeScrollPos() { RequestCodeScrollPos(CodeScrollPosValue()); }

uint32_t GetCodeScrollPos()
{
    uint32_t position = 0;
    // The value is computed with the code region active.
    InCodeRegion([&] { position = CodeScrollPosValue(); });
    return position;
}
