// The trace frame cache and the trace viewer.
#pragma once

#include <cstdint>

extern uint32_t TraceWindowValue;   // the trace window's frame value
void ToggleTrace();                 // stops a running trace, else starts one
