// No watch list exists yet: the command answers as one that is not available.
#include "program/watch_list.h"

#include "engine/handover.h"

int16_t WatchEntryCount = 0;

void CmdWatchDelete()
{
    ShowError(34);
}
