// The helpers of the trace-history window: whether the trace can be shown,
// the frame range of the held trace, and one frame decoded into lines with
// its line count kept in the window's table.
#include "engine/code_events.h"

#include <algorithm>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"
#include "target/run_control.h"
#include "target/trace_cache.h"
#include "target/trace_record_state.h"

uint32_t HistoryResetFlag = 0;

namespace {

constexpr int kTraceStoppedBit = 0x80;
constexpr uint16_t kViewRaw = 0x1;              // view bit 0: raw bytes
constexpr uint16_t kViewBackwards = 0x10;       // decoding while moving up
constexpr uint16_t kViewUnavailable = 0x1000;   // the window has no history
constexpr uint32_t kNoHistory = 1;
constexpr uint32_t kIndexMargin = 64;
constexpr int32_t kLineTableEntries = 0x40000;

// Colour escapes have no meaning in the window's lines: they go, and the
// lines end with an empty one.
void DropColourEscapes(char* text, std::size_t size)
{
    char* out = text;
    for (std::size_t i = 0; i < size; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c == kColourSelect)
            ++i;
        else if (c != kColourRestore)
            *out++ = text[i];
    }
    if (out < text + kHistoryTextSize)
        *out = '\0';
}

// Bit 0 of the view selects the raw bytes.
uint16_t LayoutOf(uint16_t viewFlags) { return (viewFlags & kViewRaw) ? kTraceRawBytes : kTraceBusCycles; }

void ClearSkipped(uint16_t* counts, int32_t from, int32_t to)
{
    for (int32_t i = std::max(from, 0); i < to && i < kLineTableEntries; ++i)
        counts[i] = 0;
}

// Decodes the frame at the decode index; the index becomes the frame
// decoded (frames passed over get no lines), -1 on a failure.
void DecodeFrameOf(TraceHistoryRecord* record)
{
    const int32_t asked = record->decodeIndex;
    TraceView.displayFrame = static_cast<int32_t>(asked + record->firstFrame);
    const uint16_t error = EngineErrorWord;
    int result = 1;
    GuardedRegion([&] {
        result = TraceShowFrame(
            static_cast<uint16_t>(LayoutOf(record->viewFlags) | kTraceLineForm | (record->viewFlags & kViewBackwards)));
    });
    EngineErrorWord = error;
    if (result != 0 || TraceView.displayFrame == kTraceNoFrame) {
        record->decodeIndex = -1;
        return;
    }
    const int32_t found = TraceView.displayFrame - static_cast<int32_t>(record->firstFrame) - 1;
    if (found > asked)
        ClearSkipped(record->lineCounts, asked, found);
    else if (record->viewFlags & kViewBackwards)
        ClearSkipped(record->lineCounts, found + 1, asked + 1);
    record->decodeIndex = found;
}

}   // namespace

int IsTraceStopped()
{
    if (!(RunState & 1))
        return 1;
    return (GetTraceState() & kTraceStoppedBit) ? 1 : 0;
}

uint32_t PrepareHistoryFrames(TraceHistoryRecord* record)
{
    record->lastFrame = 0;
    record->firstFrame = 0;
    record->span = 0;
    if (record->viewFlags & kViewUnavailable)
        return kNoHistory;
    CmdTs();
    if (TargetRunsFreely() && !(record->viewFlags & kViewRaw)) {
        SetMessage(kStatusNoDisassemblyWhileRunning, MessageTableRange);
        TraceState = 2;
        return kNoHistory;
    }
    TraceView.modeWord = 0;
    if (!TraceReportRange())
        return kNoHistory;
    record->firstFrame = static_cast<uint32_t>(TraceView.firstFrame);
    record->lastFrame = static_cast<uint32_t>(TraceView.lastFrame);
    record->span = TraceView.lastFrame - TraceView.firstFrame;
    return static_cast<uint32_t>(record->span) + kIndexMargin;
}

void DecodeHistoryFrame(TraceHistoryRecord* record)
{
    StartLineCollector(record->text, sizeof record->text);
    if (record->lineCounts)
        DecodeFrameOf(record);
    else
        TraceShowFrame(static_cast<uint16_t>(LayoutOf(record->viewFlags) | kTraceHeader));
    StopLineCollector();
    record->lineCount = static_cast<uint16_t>(LineCollectorCount);
    DropColourEscapes(record->text, static_cast<std::size_t>(LineCollectorPtr - record->text));
    const int32_t index = record->decodeIndex;
    if (record->lineCounts && index >= 0 && index < kLineTableEntries)
        record->lineCounts[index] = record->lineCount;
}
