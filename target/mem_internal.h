// Shared by the memory layer's files.
#pragma once

#include <cstdint>

// Reads a block as ReadTargetBlock does; 0 when the destination holds the
// target's bytes, non-zero when it holds placeholders (a running target
// outside the engine task) or the read failed or was cancelled.
int TryReadTargetBlock(void* destination, uint32_t address, uint16_t count);

// Pauses a running target for an access; true when it was paused here and
// must be resumed with ResumeAfterAccess.
bool PauseForAccess();
void ResumeAfterAccess(bool paused);

bool TargetIsRunning();
