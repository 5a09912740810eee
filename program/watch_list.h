// The watch list.
#pragma once

void CmdWatchDelete();   // watch entries named at the parse cursor
