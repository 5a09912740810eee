// No watch list exists yet: it never has entries, so deleting them does
// nothing.
#include "program/watch_list.h"

void CmdWatchDelete()
{
}
