// The watch list and the line lists of the watch and local windows.
#pragma once

#include <cstdint>

// One line of a watch or local list.
struct LineListRecord {
    uint8_t level;            // nesting depth; 0 in unused records
    uint8_t flags;            // 0x80 expandable, 0x01 expanded, 0x02 toggle requested, 0x04 unreadable
    char expression[256];     // the C expression of the line
};
constexpr int kWatchEntries = 16;
extern int16_t WatchEntryCount;   // entries in use

void CmdWatchDelete();   // watch entries named at the parse cursor
