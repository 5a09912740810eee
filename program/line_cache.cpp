// The ring of source lines around the code pane's view.
#include <cstring>

#include "engine/strfuncs.h"
#include "program/source_files.h"

namespace {

// kLineCacheSlots slots of kLineCacheSlotSize bytes; each slot is a two-byte length, low byte
// first, then the line's text.
uint8_t* LineCache;
uint32_t CacheFirst;   // 0 = empty
uint32_t CacheLast;
// The slots of CacheFirst and CacheLast; the lines between lie in the slots between, wrapping
// around the ring.
uint32_t CacheFirstSlot;
uint32_t CacheLastSlot;
char CacheFile[kDirectorySize];

uint8_t* Slot(uint32_t i) { return LineCache + i * kLineCacheSlotSize; }

void WriteSlot(uint32_t i, const char* text)
{
    uint8_t* slot = Slot(i);
    // StrCopyLen's result, minus 1, is the stored length.
    uint32_t length = StrCopyLen(reinterpret_cast<char*>(slot + 2), text, kSourceLineLimit + 1) - 1;
    slot[0] = static_cast<uint8_t>(length);
    slot[1] = static_cast<uint8_t>(length >> 8);
}

void StartCache(uint32_t line, const char* text)
{
    CacheFirst = CacheLast = line;
    CacheFirstSlot = CacheLastSlot = 0;
    WriteSlot(0, text);
}

uint32_t Before(uint32_t slot) { return (slot + kLineCacheSlots - 1) % kLineCacheSlots; }
uint32_t After(uint32_t slot) { return (slot + 1) % kLineCacheSlots; }

}   // namespace

bool AllocateLineCache()
{
    if (!LineCache)
        LineCache = static_cast<uint8_t*>(AllocMem(kLineCacheSlots * kLineCacheSlotSize));
    return LineCache != nullptr;
}

void ResetLineCacheForFile()
{
    // The cache is kept only when the code pane still shows the same file, compared without case;
    // the first call always takes the file.
    if (CacheFile[0] && StrEqualNoCase(CacheFile, CodePaneFileName) == 0)
        return;
    CacheFirst = 0;
    StrCopyLen(CacheFile, CodePaneFileName);
}

void CacheSourceLine(uint32_t line, const char* text)
{
    if (!LineCache || line == 0)
        return;
    // The cache grows by one line at either end; a line that is neither held nor next to an end
    // starts it afresh with that line alone.
    if (CacheFirst == 0) {
        StartCache(line, text);
    } else if (line >= CacheFirst && line <= CacheLast) {
        return;
    } else if (line == CacheFirst - 1) {
        uint32_t slot = Before(CacheFirstSlot);
        if (slot == CacheLastSlot) {
            --CacheLast;
            CacheLastSlot = Before(CacheLastSlot);
        }
        WriteSlot(slot, text);
        CacheFirst = line;
        CacheFirstSlot = slot;
    } else if (line == CacheLast + 1) {
        uint32_t slot = After(CacheLastSlot);
        // The same at the other end: when the ring is full, the new last line takes the first
        // line's slot and the first line is dropped.
        if (slot == CacheFirstSlot) {
            ++CacheFirst;
            CacheFirstSlot = After(CacheFirstSlot);
        }
        WriteSlot(slot, text);
        CacheLast = line;
        CacheLastSlot = slot;
    } else {
        StartCache(line, text);
    }
}

const uint8_t* GetCachedSourceLine(int32_t line)
{
    if (!LineCache || CacheFirst == 0 || line < static_cast<int32_t>(CacheFirst) ||
        line > static_cast<int32_t>(CacheLast))
        return nullptr;
    // A line's slot is CacheFirstSlot plus its distance from CacheFirst, wrapped around the ring.
    return Slot((CacheFirstSlot + static_cast<uint32_t>(line) - CacheFirst) % kLineCacheSlots);
}
