// What the trace cache, the formatter and the pager share.
#pragma once

#include <cstdint>

#include "platform/zxe4w32/zxe4w32.h"

// The 40-bit time stamp of a frame; false when the frame carries none.
bool FrameTimeStamp(const ZxeTraceFrame& frame, uint64_t* stamp);
// The time stamp of the trace's first frame, as the last range query read it.
uint64_t TraceFirstTimeStamp();
// The instruction word of a frame's data bytes, in the target's byte order.
uint32_t FrameInstructionWord(const ZxeTraceFrame& frame);
// Rows of the pager's page: the command area's height less 3.
int TracePageLines();
