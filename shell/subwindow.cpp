// The line-list base: construction, the line source, the line model, the
// 0..1000 scroll bar, the refresh entry, size and activation.
#include "shell/subwindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/handover.h"
#include "shell/command_ids.h"
#include "shell/mainwindow.h"
#include "shell/ydc.h"

namespace {

// The scroll bar always runs from 0 to this value whatever the line count. Positions are scaled
// between TopLine and the last top line.
constexpr int kThumbScale = 1000;
// The history window never counts more rows than this, however tall it is sized.
constexpr uint16_t kHistoryMaxRows = 128;

}   // namespace

TSubWindow::TSubWindow(QMdiArea* parent, const char* title, uint16_t kind)
    : TVDWindow(parent, title)
{
    setObjectName(GetClassName());
    Kind = kind;
    Attr.Style |= WS_VSCROLL;
    SetupLayout(0);
}

void TSubWindow::EvCreate() { EvGetMinMaxInfo(); }

// Stops at length, at size - 1 bytes, or at the text's NUL, whichever comes first. A size of 0 or
// less writes nothing. For example, size 4 and text "abcdef" give "abc".
void CopyLineText(char* buffer, int size, const char* text, int length)
{
    if (size <= 0)
        return;
    int n = 0;
    while (n < length && n < size - 1 && text[n])
        ++n;
    std::memcpy(buffer, text, static_cast<std::size_t>(n));
    buffer[n] = 0;
}

int TSubWindow::GetLine(uint16_t row, uint32_t line, char* buffer, int size)
{
    if (size <= 0)
        return 1;
    buffer[0] = 0;
    // A pending error replaces the list. The base window's error line is formatted into a
    // full-size work buffer and then cut to the caller's size.
    if (PendingErrorCode) {
        char work[kLineWorkSize];
        TVDWindow::GetLine(row, line, work);
        CopyLineText(buffer, size, work);
        return 1;
    }
    // Lines past TotalLines are left empty and reported as produced by the base.
    return line < TotalLines ? 0 : 1;
}

int TSubWindow::GetLine(int mode, uint32_t line, char* out)
{
    if (PendingErrorCode)
        return TVDWindow::GetLine(mode, line, out);
    // Past the last line the list ends with kLineEnd, which stops the find and the line copy.
    if (line >= TotalLines) {
        out[0] = 0;
        return kLineEnd;
    }
    // The caller's out must hold kLineWorkSize bytes, since that is the size passed on.
    return GetLine(static_cast<uint16_t>(mode), line, out, kLineWorkSize);
}

// CursorRow is read as signed, so a row scrolled above the top (0xFFFF read as -1) gives a line
// before TopLine.
int64_t TSubWindow::CursorLine() const { return static_cast<int64_t>(TopLine) + static_cast<int16_t>(CursorRow); }

void TSubWindow::BringCursorBack()
{
    // Nothing to do when the cursor is on a body row below the header rows, or when there are no
    // rows or no lines.
    if ((CursorRow < Rows && CursorRow >= HeaderRows) || Rows == 0 || TotalLines == 0)
        return;
    bool aboveTop = CursorRow < HeaderRows || static_cast<int16_t>(CursorRow) < 0;
    // Off the top, the cursor lands on the first body row, or on the last row if the header fills
    // the window. Off the bottom, it lands on the last row, pulled up to the last line when the
    // list ends inside the window.
    CursorRow = aboveTop ? std::min<uint16_t>(HeaderRows, Rows - 1) : Rows - 1;
    if (CursorLine() >= TotalLines && TotalLines > TopLine)
        CursorRow = static_cast<uint16_t>(TotalLines - TopLine - 1);
}

uint16_t TSubWindow::LineDown()
{
    // At the last line nothing moves. The return is always 0, so a LineDown never asks for a full
    // refresh.
    if (CursorLine() + 1 >= TotalLines)
        return 0;
    // On the last row the list scrolls under the cursor instead of the cursor moving.
    if (CursorRow + 1 == Rows)
        ++TopLine;
    else
        ++CursorRow;
    return 0;
}

uint16_t TSubWindow::LineUp()
{
    // The cursor rises while it is below the first body row. From there, the list scrolls instead.
    if (CursorRow > HeaderRows) {
        --CursorRow;
        return 0;
    }
    if (TopLine == 0)
        return 0;
    --TopLine;
    return TopLine == 0;
}

uint16_t TSubWindow::PageDown()
{
    // A cursor on row 0, when there is a header, counts from the first body row.
    if (CursorRow == 0 && HeaderRows)
        CursorRow = HeaderRows;
    uint16_t row = CursorRow;
    // Starting from the last row, each LineDown scrolls by one line, so the loop moves the view
    // one page and the cursor then gets its row back. For example, with 20 rows and 1 header row,
    // TopLine grows by up to 19.
    CursorRow = static_cast<uint16_t>(Rows - 1);
    uint16_t result = 0;
    for (int i = 0; i < Rows - HeaderRows; ++i)
        result |= LineDown();
    CursorRow = row;
    SavePosition();
    return result;
}

uint16_t TSubWindow::PageUp()
{
    uint16_t row = CursorRow;
    // From row 0, each LineUp scrolls rather than moving the cursor.
    CursorRow = 0;
    uint16_t result = 0;
    for (int i = 0; i < Rows - HeaderRows; ++i)
        result |= LineUp();
    CursorRow = row;
    SavePosition();
    return result;
}

void TSubWindow::Update(int changed)
{
    // Starts from the position as last saved, so any move made without SavePosition is dropped
    // here.
    CursorRow = SavedCursorRow;
    TopLine = SavedTopLine;
    if (CursorLine() >= TotalLines) {
        // The list shrank under the cursor: the cursor goes to the last line
        // (an emptied list starts again from its top).
        CursorRow = 0;
        TopLine = 0;
        if (TotalLines != 0) {
            TopLine = TotalLines < Rows ? 0 : TotalLines - Rows;
            CursorRow = static_cast<uint16_t>(TotalLines - TopLine - 1);
        }
        changed = 1;
    }
    SavePosition();
    if (changed) {
        // The bar shows while the lines overflow the window or the view is scrolled. The range is
        // set only when ScrollBarState is still 0.
        bool needed = TotalLines > Rows || TopLine != 0;
        if (needed) {
            if (ScrollBarState == 0)
                SetScrollRange(0, kThumbScale, false);
            ScrollBarState = kScrollRangeSet | kScrollBarShown;
        } else {
            ScrollBarState &= static_cast<uint16_t>(~kScrollBarShown);
        }
        ShowScrollBar(needed);
    }
    EvGetMinMaxInfo();
    InvalidateAll();
    SetScrollThumb();
}

void TSubWindow::SetScrollThumb()
{
    // Moves the thumb only once the range is set and the bar is shown.
    if (ScrollBarState != (kScrollRangeSet | kScrollBarShown))
        return;
    uint64_t position = kThumbScale;
    // The thumb sits at the end once the last line is in view. Otherwise TopLine is scaled over
    // the last top line. For example, 120 lines, 20 rows and TopLine 50 give 500.
    if (static_cast<uint64_t>(Rows) + TopLine < TotalLines)
        position = static_cast<uint64_t>(TopLine) * kThumbScale / (TotalLines - Rows);
    SetScrollPos(static_cast<int>(position), true);
}

void TSubWindow::EvVScroll(uint16_t code, uint16_t thumb)
{
    uint32_t end = TotalLines > Rows ? TotalLines - Rows : 0;   // the last top line
    uint16_t result = 0;
    switch (code) {
    case SB_LINEUP:
        ScrollLineUp();
        return;
    case SB_LINEDOWN:
        ScrollLineDown();
        return;
    case SB_PAGEUP:
    case SB_PAGEDOWN:
        result = code == SB_PAGEUP ? PageUp() : PageDown();
        // The history window refreshes straight from its page move, skipping the fit check and the
        // save below.
        if (Kind == KindHistory)
            return Update(result);
        break;
    case SB_THUMBPOSITION:
        TopLine =
            static_cast<uint32_t>(static_cast<uint64_t>(end) * std::min<uint16_t>(thumb, kThumbScale) / kThumbScale);
        break;
    case SB_TOP:
        TopLine = 0;
        break;
    case SB_BOTTOM:
        TopLine = end;
        break;
    default:
        return;
    }
    // A list that fits the window is never scrolled.
    if (TotalLines <= Rows)
        TopLine = 0;
    SavePosition();
    Update(result);
}

void TSubWindow::EvSize(uint16_t sizeType, const QSize& size)
{
    uint16_t oldRows = Rows;
    // On the first size event while maximised, the cursor's row is kept until the window is
    // restored.
    if (IsZoomed() && RowBeforeZoom == kNoCursorRow)
        RowBeforeZoom = CursorRow;
    TVDWindow::EvSize(sizeType, size);
    if (Kind == KindHistory)
        Rows = std::min(Rows, kHistoryMaxRows);
    // Rows 0 means no body, so the position is left as it is.
    if (Rows != oldRows && Rows != 0) {
        bool below = static_cast<int16_t>(CursorRow) >= Rows;
        int64_t line = CursorLine();
        if (!IsZoomed() && RowBeforeZoom < Rows && line >= RowBeforeZoom && line < TotalLines) {
            // Back from maximised: the cursor's line on the row it had, so the
            // view is the one the window showed before.
            CursorRow = RowBeforeZoom;
            TopLine = static_cast<uint32_t>(line - RowBeforeZoom);
        } else if (TotalLines > Rows && below) {
            // When the window shrinks above the cursor, the view scrolls so the cursor sits on the
            // new last row. For example, cursor row 25 and 20 rows: TopLine grows by 6 and the
            // cursor goes to row 19.
            TopLine += CursorRow - (Rows - 1);
            CursorRow = static_cast<uint16_t>(Rows - 1);
        } else if (TotalLines <= Rows && CursorLine() >= 0) {
            CursorRow = static_cast<uint16_t>(CursorLine());
            TopLine = 0;
        }
        SavePosition();
    }
    if (!IsZoomed())
        RowBeforeZoom = kNoCursorRow;
    KeepFieldVisible(1);
    Update(1);
}

uint16_t TSubWindow::MinClientHeight() const
{
    // Header rows plus two body rows, or the line count when the list is shorter, times the cell
    // height.
    uint32_t rows = HeaderRows + 2u;
    if (TotalLines > 0 && TotalLines < rows)
        rows = TotalLines;
    return static_cast<uint16_t>(rows * CellHeight());
}

void TSubWindow::EvGetMinMaxInfo()
{
    // The sub-window adds its frame and caption to the client's minimum.
    if (!IsIconic() && minimumHeight() != MinClientHeight())
        setMinimumHeight(MinClientHeight());
}

void TSubWindow::EvMDIActivate(bool active)
{
    WaitWhileTargetRuns();
    ActiveFlag = active;
    // The row where the highlight was painted is repainted, so it reflects the new active state.
    if (PaintedCursorRow && TotalLines && !IsIconic())
        RepaintRow(PaintedCursorRow - 1);
    TVDWindow::EvMDIActivate(active);
}

bool TSubWindow::Find(CommandEvent& event)
{
    static const ResponseEntry<TSubWindow> kResponses[] = {
        {kCmFind, &TSubWindow::CmFind, &TSubWindow::CeFind},
        {kCmFindNext, &TSubWindow::CmFindNext, &TSubWindow::CeFindNext},
    };
    // Find and find next are answered here; other commands fall through to the base window's
    // table.
    return SearchResponseTable(*this, kResponses, event) || TVDWindow::Find(event);
}

bool TSubWindow::CeStopped() const { return TargetStopped(); }

void TSubWindow::ToggleOption(uint16_t& flags, uint16_t bit)
{
    // Does nothing unless RequireTargetStopped lets it through.
    if (!RequireTargetStopped())
        return;
    flags ^= bit;
    InvalidateAll();
}

int TSubWindow::WidestLineWidth()
{
    char text[1024];
    size_t widest = 0;
    for (uint32_t line = 0; line < TotalLines; ++line) {
        text[0] = 0;
        // Each line comes from the virtual line source with row kNoCursorRow and is cut to 1023
        // bytes.
        GetLine(kNoCursorRow, line, text, sizeof text);
        size_t length = std::strlen(text);
        while (length > 0 && text[length - 1] == ' ')
            --length;
        widest = std::max(widest, length);
    }
    // Trailing blanks don't count. The widest line's cells are added to what the window rectangle
    // adds beyond the client width.
    return static_cast<int>(widest) * CellWidth() + WindowRect().width() - width();
}
