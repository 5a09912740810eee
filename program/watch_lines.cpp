// The watch window's lines: each entry's line with its expanded member
// lines, rebuilt at every fill; while a value cannot be read its member
// lines of the last fill stay with ??? as their values.
#include <cstring>

#include "engine/handover.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "program/watch_internal.h"
#include "resources/message_ids.h"
#include "target/run_control.h"

// Records and texts of the watch window's lines; records[i] describes lines[i], and its flags keep
// expansion and pending toggles from one fill to the next.
LineList WatchLines;
LineList LocalLines;

namespace {

constexpr uint8_t kEntryLevel = 1;

// The records are zeroed only at the first fill, so the expanded flags set by earlier fills
// survive every later fill.
bool RecordsCleared;

// A member line of the last fill that stays while its entry is unreadable:
// a pending toggle is applied, its '+' becomes a blank and its value ???.
void KeepUnreadableLine(unsigned i)
{
    LineListRecord& r = WatchLines.records[i];
    char* line = WatchLines.lines[i];
    const unsigned column = MarkColumn(r.level);
    // Collapsing a toggled line drops its deeper lines. RemoveRecords moves only records, so the
    // texts after them are moved up by the same count to stay matched with their records.
    if ((r.flags & kLineToggle) && (r.flags & kLineExpanded)) {
        r.flags &= static_cast<uint8_t>(~(kLineToggle | kLineExpanded));
        unsigned deeper = 0;
        while (i + 1 + deeper < WatchLines.count && WatchLines.records[i + 1 + deeper].level > r.level)
            ++deeper;
        RemoveRecords(WatchLines, i + 1, deeper);
        std::memmove(WatchLines.lines[i + 1], WatchLines.lines[i + 1 + deeper],
                     (kListLines - i - 1 - deeper) * kListLineSize);
    }
    r.flags &= static_cast<uint8_t>(~kLineToggle);
    if (column < kListLineSize && line[column] == '+')
        line[column] = ' ';
    // Everything after the line's first " = " becomes the unreadable mark, cut to the room left
    // before kListLineSize.
    if (char* value = std::strstr(line, " = ")) {
        char* text = value + 3;   // the line's last columns may leave no room for all of it
        StrCopyLen(text, kUnreadableMark, kListLineSize - static_cast<std::size_t>(text - line));
    }
    r.flags |= kLineUnreadable;
}

// The lines of entry n from *line on.
void FillEntry(uint16_t n, unsigned* line, uint16_t previousCount)
{
    const unsigned i = (*line)++;
    LineListRecord& r = WatchLines.records[i];
    // Cleared before drawing, so after DrawWatchEntry FirstShownItem tells whether this entry's
    // value has children to expand.
    ClearFirstShownItem();
    const int valid = DrawWatchEntry(WatchLines.lines[i], n);
    r.level = kEntryLevel;
    StrCopyLen(r.expression, WatchList[n].count == kCWatch ? WatchList[n].text : "");
    uint8_t* block = nullptr;
    // A copy is taken here because expanding the children draws further values.
    const FirstShownItemRecord item = FirstShownItem;
    if (valid && item.kind != kShownNone) {
        block = MarkExpandable(WatchLines, i);
    } else if (valid) {
        // A readable value with nothing to expand loses any expanded or toggle state it had.
        r.flags = 0;
    } else {
        // An unreadable entry still applies a pending toggle. It keeps '-' while expanded;
        // otherwise the mark is blanked.
        if (r.flags & kLineExpanded) {
            if (r.flags & kLineToggle)
                MarkExpandable(WatchLines, i);
            WatchLines.lines[i][MarkColumn(kEntryLevel)] = r.flags & kLineExpanded ? '-' : ' ';
        }
        r.flags |= kLineUnreadable;
    }
    if (!(r.flags & kLineExpanded))
        return;
    if (valid) {
        ExpandListLine(WatchLines, line, item, r.expression, kEntryLevel + 1);
        RestoreChildFlags(WatchLines, i, *line, block);
        return;
    }
    // An unreadable expanded entry keeps the child lines that the previous fill left at these
    // positions (deeper than level 1, below previousCount), each marked unreadable.
    while (*line < previousCount && *line < kListFill && WatchLines.records[*line].level > kEntryLevel)
        KeepUnreadableLine((*line)++);
}

void CopyLineText(const LineList& list, char out[], int16_t n, std::size_t size)
{
    if (size == 0)
        return;
    // The low 15 bits give the line index. The kExpressionOf bit asks for the record's expression
    // instead of the line's text, which may be read up to kListLines even past count.
    const unsigned index = static_cast<uint16_t>(n) & 0x7FFF;
    const bool expression = (n & kExpressionOf) != 0;
    if (index >= kListLines || (!expression && index >= list.count)) {
        out[0] = '\0';
        return;
    }
    StrCopyLen(out, expression ? list.records[index].expression : list.lines[index], size);
}

uint16_t LineFlags(LineList& list, uint16_t mark, int16_t n)
{
    if (n < 0 || static_cast<unsigned>(n) >= list.count)
        return 0;
    LineListRecord& r = list.records[n];
    // With mark 0 this only reads the flags. Otherwise it marks an expandable line for toggling,
    // which the next fill applies.
    if (!mark)
        return r.flags;
    if (!(r.flags & kLineExpandable))
        return 0;
    r.flags |= kLineToggle;
    return 1;
}

}   // namespace

uint16_t FillWatchList()
{
    if (RunState & kRunRunning) {
        StrCopyLen(WatchLines.lines[0], LoadMessageText(kMessageTargetRunning) + 1, kListLineSize);
        WatchLines.count = 1;
        return 1;
    }
    if (!RecordsCleared) {
        std::memset(WatchLines.records, 0, kListLines * sizeof(LineListRecord));
        RecordsCleared = true;
    }
    // The old count bounds which child lines an unreadable entry may keep.
    const uint16_t previousCount = WatchLines.count;
    unsigned line = 0;
    const uint16_t savedMode = VariableListMode;
    VariableListMode = 0;
    // The fill stops at kListFill lines or when an error is pending.
    GuardedRegion([&] {
        for (uint16_t n = 0; n < WatchCount && line < kListFill && PendingErrorCode == 0; ++n)
            FillEntry(n, &line, previousCount);
    });
    // This frees the expansion blocks that an abort inside the guarded fill left held.
    FreeExpansionBlocks();
    VariableListMode = savedMode;
    WatchLines.count = static_cast<uint16_t>(line);
    return WatchLines.count;
}

void DropWatchEntryLines(int16_t entry)
{
    unsigned i = 0;
    // seen starts at -1, so the first level-1 record is entry 0. With no such entry, nothing is
    // removed.
    for (int16_t seen = -1; i < WatchLines.count; ++i) {
        if (WatchLines.records[i].level == kEntryLevel && ++seen == entry)
            break;
    }
    if (i >= WatchLines.count)
        return;
    unsigned lines = 1;
    while (i + lines < WatchLines.count && WatchLines.records[i + lines].level > kEntryLevel)
        ++lines;
    RemoveRecords(WatchLines, i, lines);
}

void GetWatchLineText(char out[], int16_t n, std::size_t size) { CopyLineText(WatchLines, out, n, size); }
void GetLocalLineText(char out[], int16_t n, std::size_t size) { CopyLineText(LocalLines, out, n, size); }
uint16_t GetWatchLineFlags(uint16_t mark, int16_t n) { return LineFlags(WatchLines, mark, n); }
uint16_t GetLocalLineFlags(uint16_t mark, int16_t n) { return LineFlags(LocalLines, mark, n); }
