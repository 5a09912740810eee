// Without the emulator's trace the toggle answers as a command that is not
// available.
#include "target/trace_cache.h"

#include "engine/handover.h"

uint32_t TraceWindowValue = 0;

void ToggleTrace()
{
    ShowError(34);
}
