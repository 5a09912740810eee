// Trace recording state behind the stop logic: whether the emulator records,
// whether its trace memory filled, and the trace option word it obeys.
#pragma once

#include <cstdint>

// 0 recording, 1 stopped (TS, a stop, or full with stop-when-full), 2 the
// trace memory is full and the target still runs.
extern uint16_t TraceRecordState;
extern uint16_t TraceRecordingFlag;   // 1 while the emulator records
extern uint16_t TraceAvailableFlag;   // 1 when the probe can record
// Trace options: bit 0 stop when the trace memory is full, bit 12 the trace
// function is on.
extern uint16_t TraceOptionWord;
constexpr uint16_t kTraceStopWhenFull = 0x1, kTraceFunctionOn = 0x1000;

void TraceStart();
void TraceStop();
int GetTraceState();   // 0x80 when recording has stopped, else 0
// The frames the emulator holds; 0 and 0 when not recording or switched off.
void GetTraceFrameRange(int32_t* first, int32_t* count);
