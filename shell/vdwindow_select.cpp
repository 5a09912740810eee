// Mouse selection of text in a debugger window, its copy to the clipboard,
// page copy, and the drawing of rows from the shared line buffers.
#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <cstring>

#include "shell/sjis_text.h"
#include "shell/vdwindow.h"
#include "shell/ydc.h"

// The state of the one running selection, shared by every window and set up anew each time a
// selection starts.
TVDWindow* SelectionWindow;
uint16_t SelectionColumns[3];
int32_t SelectionRow;
int32_t SelectionScroll;
std::string SelectionText;

namespace {

// A press becomes a selection only after 5 ticks; a press within 5 ticks of activation never does.
constexpr int kSelectionDelayTicks = 5;
constexpr int kGutterColumns = 5;
// A row whose cell 5 has this attribute is drawn underlined in colour 1 when it is not selected.
constexpr uint8_t kBreakpointRowAttribute = 0x0F;
constexpr int kBreakpointMarkCell = 5;

// Whether a multi-row selection has collected its text; a one-row selection
// takes its text when it ends.
bool MultiRowText = false;

struct RowColours {
    COLORREF background, text;
};

RowColours ColoursOf(const TVDWindow& window, uint8_t attribute, bool selected)
{
    // Colour 0 is the usual background and colour 1 the usual text; a selection swaps these two
    // whatever the attribute.
    COLORREF c0 = window.Colour(0), c1 = window.Colour(1), c2 = window.Colour(2);
    if (selected)
        return {c1, c0};
    switch (attribute) {
    case 0x03:
        return {c0, c2};
    case 0x30:
        return {c2, c0};
    case 0x60:
    case 0x70:
        return {InvertColorRef(c0), InvertColorRef(c1)};
    default:
        return {c0, c1};
    }
}

// The selected text of the row (its gutter left out in a code window that
// shows source), with CR LF.
std::string RowText(const TVDWindow& window, int length, int skip)
{
    // strnlen stops at a NUL inside the line, and `skip` drops the gutter; a row shorter than the
    // gutter still adds its CR LF.
    const char* text = reinterpret_cast<const char*>(LineScratchText);
    int n = static_cast<int>(strnlen(text, static_cast<size_t>(length)));
    std::string line = n > skip ? std::string(text + skip, n - skip) : std::string();
    return line + "\r\n";
}

void CutFirstLine(std::string& text)
{
    // Removes everything up to and including the first CR LF, or the whole text when there is
    // none.
    size_t end = text.find("\r\n");
    text.erase(0, end == std::string::npos ? text.size() : end + 2);
}

void CutLastLine(std::string& text)
{
    if (text.size() < 2)
        return text.clear();
    // The search starts before the final CR LF so it finds the one ending the line before. For
    // example, "a\r\nb\r\n" has size 6; rfind from 3 finds 1, and the erase from 3 leaves "a\r\n".
    size_t start = text.rfind("\r\n", text.size() - 3);
    text.erase(start == std::string::npos ? 0 : start + 2);
}

}   // namespace

int TVDWindow::CharClass(uint8_t c) const
{
    // Class 1 is a word character, 2 a space and 3 anything else; MouseSelect never widens a
    // selection across class 3.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
        return 1;
    return c == ' ' ? 2 : 3;
}

void TVDWindow::PaintRowBuffer(YDC& dc, const uint8_t* text, const uint8_t* attributes, int firstRow, int endRow,
                               int firstColumn, int endColumn, int stride, bool selected)
{
    // With stride 0, every row of the range reads the same buffer, so callers pass a single row.
    if (text == nullptr) {
        // The shared line buffers hold the one row being drawn.
        text = LineScratchText;
        attributes = LineScratchAttributes;
        stride = 0;
    }
    int cw = CellWidth(), ch = CellHeight();
    dc.SelectObject(*Font, Metrics.tmAscent);
    for (int row = firstRow; row < endRow; ++row) {
        const uint8_t* rowText = text + static_cast<ptrdiff_t>(row) * stride;
        const uint8_t* rowAttributes = attributes + static_cast<ptrdiff_t>(row) * stride;
        bool ended = false;   // the text ends at a NUL
        // Each run of equal attributes is drawn at once. Text goes up to the first NUL and
        // trailing spaces are not drawn; the rest of the run is filled. For example, a run of
        // columns 0–9 holding "ab  " and then a NUL draws "ab" and fills columns 2–9. Once a NUL
        // is seen, later runs in the row only fill.
        for (int column = firstColumn; column < endColumn;) {
            int end = column;
            while (end < endColumn && rowAttributes[end] == rowAttributes[column])
                ++end;
            RowColours colours = ColoursOf(*this, rowAttributes[column], selected);
            int last = column;
            while (!ended && last < end && rowText[last] != 0)
                ++last;
            ended = ended || last < end;
            int shown = last;
            while (shown > column && rowText[shown - 1] == ' ')
                --shown;
            dc.SetBkColor(colours.background);
            dc.SetTextColor(colours.text);
            if (shown > column)
                dc.ExtTextOut(column * cw, row * ch, reinterpret_cast<const char*>(rowText) + column, shown - column,
                              cw, ch);
            dc.FillRect(QRect(shown * cw, row * ch, (end - shown) * cw, ch), colours.background);
            column = end;
        }
        if (!selected && endColumn > kBreakpointMarkCell &&
            rowAttributes[kBreakpointMarkCell] == kBreakpointRowAttribute) {
            // The underline is drawn on the row's bottom pixel line.
            int y = (row + 1) * ch - 1;
            dc.DrawLine(firstColumn * cw, y, endColumn * cw - 1, y, Colour(1));
        }
    }
    dc.RestoreFont();
}

void TVDWindow::DrawLine(int row, YDC& dc)
{
    // The three SelectionColumns bounds split the row into bands: before the first is plain, from
    // the first to the second is selected, and then plain again up to the third. For example,
    // {3,7,80} draws columns 0–2 plain, 3–6 selected and 7–79 plain; taking the max keeps the
    // bands in order.
    int from = 0;
    for (int k = 0; k < 3 && from < Columns; ++k) {
        int to = std::min<int>(SelectionColumns[k], Columns);
        if (to > from)
            PaintRowBuffer(dc, nullptr, nullptr, row, row + 1, from, to, 0, k == 1);
        from = std::max(from, to);
    }
}

int TVDWindow::ScrollLineUp()
{
    // The base version redraws rows 1, and 2 when there is a header, and returns 0. ExtendRows
    // reads 0 as "no scroll", so the selection stops at the window's edge.
    if (Rows > 2) {
        YClientDC dc(*this);
        GetLineText(1);
        DrawLine(1, dc);
        if (HeaderRows && Rows > 3) {
            GetLineText(2);
            DrawLine(2, dc);
        }
    }
    return 0;
}

int TVDWindow::ScrollLineDown()
{
    if (Rows > 2) {
        YClientDC dc(*this);
        GetLineText(Rows - 2);
        DrawLine(Rows - 2, dc);
    }
    return 0;
}

// The click that activates a window acts as in the active window; only a
// drag from it selects nothing.
void TVDWindow::EvLButtonDown(uint16_t, const QPoint& point)
{
    // ActivatingPress is set for a press that comes while the state is still kSelectJustActivated
    // and at most 5 ticks after SelectionStamp.
    ActivatingPress = SelectionState == kSelectJustActivated && GuiTickCount - SelectionStamp <= kSelectionDelayTicks;
    AnchorColumn = point.x() / CellWidth();
    AnchorRow = point.y() / CellHeight();
    // Integer division turns a small negative coordinate into cell 0, so the sign is checked on
    // the pixel values.
    if (point.x() >= 0 && point.y() >= 0 && AnchorColumn < Columns && AnchorRow < Rows) {
        SelectionWindow = this;
        SelectionState = kSelectPressed;
        SelectionStamp = GuiTickCount;
    } else {
        SelectionState = kSelectNone;
    }
}

void TVDWindow::EvMouseMove(uint16_t modKeys, const QPoint& point)
{
    // Before the delay has passed, or while finishing, a move only drives SelectionStep.
    if (SelectionState == kSelectPressed || SelectionState == kSelectFinishing) {
        SelectionStep();
        return;
    }
    if (SelectionState != kSelectRows && SelectionState != kSelectBelow && SelectionState != kSelectAbove)
        return;
    // A move with the button no longer held ends the selection and copies it.
    if (!(modKeys & MK_LBUTTON)) {
        SelectionState = kSelectFinishing;
        SelectionStep();
        return;
    }
    // A pointer left of or above the client area counts as row -1, which is above the window.
    int column = point.x() / CellWidth(), row = point.x() < 0 ? -1 : point.y() / CellHeight();
    if (point.y() < 0)
        row = -1;
    if (HasLineGutter())
        column = std::max(column, kGutterColumns);
    bool outside = row < 0 || row >= Rows;
    // While scrolling, moves outside the rows select nothing, and the timer tick calls
    // SelectionStep to go on scrolling one row at a time.
    if (SelectionState != kSelectRows && outside)
        return;   // the tick keeps scrolling
    MouseSelect(column, row);
    // Only kSelectRows, kSelectBelow and kSelectAbove (2, 4 and 8) are switched by where the
    // pointer is; page copy keeps its state.
    if (SelectionState < 9)
        SelectionState = row < 0 ? kSelectAbove : row >= Rows ? kSelectBelow : kSelectRows;
}

void TVDWindow::EvLButtonUp(uint16_t, const QPoint&)
{
    SelectionWindow = nullptr;
    // Any state that has a bit of kSelectRunning, finishing included, is copied to the clipboard
    // before the state is cleared.
    if (SelectionState & kSelectRunning) {
        SelectionState = kSelectFinishing;
        SelectionStep();
    }
    SelectionState = kSelectNone;
}

void TVDWindow::SelectionStep()
{
    switch (SelectionState) {
    case kSelectPressed:
        if (ActivatingPress || GuiTickCount - SelectionStamp < kSelectionDelayTicks)
            return;
        // A press inside the gutter of a source view starts no selection.
        if (HasLineGutter() && AnchorColumn < kGutterColumns)
            return;
        BeginSelection();
        if (Kind == KindMemo) {
            SelectionWindow = nullptr;   // the memo's editor selects by itself
            return;
        }
        MouseSelect(AnchorColumn, AnchorRow);
        SelectionState = kSelectRows;
        break;
    case kSelectBelow:
    case kSelectAbove:
        // Row Rows or -1 is clamped in MouseSelect to one row past the moving end, so each tick
        // scrolls at most one row.
        MouseSelect(0, SelectionState == kSelectBelow ? Rows : -1);
        break;
    case kSelectFinishing:
        MouseSelect(kFinishSelection, 0);
        SelectionState = kSelectNone;
        SelectionWindow = nullptr;
        break;
    default:
        break;
    }
}

void TVDWindow::MouseSelect(int column, int row)
{
    uint16_t state = SelectionState;
    SelectionStamp = GuiTickCount;
    // Bit 0 (the first call after the press) starts afresh: no scroll, no text, and the moving end
    // at the anchor.
    if (state & 1) {
        SelectionScroll = 0;
        SelectionText.clear();
        MultiRowText = false;
        SelectionRow = AnchorRow;
    }
    if (column == kFinishSelection) {
        FinishSelection();
        return;
    }
    if (!(state & 1))
        row = std::clamp(row, SelectionRow - 1, SelectionRow + 1);
    int target = row + SelectionScroll, moving = SelectionRow + SelectionScroll;
    bool dragging = state & kSelectRunning;
    if (target == AnchorRow && (!dragging || moving == AnchorRow)) {
        // The selection stays within the anchor row, which follows the text
        // when the view scrolled meanwhile.
        if (dragging)
            AnchorRow -= SelectionScroll;
        SelectionRow = row;
        SelectionScroll = 0;
        SelectionText.clear();
        MultiRowText = false;
        GetLineText(AnchorRow);
        const uint8_t* text = LineScratchText;
        int first = std::max(std::min(AnchorColumn, column), 0);
        int end = std::min(std::max(AnchorColumn, column) + 1, static_cast<int>(Columns));
        // Both ends grow across characters of the same class. For example, in "foo_bar baz" a
        // click at column 2 selects columns 0–6, "foo_bar", because the space at 7 is class 2.
        int startClass = CharClass(text[first]);
        while (first > 0 && startClass != 3 && CharClass(text[first - 1]) == startClass)
            --first;
        while (end > 0 && end < Columns && CharClass(text[end - 1]) != 3 &&
               CharClass(text[end]) == CharClass(text[end - 1]))
            ++end;
        SelectionColumns[0] = static_cast<uint16_t>(first);
        SelectionColumns[1] = static_cast<uint16_t>(end);
        SelectionColumns[2] = Columns;
        YClientDC dc(*this);
        DrawLine(AnchorRow, dc);
        return;
    }
    ExtendRows(target, state);
}

// Whole rows, one at a time, until the moving end reaches the target (both
// counted in text rows: visible row + rows scrolled).
void TVDWindow::ExtendRows(int target, uint16_t)
{
    YClientDC dc(*this);
    int skip = HasLineGutter() ? kGutterColumns : 0;
    int moving = SelectionRow + SelectionScroll;
    SelectionColumns[0] = 0;
    SelectionColumns[1] = SelectionColumns[2] = Columns;
    while (target != moving) {
        // When the moving end leaves the anchor, the anchor row is redrawn fully selected and its
        // text starts SelectionText, once per selection.
        if (moving == AnchorRow) {
            int length = GetLineText(AnchorRow - SelectionScroll);
            DrawLine(AnchorRow - SelectionScroll, dc);
            if (!MultiRowText)
                SelectionText = RowText(*this, length, skip);
            MultiRowText = true;
        }
        int step = target > moving ? 1 : -1, next = moving + step;
        // A step is "away" when it leaves the anchor further behind; otherwise the row being left
        // is removed from the text and drawn plain.
        bool away = std::abs(next - AnchorRow) > std::abs(moving - AnchorRow);
        if (!away) {
            // Back toward the anchor: the row being left loses its line.
            if (step < 0)
                CutLastLine(SelectionText);
            else
                CutFirstLine(SelectionText);
            int leftRow = moving - SelectionScroll;
            uint16_t saved[3] = {SelectionColumns[0], SelectionColumns[1], SelectionColumns[2]};
            // With all three bounds equal to Columns, the whole row falls in the first, plain
            // band.
            SelectionColumns[0] = SelectionColumns[1] = SelectionColumns[2] = Columns;
            GetLineText(leftRow);
            DrawLine(leftRow, dc);
            std::copy(saved, saved + 3, SelectionColumns);
        }
        int visible = next - SelectionScroll;
        bool scrolled = false;
        // When the next row lies outside the view, the view scrolls one line and the loop stops
        // after that row, so the tick drives further scrolling.
        if (visible >= Rows || visible < 0) {
            if ((visible >= Rows ? ScrollLineDown() : ScrollLineUp()) == 0)
                break;
            SelectionScroll += visible >= Rows ? 1 : -1;
            visible = next - SelectionScroll;
            scrolled = true;
        }
        moving = next;
        SelectionRow = visible;
        if (away) {
            int length = GetLineText(visible);
            DrawLine(visible, dc);
            std::string line = RowText(*this, length, skip);
            if (step > 0)
                SelectionText += line;
            else
                SelectionText.insert(0, line);
        }
        if (scrolled)
            break;
    }
}

void TVDWindow::FinishSelection()
{
    SelectionState = kSelectNone;
    EndSelection();
    std::string text = SelectionText;
    // A one-row selection takes its text from the anchor row's selected columns, stopping at a
    // NUL; a multi-row one uses the text it has collected.
    if (!MultiRowText) {
        GetLineText(AnchorRow);
        const char* row = reinterpret_cast<const char*>(LineScratchText);
        int first = SelectionColumns[0], end = SelectionColumns[1];
        text.assign(row + first, strnlen(row + first, static_cast<size_t>(std::max(end - first, 0))));
    } else {
        InvalidateAll();   // the highlight goes
    }
    // The text is converted from Shift-JIS to a QString before it goes to the clipboard.
    QGuiApplication::clipboard()->setText(SjisToQString(text.c_str()));
    if (!MultiRowText) {
        // The highlight is removed from the one-row selection by redrawing the anchor row as a
        // plain band.
        SelectionColumns[0] = SelectionColumns[1] = SelectionColumns[2] = Columns;
        SelectionRow = 0;
        YClientDC dc(*this);
        DrawLine(AnchorRow, dc);
    }
    SelectionText.clear();
    MultiRowText = false;
}

void TVDWindow::CmPageCopy()
{
    BeginSelection();
    // The press state makes the first MouseSelect start at row 0, column 0. kSelectPageCopy has
    // the kSelectRows bit, so later calls drag whole rows.
    SelectionState = kSelectPressed;
    AnchorColumn = AnchorRow = 0;
    MouseSelect(0, 0);
    SelectionState = kSelectPageCopy;
    // The moving end goes down one row per step: every visible row is taken.
    while (SelectionRow < Rows - 1) {
        int before = SelectionRow;
        MouseSelect(0, Rows - 1);
        if (SelectionRow == before)
            break;
    }
    SelectionState = kSelectFinishing;
    SelectionStep();
}
