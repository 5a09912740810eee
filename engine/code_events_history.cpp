// The helpers of the trace-history window. The held trace's frames are not
// decoded here yet: a preparation finds no frames and a decode gives none.
#include "engine/code_events.h"

#include "target/run_control.h"
#include "target/trace_record_state.h"

namespace {
constexpr int kTraceStoppedBit = 0x80;
}  // namespace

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
    return 1;   // as for an empty trace
}

void DecodeHistoryFrame(TraceHistoryRecord* record)
{
    record->text[0] = 0;
    record->lineCount = 0;
    if (record->lineCounts)
        record->decodeIndex = -1;   // no frame to decode
}
