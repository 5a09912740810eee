// The memory window's lines and its field cursor: each line is the
// engine's memory-window dump line, shifted left past the fields scrolled
// off, with the current field drawn inverted.
#include "shell/memory_window.h"

#include <algorithm>
#include <cstring>

#include "engine/handover.h"
#include "shell/ydc.h"

// The format is set up before the lines are counted, because LinesInRange divides by the format's
// line bytes; no range leaves the window with 0 lines.
TMemoryWindow::TMemoryWindow(QMdiArea* parent, const char* title)
    : TSubWindow(parent, title, KindMemory)
{
    setObjectName(GetClassName());
    SetUpFormat(kRecomputeFormat);
    MapRange* range = FindMapRange(0xFFFFFFFF);
    TotalLines = range ? LinesInRange(*range) : 0;
}

void TMemoryWindow::SetUpFormat(uint32_t recompute)
{
    // Must run after any change of unit, radix or items per line, before LineBytes or FieldStride
    // is used; a null buffer asks the engine for the format values only.
    Format.recompute = recompute;
    FormatMemoryWindowLine(nullptr, 0, &Format, 0);
    RecomputeFieldGaps();
}

void TMemoryWindow::RecomputeFieldGaps()
{
    FieldCount = static_cast<uint16_t>(Format.itemsPerLine);
    // ASCII items stand side by side with no gap.
    bool ascii = Format.unitIndex == kUnitAscii;
    FieldGap = ascii ? 0 : 1;
    // The dump line puts its middle blank between the integer items only.
    bool midGap = Format.unitIndex <= kUnitDouble && Format.itemsPerLine % 2 == 0;
    MidGapField = midGap ? static_cast<uint16_t>(Format.itemsPerLine / 2) : kNoMidGap;
}

int TMemoryWindow::FormatLine(uint32_t line, char* work)
{
    int length = FormatMemoryWindowLine(work, line, &Format, FirstField);
    // The length is clamped to leave room for the terminator in the work buffer.
    length = std::min(length, kLineWorkSize - 1);
    work[length] = 0;
    return length;
}

int TMemoryWindow::GetLine(uint16_t row, uint32_t line, char* buffer, int size)
{
    // A nonzero result from the base means it supplied the line itself.
    if (TSubWindow::GetLine(row, line, buffer, size))
        return kLineNormal;
    // Read before formatting, so the gaps are recomputed after a format that asked for it.
    bool recompute = Format.recompute != kKeepFormat;
    char work[kLineWorkSize];
    int length = FormatLine(line, work);
    // On an error from formatting, the base line is shown instead.
    if (PendingErrorCode) {
        TSubWindow::GetLine(row, line, buffer, size);
        return kLineNormal;
    }
    // Row 0xFFFF asks for the whole unshifted line, and 0 is returned.
    if (row == 0xFFFF) {
        CopyLineText(buffer, size, work, length);
        return 0;
    }
    if (recompute)
        RecomputeFieldGaps();
    if (FirstField == 0) {
        CopyLineText(buffer, size, work, length);
    } else {
        int head = std::min<int>(AddressColumns, length);
        // Example: 11 address columns, stride 3, FirstField 9 past a mid gap at 8 give from =
        // 27+11+1 = 39, so the address is kept and field 9 follows it at column 11.
        int from = FirstField * FieldStride() + AddressColumns + (MidGapField <= FirstField ? 1 : 0);
        char shifted[kLineWorkSize];
        std::memcpy(shifted, work, static_cast<std::size_t>(head));
        int rest = from < length ? length - from : 0;
        std::memcpy(shifted + head, work + std::min(from, length), static_cast<std::size_t>(rest));
        CopyLineText(buffer, size, shifted, head + rest);
    }
    return row == CursorRow ? kLineCursor : kLineNormal;
}

uint16_t TMemoryWindow::FieldColumn() const
{
    // Example: FieldIndex 10, FirstField 0, stride 3 give 30+11 = 41, plus 1 for the mid gap = 42.
    // Once FirstField is past the gap the shifted line has lost that blank, so nothing is added.
    int column = (FieldIndex - FirstField) * FieldStride() + AddressColumns;
    if (MidGapField <= FieldIndex && FirstField < MidGapField)
        ++column;
    // A field scrolled off to the left gives column 0 rather than a negative one.
    return static_cast<uint16_t>(std::max(column, 0));
}

void TMemoryWindow::CopyField(const char* line, int length)
{
    int column = FieldColumn();
    int width = static_cast<int>(Format.digitWidth);
    // A column past the line end gives an empty field; otherwise at most digitWidth characters are
    // taken.
    CopyLineText(FieldText, sizeof FieldText, line + std::min(column, length),
                 std::min(width, std::max(0, length - column)));
}

void TMemoryWindow::PaintLine(YDC& dc, uint16_t row)
{
    // Nothing is drawn while a selection is running.
    if (SelectionState & kSelectRunning)
        return;
    char line[kLineWorkSize];
    int attribute = GetLine(row, TopLine + row, line, sizeof line);
    if (attribute == kLineSkip)
        return;
    int length = std::min<int>(static_cast<int>(std::strlen(line)), Columns);
    int y = (HeaderRows + row) * CellHeight();
    QRect rest(length * CellWidth(), y, width(), CellHeight());
    dc.SetTextColor(Colour(1));
    dc.SetBkColor(Colour(0));
    dc.ExtTextOut(0, y, line, length, CellWidth(), CellHeight());
    // The rest of the row past the text is filled with the background.
    dc.FillRect(rest, Colour(0));
    if (attribute != kLineNormal) {
        // The cursor line refreshes FieldText, and the field is drawn inverted only while the
        // window is active.
        PaintedCursorRow = static_cast<uint16_t>(row + 1);
        CopyField(line, static_cast<int>(std::strlen(line)));
        if (ActiveFlag) {
            int column = FieldColumn();
            int cells = std::min<int>(static_cast<int>(std::strlen(FieldText)), Columns - column);
            dc.SetTextColor(InvertColorRef(Colour(1)));
            dc.SetBkColor(InvertColorRef(Colour(0)));
            if (cells > 0)
                dc.ExtTextOut(column * CellWidth(), y, FieldText, cells, CellWidth(), CellHeight());
        }
    }
    // HitLine counts from 1 (0 means no hit), so it is compared with TopLine+row+1.
    if (HitLine == 0 || TopLine + row + 1 != HitLine)
        return;
    // HitColumn is in unshifted line columns, so the same shift as GetLine is taken off.
    int shift = FirstField ? FirstField * FieldStride() + (MidGapField <= FirstField ? 1 : 0) : 0;
    int hit = HitColumn - shift;
    dc.SetTextColor(Colour(0));
    dc.SetBkColor(Colour(1));
    // A hit inside the address columns or at the last column is drawn as ">>>" at the right edge.
    if (hit >= AddressColumns && hit + 1 < Columns) {
        int cells = std::min<int>(HitLength, std::max(0, length - hit));
        dc.ExtTextOut(hit * CellWidth(), y, line + hit, cells, CellWidth(), CellHeight());
    } else {
        int at = std::max(0, Columns - 3);
        dc.ExtTextOut(at * CellWidth(), y, ">>>", std::min<int>(3, Columns), CellWidth(), CellHeight());
    }
}

int TMemoryWindow::GetLineText(int row)
{
    char line[kLineWorkSize];
    int attribute = GetLine(static_cast<uint16_t>(row), TopLine + static_cast<uint32_t>(row), line, sizeof line);
    // Bounded by the text, the window width and the scratch buffer; only the current field's cells
    // of the cursor line are marked kLineCursor.
    int length = std::min<int>({static_cast<int>(std::strlen(line)), Columns, kLineScratchSize});
    std::memcpy(LineScratchText, line, static_cast<std::size_t>(length));
    std::memset(LineScratchAttributes, kLineNormal, static_cast<std::size_t>(length));
    if (attribute == kLineCursor) {
        int column = FieldColumn();
        int end = std::min<int>(column + static_cast<int>(Format.digitWidth), length);
        for (int i = column; i < end; ++i)
            LineScratchAttributes[i] = kLineCursor;
    }
    return length;
}

uint16_t TMemoryWindow::KeepFieldVisible(uint16_t repaintAll)
{
    if (repaintAll == 1) {
        // Only with repaintAll 1 is VisibleFields recomputed: 80 columns, 11 address columns and
        // stride 3 give (80-11-1)/3 = 22, clamped to 1 up to the items per line.
        int fit = (Columns - AddressColumns - 1) / std::max<int>(FieldStride(), 1);
        VisibleFields = static_cast<uint16_t>(std::clamp<int>(fit, 1, std::max<uint32_t>(Format.itemsPerLine, 1)));
    }
    // The window scrolls by a third of the visible fields: with 32 items and 22 visible the step
    // is 7, and FieldIndex 25 moves FirstField from 0 to 7.
    uint16_t step = std::max<uint16_t>(VisibleFields / 3, 1);
    uint16_t before = FirstField;
    while (FieldIndex < FirstField) {
        if (FirstField <= step) {
            FirstField = 0;
            break;
        }
        FirstField = static_cast<uint16_t>(FirstField - step);
    }
    while (FieldIndex >= FirstField + VisibleFields)
        FirstField = static_cast<uint16_t>(FirstField + step);
    // Returns 1 when FirstField moved; with repaintAll 0 this call also repaints.
    if (FirstField == before)
        return 0;
    if (repaintAll == 0)
        Update(0);
    return 1;
}

void TMemoryWindow::EvLButtonUp(uint16_t modKeys, const QPoint& point)
{
    bool click = !(SelectionState & kSelectRows);
    if (click && FieldCount > 0) {
        // Clicks over the address pick the first shown field, and a click past the last field
        // takes the last one.
        int column = std::max<int>(point.x() / std::max(CellWidth(), 1), AddressColumns);
        int field = (column - AddressColumns) / std::max<int>(FieldStride(), 1) + FirstField;
        FieldIndex = static_cast<uint16_t>(std::min<int>(field, FieldCount - 1));
        int row = point.y() / std::max(CellHeight(), 1) - HeaderRows;
        // Only a click on the cursor row repaints here; the base then handles the row.
        if (row == CursorRow)
            Update(0);
    }
    TSubWindow::EvLButtonUp(modKeys, point);
}

void TMemoryWindow::ScrollToLine()
{
    int stride = std::max<int>(FieldStride(), 1);
    FieldIndex = 0;
    // The field gap is added before dividing: HitColumn 41 with 11 address columns and stride 3
    // gives (30+1)/3 = 10. A hit in the address columns leaves field 0.
    if (HitColumn > AddressColumns && FieldCount > 0)
        FieldIndex =
            static_cast<uint16_t>(std::min<int>((HitColumn - AddressColumns + FieldGap) / stride, FieldCount - 1));
    KeepFieldVisible(0);
    TSubWindow::ScrollToLine();
}
