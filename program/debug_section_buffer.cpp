// The debug-section window: a seek fills it, a refill slides its last 4 KB
// to the front and reads the next 60 KB behind them.
#include "program/debug_section_buffer.h"

#include <cstring>

#include "engine/strfuncs.h"

uint8_t* DbgBuf;
uint8_t* DbgBufCursor;
uint32_t DbgBufFilePosition;
int32_t DbgBufHandle;

namespace {
// On a refill, the first 61440 bytes are dropped and the last 4096 move to the front.
constexpr uint32_t kSlide = kDbgBufWindow - kDbgBufAhead;
}

uint32_t DbgBufInit(int32_t handle)
{
    if (!DbgBuf)
        DbgBuf = static_cast<uint8_t*>(AllocMem(kDbgBufWindow));
    if (!DbgBuf)
        return 0;
    DbgBufHandle = handle;
    DbgBufCursor = DbgBuf;
    return kDbgBufWindow;
}

// The window is kept for later loads, so there is nothing to free.
void DbgBufRelease() { }

void DbgBufSeek(uint32_t filePosition)
{
    FileSeek(DbgBufHandle, static_cast<int32_t>(filePosition), 0);
    FileRead(DbgBufHandle, DbgBuf, kDbgBufWindow);
    DbgBufFilePosition = filePosition;
    DbgBufCursor = DbgBuf;
}

void DbgBufRefill()
{
    uint32_t d = static_cast<uint32_t>(DbgBufCursor - DbgBuf);
    // A cursor past the window re-reads from its file position instead of sliding.
    if (d >= kDbgBufWindow) {
        DbgBufSeek(DbgBufFilePosition + d);
        return;
    }
    // Slides only when 4096 bytes or fewer remain. Example: cursor at 62000 leaves 3536, so after
    // the slide the cursor is at 560.
    if (kDbgBufWindow - d > kDbgBufAhead)
        return;
    std::memmove(DbgBuf, DbgBuf + kSlide, kDbgBufAhead);
    FileSeek(DbgBufHandle, static_cast<int32_t>(DbgBufFilePosition + kDbgBufWindow), 0);
    FileRead(DbgBufHandle, DbgBuf + kDbgBufAhead, kSlide);
    DbgBufFilePosition += kSlide;
    DbgBufCursor -= kSlide;
}

const uint8_t* DbgBufAt(uint32_t filePosition)
{
    uint32_t distance = filePosition - DbgBufFilePosition;
    // The distance is unsigned, so a position before the window wraps; the first test catches that
    // case.
    if (filePosition < DbgBufFilePosition || distance >= kDbgBufWindow) {
        DbgBufSeek(filePosition);
    } else {
        DbgBufCursor = DbgBuf + distance;
        DbgBufRefill();
    }
    return DbgBufCursor;
}
