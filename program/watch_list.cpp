// No watch list exists yet: it never has entries, so deleting them does
// nothing.
#include "program/watch_list.h"

#include "engine/handover.h"

int16_t WatchEntryCount = 0;

void CmdWatchDelete()
{
}
