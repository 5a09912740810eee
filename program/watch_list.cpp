// No watch list exists yet: the command answers as one that is not available.
#include "program/watch_list.h"

#include "engine/handover.h"

void CmdWatchDelete()
{
    ShowError(34);
}
