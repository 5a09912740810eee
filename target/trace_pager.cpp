// TD: the pager over the trace memory. A page is rendered frame by frame
// into a line buffer and copied to the console until it is full; a frame
// that did not fit goes on at its next line on the following page. Paging
// back and several pages on count the frames' lines the same way.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/code_events.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/task.h"
#include "resources/message_ids.h"
#include "target/config_file.h"
#include "target/run_control.h"
#include "target/trace_cache.h"
#include "target/trace_internal.h"
#include "target/trace_record_state.h"

uint32_t TraceWindowValue = 0;

namespace {

constexpr std::size_t kFrameTextSize = 4096;

// A frame's lines as the line buffer collected them.
struct FrameLines {
    char text[kFrameTextSize];
    uint32_t count = 0;
    int result = 1;

    const char* Line(uint32_t n) const
    {
        const char* p = text;
        while (n-- > 0)
            p += std::strlen(p) + 1;
        return p;
    }
};

// Renders the display frame into lines; an abort inside ends the frame.
void RenderFrame(uint16_t flags, FrameLines* lines)
{
    lines->result = 1;
    StartLineCollector(lines->text, sizeof lines->text);
    GuardedRegion([&] { lines->result = TraceShowFrame(flags | kTraceLineForm); });
    StopLineCollector();
    lines->count = LineCollectorCount;
}

bool FramesLeft() { return TraceView.displayFrame != kTraceNoFrame && TraceView.displayFrame <= TraceView.lastFrame; }

bool InTrace(int32_t n) { return n >= TraceView.firstFrame && n <= TraceView.lastFrame; }

// A decimal frame number at the text (a sign allowed); false when the text
// holds anything else.
bool ParseFrameNumber(const char* text, int32_t* n)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || errno != 0 || value < kTraceLowestFrame || value > kTraceHighestFrame)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    *n = static_cast<int32_t>(value);
    return *end == '\0' || *end == ',';
}

// An optional count of pages; 1 when none is given.
bool ParsePageCount(const char* text, int32_t* n)
{
    while (*text == ' ')
        ++text;
    *n = 1;
    return *text == '\0' || (ParseFrameNumber(text, n) && *n > 0);
}

// A line of the trace as the pager counts them: the line-th line of a
// frame, where a line equal to the frame's count stands just after it.
struct TraceLine {
    int32_t frame;
    uint32_t line;
};

// The display frame as it was, after a frame was rendered only to be counted.
struct SavedDisplayFrame {
    int32_t frame = TraceView.displayFrame;
    ~SavedDisplayFrame() { TraceView.displayFrame = frame; }
};

// The frame at n or the nearest after it (before it when back) and the
// count of its lines; false when there is none or the trace cannot be read.
bool MeasureFrame(int32_t n, bool back, int32_t* found, uint32_t* count)
{
    static FrameLines lines;
    const SavedDisplayFrame saved;
    TraceView.displayFrame = n;
    RenderFrame(TraceView.layout | (back ? kTraceSearchBack : 0), &lines);
    if (lines.result != 0 || TraceView.displayFrame == kTraceNoFrame)
        return false;
    *found = TraceView.displayFrame - 1;
    *count = lines.count;
    return true;
}

// The line that stands `lines` lines before `at`, or the first line of the
// trace when it starts sooner.
TraceLine LinesBefore(TraceLine at, uint32_t lines)
{
    while (at.line < lines) {
        lines -= at.line;
        int32_t found = 0;
        uint32_t count = 0;
        if (at.frame <= TraceView.firstFrame || !MeasureFrame(at.frame - 1, true, &found, &count) || found >= at.frame)
            return {TraceView.firstFrame, 0};
        at = {found, count};
    }
    return {at.frame, at.line - lines};
}

// The line that stands `lines` lines after `at`; false when the trace ends
// before it.
bool LinesAfter(TraceLine at, uint32_t lines, TraceLine* out)
{
    uint32_t ahead = at.line + lines;
    for (int32_t n = at.frame; n <= TraceView.lastFrame;) {
        int32_t found = 0;
        uint32_t count = 0;
        if (!MeasureFrame(n, false, &found, &count))
            return false;
        if (ahead < count) {
            *out = {found, ahead};
            return true;
        }
        ahead -= count;
        n = found + 1;
    }
    return false;
}

uint32_t PageLines() { return static_cast<uint32_t>(TracePageLines()); }

void ShowPageFrom(TraceLine at)
{
    TraceView.displayFrame = at.frame;
    TraceView.lineOffset = static_cast<uint16_t>(at.line);
    TraceShowPage(TraceView.layout);
}

void ShowPageAt(int32_t frame) { ShowPageFrom({frame, 0}); }

// The page that ends where the page at `from` begins, n pages back; the
// trace's first page when it starts sooner.
void ShowPageBack(TraceLine from, int32_t pages)
{
    for (int32_t k = 0; k < pages; ++k)
        from = LinesBefore(from, PageLines());
    ShowPageFrom(from);
}

// n pages on, each where the one before would have ended; at or past the
// last frame the page shows it.
void PageForward(int32_t pages)
{
    TraceLine at{TraceView.pagerFrame, TraceView.lineOffset};
    bool within = TraceView.pagerFrame != kTraceNoFrame;
    for (int32_t k = 1; within && k < pages && at.frame < TraceView.lastFrame; ++k)
        within = LinesAfter(at, PageLines(), &at);
    if (!within || at.frame >= TraceView.lastFrame)
        ShowPageAt(TraceView.lastFrame);
    else
        ShowPageFrom(at);
}

// The frames from..to with the header, until a key or the trace's end.
void ListFrames(int32_t from, int32_t to)
{
    TraceShowFrame(TraceView.layout | kTraceHeader);
    TraceView.displayFrame = from;
    while (FramesLeft() && TraceView.displayFrame <= to) {
        if (TraceShowFrame(TraceView.layout) != 0 || PollKey() != 0)
            break;
    }
    TraceView.pagerFrame = TraceView.displayFrame;
    TraceView.lineOffset = 0;
}

// U, L and D: the layout, then a page at from or the frames from..to.
void ShowInLayout(uint16_t layout, const char* args)
{
    TraceView.layout = layout;
    TraceReportRange();
    while (*args == ' ')
        ++args;
    if (*args == '\0') {
        ShowPageAt(TraceView.pageStart);
        return;
    }
    int32_t from = 0, to = 0;
    if (!ParseFrameNumber(args, &from)) {
        ShowError(kMessageBadAddress);
        return;
    }
    const char* comma = std::strchr(args, ',');
    if (!comma) {
        ShowPageAt(std::clamp(from, TraceView.firstFrame, TraceView.lastFrame));
        return;
    }
    if (!ParseFrameNumber(comma + 1, &to) || !InTrace(from) || !InTrace(to) || from > to) {
        ShowError(kMessageBadAddress);
        return;
    }
    ListFrames(from, to);
}

// While the history window shows that it samples the trace (the trace
// state 1) and the emulator still records, TD is no command; once the
// recording ends, also with the trace memory full, the trace can be read.
bool HistoryWindowSamples() { return TraceState == 1 && !IsTraceStopped() && TraceRecordState == 0; }

// One sub-command; false when the pager ends.
bool PagerCommand(const char* line)
{
    while (*line == ' ' || *line == '\t')
        ++line;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*line)));
    const char* args = *line ? line + 1 : line;
    int32_t n = 0;
    switch (c) {
    case '\0':
        if (TraceView.more)
            TraceShowPage(TraceView.layout);
        return true;
    case 'Q':
    case '.':
        return false;
    case 'B':
        ShowPageAt(TraceView.firstFrame);
        return true;
    case 'N':
        if (!ParseFrameNumber(args, &n) || !InTrace(n))
            ShowError(kMessageBadAddress);
        else
            ShowPageAt(n);
        return true;
    case 'P':
        if (ParsePageCount(args, &n))
            PageForward(n);
        else
            ShowError(kMessageBadAddress);
        return true;
    case '-': {
        const char next = static_cast<char>(std::toupper(static_cast<unsigned char>(*args)));
        if (next == 'B')
            ShowPageBack({TraceView.lastFrame + 1, 0}, 1);
        else if ((next == 'P' && ParsePageCount(args + 1, &n)) || (next == '\0' && ParsePageCount(args, &n)))
            ShowPageBack({TraceView.pageStart, TraceView.pageStartLine}, n);
        else
            ShowError(kMessageBadAddress);
        return true;
    }
    case 'U':
    case 'L':
        ShowInLayout(kTraceBusCycles, args);
        return true;
    case 'D':
        ShowInLayout(kTraceRawBytes, args);
        return true;
    case 'T':
        if (ProbeUnitType != 0) {
            TraceView.secondKind ^= 1;
            TraceReportRange();
        }
        return true;
    default:
        ShowError(kMessageCommandError);
        return true;
    }
}

}   // namespace

int TraceReportRange()
{
    int32_t first = 0, count = 0;
    GetTraceFrameRange(&first, &count);
    if (count == 0) {
        if (EngineInTaskFlag && TraceView.modeWord == 0)
            ConPuts("\n No Trace Data");
        return 0;
    }
    TraceView.firstFrame = first;
    TraceView.lastFrame = first + count - 1;
    if (EngineInTaskFlag && TraceView.pagerFrame == kTraceNoFrame)
        ConsolePrintf("\n Trace Data  = %d to %d", TraceView.firstFrame, TraceView.lastFrame);
    return 1;
}

void TraceShowPage(uint16_t flags)
{
    TraceShowFrame((flags & kTraceLayoutBits) | kTraceHeader);
    const uint32_t pageLines = static_cast<uint32_t>(TracePageLines());
    TraceView.pageStart = TraceView.displayFrame;
    TraceView.pageStartLine = TraceView.lineOffset;
    uint32_t shown = 0, skip = TraceView.lineOffset;
    static FrameLines lines;
    while (shown < pageLines && FramesLeft()) {
        const int32_t frame = TraceView.displayFrame;
        RenderFrame(flags, &lines);
        if (lines.result != 0 || TraceView.displayFrame == kTraceNoFrame)
            break;
        uint32_t i = skip;
        for (; i < lines.count && shown < pageLines; ++i, ++shown)
            ConsolePrintf("\n%s", lines.Line(i));
        skip = 0;
        if (i < lines.count) {
            // The frame goes on on the next page.
            TraceView.displayFrame = frame;
            TraceView.lineOffset = static_cast<uint16_t>(i);
            TraceView.pagerFrame = frame;
            TraceView.more = 1;
            return;
        }
        if (PollKey() != 0)
            break;
    }
    TraceView.lineOffset = 0;
    TraceView.pagerFrame = TraceView.displayFrame;
    TraceView.more = FramesLeft() ? 1 : 0;
}

void TraceShowNextLine()
{
    static FrameLines lines;
    const int32_t frame = TraceView.displayFrame;
    if (!TraceView.more || !FramesLeft()) {
        TraceView.more = 0;
        return;
    }
    RenderFrame(TraceView.layout, &lines);
    if (lines.result != 0 || TraceView.displayFrame == kTraceNoFrame || TraceView.lineOffset >= lines.count) {
        TraceView.more = 0;
        return;
    }
    ConsolePrintf("\n%s", lines.Line(TraceView.lineOffset));
    if (++TraceView.lineOffset < lines.count)
        TraceView.displayFrame = frame;   // the frame has lines left
    else
        TraceView.lineOffset = 0;
    TraceView.pagerFrame = TraceView.displayFrame;
    TraceView.more = FramesLeft() ? 1 : 0;
}

void CmdTraceDump()
{
    if (HistoryWindowSamples()) {
        CmdNotAvailable();
        return;
    }
    TraceView.pagerFrame = kTraceNoFrame;
    TraceView.lineOffset = 0;
    TraceView.more = 0;
    TraceView.layout = kTraceBusCycles;
    TraceView.modeWord = kTraceDumpMode;
    if (!TraceReportRange()) {
        ShowError(kMessageNoTraceData);
    } else {
        TraceView.pagerFrame = TraceView.displayFrame = TraceView.pageStart = TraceView.firstFrame;
        TraceView.pageStartLine = 0;
        TraceView.more = 1;
        for (;;) {
            ConPuts("\n*");
            if (!GetNextCommandLine() || !PagerCommand(InputLine))
                break;
            EngineErrorWord = 0;
        }
    }
    TraceView.modeWord = 0;
    TraceView.more = 0;
}

void ToggleTrace()
{
    if (GetTraceState() & 0x80)
        CmdTg();
    else
        CmdTs();
}
