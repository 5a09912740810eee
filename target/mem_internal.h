// Shared by the memory layer's files.
#pragma once

#include <cstdint>

// Pauses a running target for an access; true when it was paused here and
// must be resumed with ResumeAfterAccess.
bool PauseForAccess();
void ResumeAfterAccess(bool paused);

bool TargetIsRunning();
