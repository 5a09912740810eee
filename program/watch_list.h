// The watch list.
#pragma once

#include <cstdint>

constexpr int kWatchEntries = 16;
extern int16_t WatchEntryCount;   // entries in use

void CmdWatchDelete();   // watch entries named at the parse cursor
