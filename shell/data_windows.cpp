/*
 * Defines the global TraceHistoryFlags word, which starts at zero.
 */
#include "shell/data_windows.h"

#include "shell/ydc.h"

uint16_t TraceHistoryFlags;
