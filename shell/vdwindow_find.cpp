// Text search over a window's lines: the find dialog or find next, a byte
// comparison at every character position, and the hit kept in the window.
#include <QApplication>
#include <QElapsedTimer>
#include <cstring>
#include <string>

#include "engine/handover.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"
#include "shell/combo_history.h"
#include "shell/data_dialogs.h"
#include "shell/message_boxes.h"
#include "shell/vdwindow.h"

namespace {

// The wait cursor is checked only once every 16 lines searched, when the counter reaches 15, 31,
// 47 and so on.
constexpr uint32_t kPollEveryLines = 16;
constexpr uint32_t kWaitCursorTicks = 10;
constexpr int kTraceLookAhead = 100;
// Modes passed to GetLine: kModeFind for the search's own reads, and kModeLookAhead for the
// history window's reads of the lines after a hit.
constexpr int kModeFind = 0xFFFF, kModeLookAhead = 0xFFFE;

// A byte that IsSjisLead accepts counts as a two-byte character only when a non-NUL byte follows
// it, so a lead byte at the end of the string counts as one byte.
int CharSize(const char* at) { return IsSjisLead(static_cast<uint8_t>(*at)) && at[1] ? 2 : 1; }

// The byte offset of the first match at or after `from`, or -1.
int MatchIn(const char* line, int from, const std::string& text)
{
    // The scan steps a whole character at a time, so a match never starts on the second byte of a
    // two-byte character; positions before `from` are stepped over but not compared.
    int length = static_cast<int>(std::strlen(line));
    for (int at = 0; at < length; at += CharSize(line + at))
        if (at >= from && std::strncmp(line + at, text.c_str(), text.size()) == 0)
            return at;
    return -1;
}

// Shows the wait cursor once the search has taken more than 10 ticks, and
// restores the cursor when it ends.
struct SearchCursor {
    QElapsedTimer elapsed;
    bool shown = false;
    SearchCursor() { elapsed.start(); }
    ~SearchCursor()
    {
        if (shown)
            QApplication::restoreOverrideCursor();
    }
    void Poll()
    {
        // Milliseconds are divided by 55 to get ticks, so the cursor changes once 605 ms or more
        // have passed (11 ticks).
        uint32_t ticks = static_cast<uint32_t>(elapsed.elapsed() / 55);
        if (!shown && ticks > kWaitCursorTicks) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            shown = true;
        }
    }
};

}   // namespace

int TVDWindow::FindString(bool findNext, uint32_t startLine, uint32_t lineCount)
{
    if (Kind == KindInspect) {
        if (startLine == 0)
            startLine = 1;
        if (lineCount == 1)
            return 0;
    }
    std::string text;
    if (!findNext) {
        if (FindDialog(*this, text) != IDOK)
            return 0;
        // A new search from the dialog forgets the previous hit, but only in windows whose kind is
        // below KindCommand, so its first match on the start line is not skipped.
        if (Kind < KindCommand)
            PreviousHitLine = 0;
    } else {
        text = CurrentHistoryText(FindHistory);
    }
    if (text.empty())
        return 0;
    bool downward = FindFlags & 1;
    bool byItems = FindByItems(downward, startLine, lineCount);
    char line[kFindLineSize];
    uint32_t number = startLine;
    int from = 0;
    // When the start line is the previous hit's line (PreviousHitLine holds the line plus one),
    // the search resumes one character past the hit; for example, a one-byte character at column 4
    // gives from 5.
    if (!byItems && startLine + 1 == PreviousHitLine) {
        // Find next moves on from the previous hit.
        if (GetLine(kModeFind, number, line) != kLineEnd && HitColumn < std::strlen(line))
            from = HitColumn + CharSize(line + HitColumn);
    }
    SearchCursor cursor;
    for (uint32_t searched = 0;; ++searched) {
        // A count of 0 searches nothing. The history window ignores the count and stops only at
        // the kLineEnd that FindItemText returns.
        if (lineCount == 0 || (Kind != KindHistory && number >= lineCount))
            break;
        if (FindItemText(number, line) == kLineEnd)
            break;
        // The last byte of the buffer is set to NUL so that strlen in MatchIn stays inside the
        // buffer.
        line[kFindLineSize - 1] = 0;
        int at = MatchIn(line, from, text);
        if (at >= 0) {
            // After a hit in the history window, up to 100 following lines are read in look-ahead
            // mode, stopping at the end; the text they leave in `line` is not used afterwards.
            if (Kind == KindHistory)
                for (int i = 1; i <= kTraceLookAhead; ++i)
                    if (GetLine(kModeLookAhead, number + i, line) == kLineEnd)
                        break;
            // HitLine is set to the shown line plus one; HitColumn and HitLength are byte counts.
            HitLine = ShowFoundItem(number) + 1;
            HitColumn = static_cast<uint16_t>(at);
            HitLength = static_cast<uint16_t>(text.size());
            return 1;
        }
        // Only the start line honours `from`; every later line is searched from its first byte.
        from = 0;
        if (searched % kPollEveryLines == kPollEveryLines - 1)
            cursor.Poll();
        if (downward) {
            ++number;
        } else {
            if (number <= 1)
                break;
            --number;
        }
    }
    SetMessage(kStatusNothingFound, MessageTableRange);
    return 0;
}

// By default an item is simply a line.
int TVDWindow::FindItemText(uint32_t item, char* out) { return GetLine(kModeFind, item, out); }
