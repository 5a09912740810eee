// The 64 KB window through which the DWARF readers parse a debug section in
// place.
#pragma once

#include <cstdint>

constexpr uint32_t kDbgBufWindow = 65536;
constexpr uint32_t kDbgBufAhead = 4096;

extern uint8_t* DbgBuf;               // allocated once, kept for later loads
extern uint8_t* DbgBufCursor;         // the readers' position in the window
extern uint32_t DbgBufFilePosition;   // file position of the window's first byte
extern int32_t DbgBufHandle;

// Over the program file's handle: the window size, 0 without memory.
uint32_t DbgBufInit(int32_t handle);
void DbgBufRelease();
void DbgBufSeek(uint32_t filePosition);
// Keeps at least 4096 bytes ahead of the cursor.
void DbgBufRefill();
// The cursor at a file position, with at least 4 KB ahead of it where the
// file has them: the window moves only when the position lies outside it.
const uint8_t* DbgBufAt(uint32_t filePosition);
