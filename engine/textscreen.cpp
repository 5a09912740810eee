// The text screen's state, its cells and cursor, and the cell writer with
// colour escapes and Shift-JIS pairs.
#include "engine/textscreen.h"

#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/options.h"
#include "engine/strfuncs.h"

// With bottomRow 0 no row is live, so printable output writes no cell until a region's bounds are
// loaded.
TextScreenState TextScreen = {
    .cells = {},
    .rows = 0,
    .columns = kScreenColumns,
    .cursorColumn = 0,
    .cursorRow = 0,
    .writePos = 0,
    .topRow = 0,
    .bottomRow = 0,
    .rightEdge = kScreenColumns,
    .attribute = kAttrNormal,
    .savedAttribute = kAttrNormal,
    .attributeLock = 0,
    .leadPending = 0,
    .leadByte = 0,
    .region = kRegionCommand,
};

// Fields are cursor column, cursor row, top, bottom; the code record spans rows 1 to 16, matching
// the initial split row 17.
ScreenRegion ScreenRegions[4] = {
    {0, 0, 0, 0},
    {0, 1, 1, 17},
    {0, 0, 0, 0},
    {0, 0, 0, kScreenCellRows},
};

namespace {

// Attributes chosen by 0xFF followed by 1..7.
constexpr uint8_t kColourTable[7] = {0x20, 0x30, 0x60, 0x70, 0x02, 0x03, 0x06};

}   // namespace

// Returns the table index plus one, so 0x60 gives 3; kAttrNormal (7) is not in the table and gives
// 0.
uint8_t ColourSelectorOf(CellAttribute attribute)
{
    for (uint8_t i = 0; i < sizeof kColourTable; ++i)
        if (kColourTable[i] == attribute)
            return static_cast<uint8_t>(i + 1);
    return 0;
}

namespace {

// Two bytes per cell, 400 per row: column 3 of row 2 is at 806. Callers check bounds.
uint8_t* CellAt(uint16_t column, uint16_t row) { return TextScreen.cells + row * kScreenRowStride + column * 2; }

bool RowIsLive(uint16_t row) { return row >= TextScreen.topRow && row < TextScreen.bottomRow && row < kScreenCellRows; }

void WriteCell(uint16_t column, uint8_t character, uint8_t attribute)
{
    uint8_t* cell = CellAt(column, TextScreen.cursorRow);
    cell[0] = character;
    cell[1] = attribute;
}

// n is 1 or 2 at every call here, so the column stops at 0xFFFD at most.
void AdvanceColumn(uint16_t n)
{
    // Past the width the column only counts; it must not wrap to 0.
    if (TextScreen.cursorColumn <= 0xFFFF - 4)
        TextScreen.cursorColumn += n;
}

uint8_t CurrentAttribute() { return static_cast<uint8_t>(TextScreen.attribute); }

// A single byte at the cursor; written only inside the live bounds.
void PutSingle(uint8_t c)
{
    if (RowIsLive(TextScreen.cursorRow) && TextScreen.cursorColumn < TextScreen.rightEdge)
        WriteCell(TextScreen.cursorColumn, c, CurrentAttribute());
    AdvanceColumn(1);
}

// The trail byte of a pending lead byte.
void PutPair(uint8_t trail)
{
    TextScreen.leadPending = 0;
    uint16_t column = TextScreen.cursorColumn;
    uint16_t edge = TextScreen.rightEdge;
    // With edge 80, column 78 writes both bytes, column 79 only a blank as the pair is cut, column
    // 80 nothing; the column moves by 2 regardless.
    if (RowIsLive(TextScreen.cursorRow) && edge > 0) {
        if (column + 1 < edge) {
            WriteCell(column, TextScreen.leadByte, CurrentAttribute());
            WriteCell(column + 1, trail, CurrentAttribute());
        } else if (column + 1 == edge) {
            WriteCell(column, ' ', CurrentAttribute());
        }
    }
    AdvanceColumn(2);
}

// A lead byte whose next byte is no trail byte shows as one blank.
void FlushLeadAsBlank()
{
    // The lead was never written and the cursor did not move, so the blank takes the lead's cell;
    // the caller then handles the current byte afresh.
    TextScreen.leadPending = 0;
    MarkCellDirty(TextScreen.cursorColumn, TextScreen.cursorRow);
    PutSingle(' ');
}

void PutTab()
{
    // In the code region with CodeDisplayMode 0 stops are at 5, 13, 21 and so on, elsewhere at
    // multiples of 8; at least one blank is written, so column 8 goes to 16.
    bool disasmPane = TextScreen.region == kRegionCode && CodeDisplayMode == 0;
    do {
        MarkCellDirty(TextScreen.cursorColumn, TextScreen.cursorRow);
        PutSingle(' ');
    } while (TextScreen.cursorColumn < TextScreen.columns &&
             (disasmPane ? (TextScreen.cursorColumn < 5 || (TextScreen.cursorColumn - 5) % 8 != 0)
                         : TextScreen.cursorColumn % 8 != 0));
}

// The erased cell gets kAttrNormal, not the current attribute.
void PutBackspace()
{
    uint16_t column = TextScreen.cursorColumn;
    if (column == 0 || column >= TextScreen.columns)
        return;
    TextScreen.cursorColumn = --column;
    if (RowIsLive(TextScreen.cursorRow) && column < TextScreen.rightEdge) {
        WriteCell(column, ' ', kAttrNormal);
        MarkCellDirty(column, TextScreen.cursorRow);
    }
}

void PutLineFeed()
{
    // Here an LF is dropped, keeping the column and any pending lead.
    if (TextScreen.region == kRegionNoLineFeed)
        return;
    // On the region's last row the rows scroll up and the cursor row stays.
    if (TextScreen.cursorRow + 1 >= TextScreen.bottomRow)
        ScrollRegionOneRow(0);
    else
        ++TextScreen.cursorRow;
    TextScreen.cursorColumn = 0;
    TextScreen.leadPending = 0;
}

void PutControl(uint8_t c)
{
    switch (c) {
    case kColourRestore:
        if (!TextScreen.attributeLock)
            TextScreen.attribute = kAttrNormal;
        break;
    case kColourSelect:
        TextScreen.savedAttribute = TextScreen.attribute;
        TextScreen.attribute = kAttrEscapePending;
        break;
    case '\r':
        TextScreen.cursorColumn = 0;
        TextScreen.leadPending = 0;
        break;
    case '\b':
        PutBackspace();
        break;
    case '\t':
        PutTab();
        break;
    case '\n':
        PutLineFeed();
        break;
    default:
        break;   // other control bytes are ignored
    }
}

// The byte after 0xFF: 1..7 select an attribute; any other byte keeps the
// attribute of before the escape and is written normally.
bool TakeColourSelector(uint8_t c)
{
    if (c >= 1 && c <= 7) {
        // Under attributeLock the selector is consumed but the attribute reverts; without it 0xFF
        // 0x02 gives 0x30.
        TextScreen.attribute = TextScreen.attributeLock ? TextScreen.savedAttribute : kColourTable[c - 1];
        return true;
    }
    // false makes ScreenPutCell handle this byte as ordinary output.
    TextScreen.attribute = TextScreen.savedAttribute;
    return false;
}

void SyncWritePos() { TextScreen.writePos = TextScreen.cursorRow * kScreenRowStride + TextScreen.cursorColumn * 2u; }

}   // namespace

void InitTextScreen()
{
    MemSet(TextScreen.cells, kScreenCellBytes, 0);
    ScrollBackRing.start = ScrollBackRing.end = ScrollBackRing.buffer;
    ScrollBackRing.view = ScrollBackRing.lastLineEnd = ScrollBackRing.buffer;
    ScrollBackRing.followsEnd = 1;
    ScrollBackRing.viewLine = 0;
    ScrollBackRing.totalLines = 0;
    ScrollBackRing.scrollPosSent = 0;
}

void ScreenPutCell(int character)
{
    uint8_t c = static_cast<uint8_t>(character);
    // With a lead pending, the trail's cell one to the right is marked.
    MarkCellDirty(TextScreen.cursorColumn + TextScreen.leadPending, TextScreen.cursorRow);
    // The escape is resolved first, so a selector byte is never shown or taken as a trail.
    if (TextScreen.attribute == kAttrEscapePending && TakeColourSelector(c))
        return;
    // A lead then '\n' gives a blank and then a line feed.
    if (TextScreen.leadPending && !IsSjisTrail(c))
        FlushLeadAsBlank();

    if (TextScreen.leadPending) {
        PutPair(c);
    } else if (CharClassTable[c] & kClassControl) {
        PutControl(c);
    } else if (TextScreen.cursorColumn >= TextScreen.columns) {
        AdvanceColumn(1);
    } else if (JapaneseTextFlag && IsSjisLead(c)) {
        // With 200 columns a lead at column 199 shows as a blank, and its trail then only counts.
        if (TextScreen.cursorColumn + 1 < TextScreen.columns) {
            TextScreen.leadPending = 1;
            TextScreen.leadByte = c;
        } else {
            PutSingle(' ');
        }
    } else {
        PutSingle(c);
    }
    // Runs after every byte except a consumed selector, which returns before it.
    SyncWritePos();
}

void ScreenPutString(const char* text)
{
    // Stops at the first NUL, so byte 0 never reaches ScreenPutCell from here.
    while (*text != '\0')
        ScreenPutCell(static_cast<uint8_t>(*text++));
}

// Only the row is clamped; the column is kept as given.
void SetCursorCell(uint16_t column, uint16_t row)
{
    TextScreen.cursorColumn = column;
    TextScreen.cursorRow = row < kScreenCellRows ? row : kScreenCellRows - 1;
    TextScreen.leadPending = 0;
    SyncWritePos();
}

void LocateCursor(uint16_t column, uint16_t row)
{
    // Relative to the region top and clamped to its last row: top 18, bottom 24, row 10 gives 28,
    // then 23.
    uint32_t absolute = uint32_t{TextScreen.topRow} + row;
    if (TextScreen.bottomRow > TextScreen.topRow && absolute >= TextScreen.bottomRow)
        absolute = TextScreen.bottomRow - 1u;
    SetCursorCell(column < TextScreen.columns ? column : TextScreen.columns - 1,
                  static_cast<uint16_t>(absolute < kScreenCellRows ? absolute : kScreenCellRows - 1));
}

CellAttribute GetCellAttribute(uint16_t column, uint16_t row)
{
    if (column >= kScreenColumns || row >= kScreenCellRows)
        return kAttrNormal;
    return CellAt(column, row)[1];
}

void SetCellAttribute(uint16_t column, uint16_t row, CellAttribute attribute)
{
    if (column >= kScreenColumns || row >= kScreenCellRows)
        return;
    CellAt(column, row)[1] = attribute;
    MarkCellDirty(column, row);
}

void ClearRowFrom(uint16_t column, uint16_t row)
{
    // No cell changes while ConsoleCapturePtr is non-null.
    if (ConsoleCapturePtr != nullptr || column > TextScreen.columns)
        return;
    if (row >= kScreenCellRows)
        row = kScreenCellRows - 1;
    // Column 10 with edge 80 blanks 70 cells.
    uint16_t edge = TextScreen.rightEdge < kScreenColumns ? TextScreen.rightEdge : kScreenColumns;
    if (column >= edge)
        return;
    MarkRectDirty(column, row, edge, row + 1);
    BlankCells(CellAt(column, row), edge - column);
}

void BlankCells(uint8_t* cells, uint32_t count)
{
    FillCellPlane(0, cells, count, ' ');
    FillCellPlane(1, cells, count, kAttrNormal);
}
