// The trace history window's line model: the seek by lines over frames of
// different heights, the rows resolved from the top frame, the moves and
// the refresh after a stop or a run.
#include "shell/history_window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/handover.h"
#include "platform/system/string_resource.h"
#include "shell/ydc.h"
#include "target/trace_cache.h"

// Per frame index, that frame's display line count, or kHistoryUndecoded until decoded; null when
// its allocation failed or after the window is destroyed.
uint16_t* HistoryLineCounts = nullptr;
// Shared decode record; decodeIndex names the frame whose text it holds, -1 after a reset or a
// failed decode.
TraceHistoryRecord HistoryFrameState{};

namespace {

constexpr uint16_t kViewBusCycles = 2;
constexpr uint16_t kViewBackwards = 0x10;
// Added to the span to estimate TotalLines while not every frame's count is known.
constexpr uint32_t kSpanMargin = 16;
constexpr int kThumbEnd = 1000;
constexpr unsigned kSamplingText = 730;
constexpr int kTextAttribute = 7, kEmptyAttribute = 0, kFrameStartAttribute = 3;
// Rows at or above this take their line offset from the line number instead of the row.
constexpr uint16_t kFindRowModes = 0xFFFE;   // the find's rows: no window row

// Callers check HistoryLineCounts for null first.
void ForgetLineCounts() { std::fill(HistoryLineCounts, HistoryLineCounts + kHistoryFrameEntries, kHistoryUndecoded); }

// Line n of NUL-separated lines; empty past the last.
const char* NthLine(const char* text, uint32_t count, int32_t n)
{
    // The count keeps the walk inside the text; example: "a\0bc" with count 2 and n 1 gives "bc".
    if (n < 0 || static_cast<uint32_t>(n) >= count)
        return "";
    while (n-- > 0)
        text += std::strlen(text) + 1;
    return text;
}

}   // namespace

THistoryWindow::THistoryWindow(QMdiArea* parent, const char* title)
    : TSubWindow(parent, title, KindHistory)
{
    setObjectName(GetClassName());
    HeaderRows = 1;
    CursorRow = SavedCursorRow = 1;
    TotalLines = 1;
    // On failure FatalExitFlags makes the first paint close the frame; every method checks the
    // table for null.
    HistoryLineCounts = new (std::nothrow) uint16_t[kHistoryFrameEntries];
    if (!HistoryLineCounts) {
        FatalExitFlags = 1;
        return;
    }
    ForgetLineCounts();
    // Assigned, not or'ed; the first paint adds its unavailable bit only after all windows are
    // built, so that bit survives.
    TraceHistoryFlags = kViewBusCycles;
}

THistoryWindow::~THistoryWindow()
{
    delete[] HistoryLineCounts;
    HistoryLineCounts = nullptr;
}

int32_t THistoryWindow::Span() const
{
    return std::clamp<int32_t>(HistoryFrameState.span, 0, static_cast<int32_t>(kHistoryFrameEntries - 1));
}

int32_t THistoryWindow::KnownCount(int32_t index) const
{
    if (!HistoryLineCounts || index < 0 || index >= static_cast<int32_t>(kHistoryFrameEntries))
        return 0;
    const uint16_t n = HistoryLineCounts[index];
    return n == kHistoryUndecoded ? 0 : n;
}

// Decodes an undecoded frame and reads the count back from the table, 0 if the decode left it
// undecoded.
int32_t THistoryWindow::LineCount(int32_t index, bool backwards)
{
    if (!HistoryLineCounts || index < 0 || index >= static_cast<int32_t>(kHistoryFrameEntries))
        return 0;
    if (HistoryLineCounts[index] != kHistoryUndecoded)
        return HistoryLineCounts[index];
    HistoryFrameState.decodeIndex = index;
    HistoryFrameState.lineCounts = HistoryLineCounts;
    // Backward seeks add kViewBackwards to the view flags for this decode.
    HistoryFrameState.viewFlags = static_cast<uint16_t>(TraceHistoryFlags | (backwards ? kViewBackwards : 0));
    DecodeHistoryFrame(&HistoryFrameState);
    // A decodeIndex of -1 reports failure: the seek returns -1, except while recovering, when the
    // frame is marked as having 0 lines so that seeks pass over it.
    if (HistoryFrameState.decodeIndex == -1) {
        if (!Recovering)
            return -1;
        HistoryLineCounts[index] = 0;   // passed over while the window goes to the end
    }
    return KnownCount(index);
}

int32_t THistoryWindow::DecodeFailed()
{
    // Recovering blocks re-entry: Update(3) seeks again and would land here on a second failure.
    // The seek's answer becomes the top Update(3) set, on the last page.
    if (!Recovering) {
        Recovering = true;
        Update(3);
        Recovering = false;
    }
    return static_cast<int32_t>(SavedTopLine);
}

int32_t THistoryWindow::SeekLines(int16_t delta, int16_t* subLine, int32_t start)
{
    // A start of -1 means from SavedTopLine and TopSubLine; a delta of 0 finds the first frame at
    // or after start with lines and reports its count in subLine.
    const bool fromSaved = start == -1;
    if (!fromSaved && (start < 0 || start >= static_cast<int32_t>(kHistoryFrameEntries)))
        return -1;
    int32_t index = fromSaved ? static_cast<int32_t>(SavedTopLine) : start;
    const int32_t span = Span();
    if (delta == 0) {
        for (; index <= span; ++index) {
            const int32_t n = LineCount(index, false);
            if (n < 0)
                return DecodeFailed();
            if (n >= 1) {
                if (subLine)
                    *subLine = static_cast<int16_t>(n);
                return index;
            }
        }
        return -1;
    }
    int32_t lines = delta;
    if (delta < 0) {
        if (fromSaved) {
            lines += TopSubLine;
            if (lines < 0)
                --index;
        }
        int32_t result = index;
        while (lines < 0) {
            if (index < 0) {
                lines = 0;
                result = 0;
                break;
            }
            const int32_t n = LineCount(index, true);
            if (n < 0)
                return DecodeFailed();
            if (n > 0) {
                lines += n;
                result = index;
                // Each frame passed that has lines becomes the trace view's display frame, offset
                // by the record's firstFrame.
                TraceView.displayFrame = index + static_cast<int32_t>(HistoryFrameState.firstFrame);
            }
            --index;
        }
        if (subLine)
            *subLine = static_cast<int16_t>(lines);
        return result;
    }
    if (fromSaved) {
        const int32_t n = LineCount(index, false);
        if (n < 0)
            return DecodeFailed();
        lines -= n - TopSubLine;
        if (lines >= 0)
            ++index;
    }
    int32_t result = index;
    while (lines >= 0) {
        // Past the last frame: without subLine the move fails with -1; with it the seek becomes a
        // page back from the span, with the cursor on the last row.
        if (index > span) {
            if (!subLine)
                return -1;
            CursorRow = SavedCursorRow = static_cast<uint16_t>(Rows - 1);
            return SeekLines(static_cast<int16_t>(-PageLines()), subLine, span);
        }
        const int32_t n = LineCount(index, false);
        if (n < 0)
            return DecodeFailed();
        if (n > 0) {
            lines -= n;
            result = index;
        }
        ++index;
    }
    if (subLine)
        *subLine = static_cast<int16_t>(lines + KnownCount(result));
    return result;
}

int32_t THistoryWindow::CursorFrame()
{
    const int32_t top = static_cast<int32_t>(SavedTopLine);
    // The header row or a row outside the window gives the top frame.
    if (CursorRow <= HeaderRows || CursorRow >= Rows)
        return top;
    const int32_t frame = SeekLines(static_cast<int16_t>(CursorRow - HeaderRows), nullptr, -1);
    return frame < 0 ? top : frame;
}

void THistoryWindow::SetTop(int32_t frame)
{
    // A negative frame, as from a failed seek, becomes 0; CachedFrame follows so GetLine needs no
    // new seek.
    SavedTopLine = TopLine = static_cast<uint32_t>(std::max(frame, 0));
    CachedFrame = static_cast<int32_t>(SavedTopLine);
}

void THistoryWindow::ToLastPage()
{
    CursorRow = SavedCursorRow = static_cast<uint16_t>(Rows - 1);
    int16_t sub = 0;
    const int32_t top = SeekLines(static_cast<int16_t>(-PageLines()), &sub, Span());
    TopSubLine = sub;
    SetTop(top);
}

uint32_t THistoryWindow::CountAllLines() const
{
    uint32_t sum = 0;
    for (int32_t i = 0; i <= Span(); ++i)
        sum += static_cast<uint32_t>(KnownCount(i));
    return sum;
}

void THistoryWindow::DecodeForLine(int32_t frame)
{
    // The shared record already holds this frame's text; no backward flag is used here.
    if (HistoryFrameState.decodeIndex == frame)
        return;
    HistoryFrameState.decodeIndex = frame;
    HistoryFrameState.lineCounts = HistoryLineCounts;
    HistoryFrameState.viewFlags = TraceHistoryFlags;
    DecodeHistoryFrame(&HistoryFrameState);
}

int THistoryWindow::GetLine(uint16_t row, uint32_t line, char* buffer, int size)
{
    if (size <= 0)
        return kTextAttribute;
    buffer[0] = 0;
    // With an engine error the base window's line is shown.
    if (PendingErrorCode) {
        TSubWindow::GetLine(row, line, buffer, size);
        return kTextAttribute;
    }
    if (!IsTraceStopped()) {
        if (row == 0)
            LoadStringResource(kSamplingText, buffer, size);
        return kTextAttribute;
    }
    if (row == 0) {
        // The header has its own static record without a line table, so HistoryFrameState and the
        // counts stay untouched.
        static TraceHistoryRecord header;
        header.viewFlags = TraceHistoryFlags;
        header.lineCounts = nullptr;
        DecodeHistoryFrame(&header);
        CopyLineText(buffer, size, header.text);
        if (PaintedCursorRow == 0)
            PaintedCursorRow = CursorRow = 1;
        return kTextAttribute;
    }
    // A TotalLines of 1 means no history lines, only the header.
    if (TotalLines == 1 || !HistoryLineCounts)
        return kEmptyAttribute;
    int32_t k = row >= kFindRowModes ? static_cast<int32_t>(line - TopLine) - 1 : row - 1;
    // The top moved since the last row: the top frame is sought again, and past the end the last
    // page is shown from its first row.
    if (CachedFrame != static_cast<int32_t>(SavedTopLine)) {
        TopSubLine = 0;
        const int32_t top = SeekLines(0, nullptr, static_cast<int32_t>(SavedTopLine));
        if (top == -1) {
            ToLastPage();
            k = 0;
        } else {
            SetTop(top);
        }
    }
    int32_t frame = CachedFrame, sub = TopSubLine + k;
    const int32_t topLines = KnownCount(frame);
    if (k < 0)
        return kEmptyAttribute;
    if (k >= topLines - TopSubLine) {
        k -= topLines - TopSubLine;
        for (;;) {
            int16_t count = 0;
            frame = SeekLines(0, &count, frame + 1);
            if (frame < 0) {
                // The rows run past the end: the window shows the last page.
                ToLastPage();
                if (SavedTopLine == 0) {
                    CursorRow = SavedCursorRow = 0;
                    TotalLines = 1 + CountAllLines();
                }
                // The whole window repaints; kLineSkip tells the caller this row is not drawn.
                InvalidateAll();
                return kLineSkip;
            }
            if (k < count)
                break;
            k -= count;
        }
        sub = k;
    }
    // Drawing the last counted line while frames remain adds one line, so the scroll range grows
    // as the user reaches it.
    if (line + 1 == TotalLines && frame < Span())
        ++TotalLines;
    DecodeForLine(frame);
    // A decode that did not settle on this frame shows the error text.
    if (HistoryFrameState.decodeIndex != frame)
        CopyLineText(buffer, size, "History Error");
    else
        CopyLineText(buffer, size, NthLine(HistoryFrameState.text, HistoryFrameState.lineCount, sub));
    if (row == CursorRow)
        return kLineCursor;
    // Lines starting with a space or '-' continue a frame; others start one and get the
    // frame-start attribute.
    return buffer[0] == ' ' || buffer[0] == '-' ? kTextAttribute : kFrameStartAttribute;
}

void THistoryWindow::UnmarkCursorRow()
{
    if (PaintedCursorRow == 0)
        return;
    const uint16_t row = CursorRow;
    // PaintedCursorRow holds the painted row plus 1, 0 for none; with kNoCursorRow the old row
    // repaints unmarked.
    CursorRow = kNoCursorRow;
    RepaintRow(static_cast<uint16_t>(PaintedCursorRow - 1));
    CursorRow = row;
}

void THistoryWindow::CursorDown()
{
    if (IsIconic())
        return;
    if (CursorRow + 1 >= Rows) {
        ScrollLineDown();
        return;
    }
    if (CursorRow + 1u >= TotalLines)
        return;
    const uint16_t oldRow = CursorRow;
    ++CursorRow;
    RedrawCursorMove(oldRow, TopLine);
}

void THistoryWindow::CursorUp()
{
    if (IsIconic() || (CursorRow == 0 && AtTop()))
        return;
    if (CursorRow <= HeaderRows) {
        ScrollLineUp();
        return;
    }
    const uint16_t oldRow = CursorRow;
    --CursorRow;
    RedrawCursorMove(oldRow, TopLine);
}

int THistoryWindow::ScrollLineDown()
{
    // When a page below the top reaches past the end, the window does not scroll and the thumb
    // goes to the end.
    if (SeekLines(static_cast<int16_t>(PageLines()), nullptr, -1) == -1) {
        SetScrollPos(kThumbEnd, true);
        return 0;
    }
    UnmarkCursorRow();
    MoveRows(HeaderRows, Rows - 1, kRowsMovedUp);
    if (TopSubLine + 1 < LineCount(static_cast<int32_t>(SavedTopLine), false)) {
        ++TopSubLine;
    } else {
        TopSubLine = 0;
        SetTop(SeekLines(0, nullptr, static_cast<int32_t>(SavedTopLine) + 1));
    }
    // In both branches TopLine and CachedFrame end equal to SavedTopLine.
    SetTop(static_cast<int32_t>(SavedTopLine));
    RepaintRow(static_cast<uint16_t>(Rows - 1));
    RepaintRow(CursorRow);
    SetScrollThumb();
    return 1;
}

int THistoryWindow::ScrollLineUp()
{
    if (AtTop())
        return 0;
    UnmarkCursorRow();
    MoveRows(HeaderRows, Rows - 1, kRowsMovedDown);
    if (TopSubLine > 0) {
        --TopSubLine;
    } else {
        int16_t sub = 0;
        const int32_t top = SeekLines(-1, &sub, -1);
        // Landing on frame 0, the top takes frame 0's last line.
        TopSubLine = top == 0 ? static_cast<int16_t>(std::max(KnownCount(0) - 1, 0)) : sub;
        SetTop(top);
    }
    SetTop(static_cast<int32_t>(SavedTopLine));
    RepaintRow(HeaderRows);
    RepaintRow(CursorRow);
    SetScrollThumb();
    return 1;
}

uint16_t THistoryWindow::PageDown()
{
    const int16_t page = static_cast<int16_t>(PageLines());
    int16_t sub = 0;
    int32_t top = 0;
    // With two pages still ahead the top moves one page; otherwise the forward seek past the end
    // sets the last page.
    if (SeekLines(static_cast<int16_t>(2 * page), nullptr, -1) != -1)
        top = SeekLines(page, &sub, -1);
    else
        top = SeekLines(static_cast<int16_t>(2 * page), &sub, -1);
    TopSubLine = sub;
    SetTop(top);
    return 1;
}

uint16_t THistoryWindow::PageUp()
{
    if (AtTop())
        return 0;
    int16_t sub = 0;
    const int32_t top = SeekLines(static_cast<int16_t>(-PageLines()), &sub, -1);
    TopSubLine = sub;
    SetTop(top);
    return 1;
}

void THistoryWindow::Update(int changed)
{
    if (!HistoryLineCounts)
        return TSubWindow::Update(1);
    if (!IsTraceStopped()) {
        TotalLines = 1;
        TraceState = 1;
    } else if (changed == 2 || HistoryResetFlag ||
               (changed == 1 && UiRequestCode == RequestHistory && TotalLines == 1)) {
        ForgetLineCounts();
        TopSubLine = 0;
        CachedFrame = -1;
        HistoryFrameState.decodeIndex = -1;
        HistoryFrameState.viewFlags = TraceHistoryFlags;
        HistoryFrameState.lineCounts = HistoryLineCounts;
        TotalLines = PrepareHistoryFrames(&HistoryFrameState);
        // A refresh with no history left the cursor on the header row.
        if (SavedCursorRow < HeaderRows)
            CursorRow = SavedCursorRow = HeaderRows;
        if (IsIconic())
            return;
    } else if (changed == 3) {
        TotalLines = static_cast<uint32_t>(Span()) + kSpanMargin;
        TopSubLine = 0;
        int16_t sub = 0;
        SetTop(SeekLines(static_cast<int16_t>(-PageLines()), &sub, Span()));
        TopSubLine = sub;
    }
    HistoryResetFlag = 0;
    if (TotalLines > 1) {
        // If a page and one line from frame 0 run past the end, the whole history fits.
        if (SeekLines(static_cast<int16_t>(PageLines() + 1), nullptr, 0) == -1) {
            // The whole history fits: no scroll bar, the exact line count.
            TopSubLine = 0;
            SetTop(0);
            CursorRow = SavedCursorRow = 1;
            TotalLines = 1 + CountAllLines();
        } else if (SeekLines(static_cast<int16_t>(PageLines()), nullptr, -1) == -1) {
            if (TotalLines < static_cast<uint32_t>(Span()))
                TotalLines = static_cast<uint32_t>(Span()) + kSpanMargin;
            TSubWindow::Update(1);
            if (SavedTopLine != 0)
                SetScrollPos(kThumbEnd, true);
            InvalidateAll();
            return;
        }
    }
    TSubWindow::Update(1);
}
