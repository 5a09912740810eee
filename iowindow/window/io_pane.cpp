// The register pane's screen: its cells, drawing primitives, painting,
// scrolling, the error text in place of the content, and the copy as text.
#include "iowindow/window/io_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/textscreen.h"
#include "iowindow/store/io_def_store.h"
#include "iowindow/window/io_window.h"
#include "iowindow/window/io_window_state.h"
#include "platform/system/message_box.h"
#include "platform/system/string_resource.h"
#include "shell/sjis_text.h"
#include "shell/window_layout.h"
#include "shell/ydc.h"

namespace {

// Pixel thickness of each scroll bar. VisibleCols and VisibleRows subtract it only while the other
// bar shows, and UpdateScrollRanges places the bars with it.
constexpr int kBarSize = 16;

COLORREF Inverted(COLORREF c) { return InvertColorRef(c); }

}   // namespace

// Both hooks start null, so Entry and RunPopupMenu open the real dialog and QMenu. Code that sets
// them gets the answers without any window.
TIOInfo::EntryRunner TIOInfo::RunEntry = nullptr;
TIOInfo::PopupRunner TIOInfo::RunPopup = nullptr;

// Every cell starts as a space with the Normal attribute. Both bars start with an empty range, so
// they stay hidden until content exceeds the view. Each bar's valueChanged goes to OnScroll, and
// the lambda passes which bar sent it.
TIOInfo::TIOInfo(TIOWindow* window)
    : QWidget(window)
    , Window(window)
    , CellText(kCells * kCells, ' ')
    , CellAttr(kCells * kCells, 0)
{
    // paintEvent fills the whole rectangle with BackColour before drawing, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The pane never takes focus; its keys arrive through EvKeyDown and EvChar, handed on by the
    // I/O window.
    setFocusPolicy(Qt::NoFocus);
    HBar = new QScrollBar(Qt::Horizontal, this);
    VBar = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {HBar, VBar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setRange(0, 0);
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { OnScroll(value, bar == VBar); });
    }
}

TIOInfo::~TIOInfo() = default;

// The font is built once, on first use; later changes go through ReplaceFont. Fixed pitch is
// forced because every cell is CellWidth wide. Without a layout the default LogFont is used.
void TIOInfo::MakeFont()
{
    if (PaneFont)
        return;
    LogFont font = Window->Layout ? LayoutFont(*Window->Layout) : LogFont{};
    font.lfPitchAndFamily |= FIXED_PITCH;
    ReplaceFont(font);
}

// Each cell is the text height plus a quarter of it as a gap, e.g. tmHeight 16 gives LineGap 4 and
// CellHeight 20. Both sizes are at least 1 because VisibleCols, VisibleRows and CellOf divide by
// them.
void TIOInfo::ReplaceFont(const LogFont& font)
{
    PaneFont = std::make_unique<YFont>(font);
    TextMetric metrics = PaneFont->Measure();
    CellWidth = std::max(1, metrics.tmAveCharWidth);
    LineGap = static_cast<uint16_t>(metrics.tmHeight / 4);
    CellHeight = std::max(1, metrics.tmHeight + LineGap);
    UpdateScrollRanges();
    update();
}

void TIOInfo::SetColours(COLORREF text, COLORREF background)
{
    TextColour = text;
    BackColour = background;
    update();
}

// Bit 1 blanks every cell to a space with the Normal attribute, and bit 2 schedules a repaint, so
// mode 3 does both.
void TIOInfo::ResetCells(int mode)
{
    if (mode & 1) {
        std::fill(CellText.begin(), CellText.end(), ' ');
        std::fill(CellAttr.begin(), CellAttr.end(), 0);
    }
    if (mode & 2)
        update();
}

void TIOInfo::ResetExtent()
{
    ContentWidth = ContentRows = 1;
    ScrollTo(0, 0);
}

// Only whole cells count, and never fewer than one. For example, width 300 with the vertical bar
// shown and CellWidth 8 gives (300 - 16) / 8 = 35.
int TIOInfo::VisibleCols() const { return std::max(1, (width() - (VBar->isVisible() ? kBarSize : 0)) / CellWidth); }
int TIOInfo::VisibleRows() const { return std::max(1, (height() - (HBar->isVisible() ? kBarSize : 0)) / CellHeight); }

// Drawing primitives. Cells beyond the 200 x 200 screen are dropped.
void TIOInfo::SetPos(int col, int row)
{
    // The clamp allows kCells itself, a position off the screen where PutChar writes nothing. The
    // row extent grows only for rows on the screen, and not while a copy runs.
    WriteCol = static_cast<uint16_t>(std::clamp(col, 0, kCells));
    WriteRow = static_cast<uint16_t>(std::clamp(row, 0, kCells));
    if (!NoExtentFlag && row + 1 > ContentRows && row < kCells)
        ContentRows = static_cast<uint16_t>(row + 1);
}

// In a copy, the character goes into the string at WriteRow * CopyStride + WriteCol. The last two
// columns of each row are kept for CR LF, and rows past CopyRows are dropped. Otherwise the cell
// takes the character and CurrentAttr. The column stops advancing at kCells, so later characters
// on that row are dropped. ContentWidth records the furthest column reached.
void TIOInfo::PutChar(char c)
{
    if (WriteCol < kCells && WriteRow < kCells) {
        if (CopyTarget) {
            if (WriteCol < CopyStride - 2 && WriteRow < CopyRows)
                (*CopyTarget)[static_cast<std::size_t>(WriteRow) * CopyStride + WriteCol] = c;
        } else {
            CellText[WriteRow * kCells + WriteCol] = static_cast<uint8_t>(c);
            CellAttr[WriteRow * kCells + WriteCol] = static_cast<uint8_t>(CurrentAttr);
        }
    }
    if (WriteCol < kCells)
        ++WriteCol;
    if (!NoExtentFlag && WriteCol > ContentWidth)
        ContentWidth = WriteCol;
}

void TIOInfo::PutString(const char* text)
{
    for (; *text; ++text)
        PutChar(*text);
}

void TIOInfo::PutStored(uint32_t ref)
{
    char text[kIoStringCopySize];
    IoDefGetString(ref, text);
    PutString(text);
}

// During a copy the cells are left untouched, so the copy's layout pass does not blank what is on
// screen.
void TIOInfo::ClearCells()
{
    if (!CopyTarget)
        ResetCells(1);
}

// Trailing spaces are trimmed. For an all-space row, find_last_not_of gives npos, npos + 1 wraps
// to 0, and the result is empty.
std::string TIOInfo::RowText(int row) const
{
    if (row < 0 || row >= kCells)
        return {};
    std::string text(reinterpret_cast<const char*>(&CellText[row * kCells]), kCells);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// There is no bounds check here; col and row must lie in 0..kCells - 1.
IoCellAttr TIOInfo::CellAttribute(int col, int row) const
{
    return static_cast<IoCellAttr>(CellAttr[row * kCells + col]);
}

void TIOInfo::Update(bool full)
{
    Render(full);
    update();
}

// The content is laid out only when there is no window error, no definition error and something to
// show. Otherwise the cells stay blank, and paintEvent draws the error text instead. The full
// argument is not used.
void TIOInfo::Render(bool full)
{
    MakeFont();
    uint16_t extra = 0, line = 0;
    bool defError = IoDefLastError(&extra, &line) != IoDefErrorCode::None;
    ClearCells();
    if (IoWindowError == 0 && !defError && IoPaneMode != IoPaneShows::Nothing)
        Layout();
    UpdateScrollRanges();
    (void)full;
}

// SettingBars makes OnScroll ignore the valueChanged that setRange and setValue emit here. Each
// range is content minus view, e.g. ContentRows 50 and VisibleRows 30 give 0..20. A bar shows only
// for a range above 0, and each bar is shortened by kBarSize while the other shows, so they do not
// overlap in the corner.
void TIOInfo::UpdateScrollRanges()
{
    SettingBars = true;
    bool content = IoPaneMode != IoPaneShows::Nothing;
    int cols = content ? std::max(0, ContentWidth - VisibleCols()) : 0;
    int rows = content ? std::max(0, ContentRows - VisibleRows()) : 0;
    HBar->setRange(0, cols);
    VBar->setRange(0, rows);
    HBar->setValue(ScrollCol);
    VBar->setValue(ScrollRow);
    HBar->setVisible(cols > 0);
    VBar->setVisible(rows > 0);
    HBar->setGeometry(0, height() - kBarSize, width() - (rows > 0 ? kBarSize : 0), kBarSize);
    VBar->setGeometry(width() - kBarSize, 0, kBarSize, height() - (cols > 0 ? kBarSize : 0));
    SettingBars = false;
}

// Negative positions become 0. No upper limit is applied here, so callers such as EvKeyDown and
// KeyRegister clamp to the content first.
void TIOInfo::ScrollTo(int col, int row)
{
    ScrollCol = static_cast<uint16_t>(std::max(0, col));
    ScrollRow = static_cast<uint16_t>(std::max(0, row));
    UpdateScrollRanges();
    update();
}

void TIOInfo::OnScroll(int value, bool vertical)
{
    if (SettingBars)
        return;
    if (vertical)
        ScrollRow = static_cast<uint16_t>(value);
    else
        ScrollCol = static_cast<uint16_t>(value);
    update();
}

// This scrolls the least distance that brings the span into view. For example, with 10 visible
// rows, ScrollRow 0 and row 12, scrollRow becomes 12 - 10 + 1 = 3, and row 12 is the last one
// visible.
void TIOInfo::ScrollIntoView(int col, int row, int width)
{
    int cols = VisibleCols(), rows = VisibleRows();
    int scrollCol = ScrollCol, scrollRow = ScrollRow;
    if (col < scrollCol)
        scrollCol = col;
    else if (col + width > scrollCol + cols)
        scrollCol = col + width - cols;
    if (row < scrollRow)
        scrollRow = row;
    else if (row >= scrollRow + rows)
        scrollRow = row - rows + 1;
    if (scrollCol != ScrollCol || scrollRow != ScrollRow)
        ScrollTo(scrollCol, scrollRow);
}

// When the view grows, the scroll position is pulled back so no empty area is left past the
// content. For example, ContentRows 50, 45 visible rows and ScrollRow 20 give 5.
void TIOInfo::resizeEvent(QResizeEvent*)
{
    if (IoPaneMode != IoPaneShows::Nothing) {
        ScrollCol = static_cast<uint16_t>(std::min<int>(ScrollCol, std::max(0, ContentWidth - VisibleCols())));
        ScrollRow = static_cast<uint16_t>(std::min<int>(ScrollRow, std::max(0, ContentRows - VisibleRows())));
    }
    UpdateScrollRanges();
}

// Each 40 units of wheel delta is one row, so a standard notch of 120 moves three rows; rolling
// away from the user scrolls up. Smaller deltas are dropped by the integer division. Setting the
// bar's value reaches OnScroll, which repaints.
void TIOInfo::wheelEvent(QWheelEvent* event)
{
    int steps = event->angleDelta().y() / 40;
    if (steps && VBar->maximum() > 0)
        VBar->setValue(VBar->value() - steps);
    event->accept();
}

void TIOInfo::paintEvent(QPaintEvent*)
{
    MakeFont();
    YDC dc(this);
    TextMetric metrics = PaneFont->Measure();
    dc.SelectObject(*PaneFont, metrics.tmAscent);
    dc.FillRect(rect(), BackColour);
    uint16_t extra = 0, line = 0;
    IoDefErrorCode code = IoDefLastError(&extra, &line);
    // The error text in place of the content: "file:line: 'c' text".
    if (IoWindowError || code != IoDefErrorCode::None) {
        // The "file:line:" and "'c'" prefixes appear only for definition errors. A window error
        // takes precedence and picks the message string by its own number from the same base.
        char text[512] = "", message[256];
        int n = 0;
        if (IoWindowError == 0 && line)
            n += std::snprintf(text + n, sizeof text - n, "%s:%d: ", IoDefFileName(), line);
        if (IoWindowError == 0 && extra)
            n += std::snprintf(text + n, sizeof text - n, "'%c' ", static_cast<char>(extra));
        unsigned id = kIoDefErrorTextBase + (IoWindowError ? IoWindowError : static_cast<unsigned>(code));
        LoadStringResource(id, message, sizeof message);
        std::snprintf(text + n, sizeof text - n, "%s", message);
        dc.SetTextColor(TextColour);
        dc.SetBkColor(BackColour);
        dc.ExtTextOut(0, 0, text, static_cast<int>(std::strlen(text)), CellWidth, CellHeight);
        return;
    }
    // One extra, partly visible row and column are drawn, but never past the end of the screen.
    // For example, ScrollRow 190 allows at most 10 rows.
    int rows = std::min<int>(kCells - ScrollRow, VisibleRows() + 1);
    int cols = std::min<int>(kCells - ScrollCol, VisibleCols() + 1);
    for (int r = 0; r < rows; ++r) {
        const uint8_t* text = &CellText[(ScrollRow + r) * kCells + ScrollCol];
        const uint8_t* attr = &CellAttr[(ScrollRow + r) * kCells + ScrollCol];
        // Consecutive cells with the same attribute are drawn in one call. When a run ends on a
        // Shift-JIS lead byte, it takes one more cell so the trail byte is not split off. That
        // extra cell then uses this run's colours.
        for (int c = 0; c < cols;) {
            int end = c + 1;
            while (end < cols && attr[end] == attr[c])
                ++end;
            // A double-byte character is drawn whole.
            if (end < cols && end > c && IsSjisLead(text[end - 1]))
                ++end;
            // Highlight inverts both colours. Reverse swaps them and inverts each.
            COLORREF fore = TextColour, back = BackColour;
            if (attr[c] == static_cast<uint8_t>(IoCellAttr::Highlight)) {
                fore = Inverted(TextColour);
                back = Inverted(BackColour);
            } else if (attr[c] == static_cast<uint8_t>(IoCellAttr::Reverse)) {
                fore = Inverted(BackColour);
                back = Inverted(TextColour);
            }
            dc.SetTextColor(fore);
            dc.SetBkColor(back);
            int x = c * CellWidth, y = r * CellHeight;
            // The text fills the cell height minus the gap. The gap strip below is filled with the
            // run's background, so highlighted lines read as solid bars.
            dc.ExtTextOut(x, y, reinterpret_cast<const char*>(text + c), end - c, CellWidth, CellHeight - LineGap);
            dc.FillRect(QRect(x, y + CellHeight - LineGap, (end - c) * CellWidth, LineGap), back);
            c = end;
        }
    }
}

// Layout runs again with its output sent into a string of ContentWidth + 2 bytes per row, ending
// in CR LF. For example, width 30 and 5 rows give stride 32 and 160 bytes. NoExtentFlag stops this
// pass from changing the extent it was sized by. CopyTarget is cleared before the local string
// goes out of scope.
std::string TIOInfo::PageText()
{
    CopyStride = static_cast<uint16_t>(ContentWidth + 2);
    CopyRows = static_cast<uint16_t>(ContentRows);
    std::string copy(static_cast<std::size_t>(CopyStride) * CopyRows, ' ');
    for (int r = 0; r < CopyRows; ++r) {
        copy[static_cast<std::size_t>(r) * CopyStride + CopyStride - 2] = '\r';
        copy[static_cast<std::size_t>(r) * CopyStride + CopyStride - 1] = '\n';
    }
    CopyTarget = &copy;
    NoExtentFlag = true;
    Layout();
    NoExtentFlag = false;
    CopyTarget = nullptr;
    return copy;
}

void TIOInfo::CmPageCopy()
{
    std::string text = PageText();
    // The bytes are Shift-JIS and are converted before they reach the clipboard.
    QApplication::clipboard()->setText(SjisToQString(text.c_str(), static_cast<int>(text.size())));
}
