// Trace recording on and off, and the check whether recording has stopped
// because the trace memory filled.
#include "target/trace_record_state.h"

#include "engine/handover.h"
#include "target/emulator_calls.h"

uint16_t TraceRecordState = 1;
uint16_t TraceRecordingFlag = 0;
uint16_t TraceAvailableFlag = 1;
uint16_t TraceOptionWord = kTraceFunctionOn;

namespace {

constexpr unsigned kTraceFullMessage = 12;   // string 733

void PostTraceFullMessage()
{
    SuppressNextBeep = 1;
    SetMessage(kTraceFullMessage, MessageLoadedText);
}

}  // namespace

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
    ZxeTraceRequest request{};
    request.startFrame = -(ZXE_TRACE_FRAMES - 1);
    request.count = 128;
    if (ZxeBinding::OpenTraceEx2(&request) != 0)
        return;
    ZxeTraceFrame frame{};
    if (ZxeBinding::ReadTraceEx2(&frame) != 0 || frame.frame == ZXE_TRACE_NO_FRAME)
        return;
    *first = frame.frame;
    *count = 1 - frame.frame;
}
