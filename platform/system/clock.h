// The system tick: milliseconds since an arbitrary start, wrapping at 2^32.
// Tests replace the source to drive time-based code without waiting.
#pragma once

#include <cstdint>

uint32_t GetTickCountMs();

// Replaces the tick source; null restores the system clock.
using TickSource = uint32_t (*)();
void SetTickSource(TickSource source);
