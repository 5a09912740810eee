// Trace recording on and off, and the check whether recording has stopped
// because the trace memory filled.
#include "target/trace_record_state.h"

#include "engine/handover.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
#include "target/trace_cache.h"

uint16_t TraceRecordState = 1;
uint16_t TraceRecordingFlag = 0;
uint16_t TraceAvailableFlag = 1;
uint16_t TraceOptionWord = kTraceFunctionOn;

namespace {

void PostTraceFullMessage()
{
    SuppressNextBeep = 1;
    SetMessage(kStatusTraceFull, MessageLoadedText);
}

}   // namespace

void TraceStart()
{
    if (!TraceAvailableFlag) {
        TraceRecordingFlag = 0;
        TraceRecordState = 1;
        return;
    }
    TraceRecordingFlag = 1;
    TraceRecordState = 0;
    EmuCheck(ZxeBinding::Trace(1));
}

void TraceStop()
{
    EmuCheck(ZxeBinding::Trace(0));
    TraceRecordState = 1;
}

int GetTraceState()
{
    if (TraceRecordState == 1)
        return 0x80;
    if (TraceRecordState == 0) {
        uint32_t status = 0;
        if (EmuCheck(ZxeBinding::GetBreakStatus(&status)) != 0 || !(status & ZXE_BREAK_TRACE_FULL))
            return 0;
        if (TraceOptionWord & kTraceStopWhenFull) {
            TraceRecordState = 1;
            return 0x80;
        }
        TraceRecordState = 2;
    }
    PostTraceFullMessage();
    return 0;
}

void GetTraceFrameRange(int32_t* first, int32_t* count)
{
    *first = 0;
    *count = 0;
    if (!TraceRecordingFlag || !(TraceOptionWord & kTraceFunctionOn))
        return;
    int32_t from = 0, to = 0;
    if (!TraceFrameRange(&from, &to))
        return;
    *first = from;
    *count = to - from + 1;
}
