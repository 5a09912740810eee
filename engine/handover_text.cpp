// Texts the interface hands to the engine: typed text, the saved breakpoint
// text of the project file; and the memory-map lookup of the windows.
#include "engine/handover.h"

#include "engine/breakpoints.h"
#include "engine/keyinput.h"
#include "engine/strfuncs.h"

char* SavedBreakpointText = nullptr;

bool StoreSavedBreakpointText(const char* text)
{
    uint32_t size = StrLen(text) + 1;
    char* copy = static_cast<char*>(AllocMem(size));
    if (!copy)
        return false;
    StrCopyLen(copy, text, size);
    FreeMem(SavedBreakpointText);
    SavedBreakpointText = copy;
    return true;
}

void QueueTypedText(const char* text, int asKeys)
{
    StrCopyLen(TypedTextBuffer, text ? text : "");
    if (asKeys)
        TypedInputQueue = TypedTextBuffer;
}

char* AccessSavedBreakpointText(const char* text)
{
    if (text && *text)
        StoreSavedBreakpointText(text);
    else
        SaveBreakpointText(1);   // an empty table keeps the saved text
    return SavedBreakpointText;
}

// The ranges in use are counted by MemoryMapWords, so a "MAP 0,0" range
// (one byte at 0) is a range like any other and not the end of the table.
MapRange* FindMapRange(uint32_t address)
{
    uint32_t ranges = MemoryMapWords / 2;
    if (address == 0xFFFFFFFF) {
        if (ranges == 0)
            MemoryMap[0] = {0, 0xFFFFFFFF};
        return &MemoryMap[0];
    }
    for (uint32_t i = 0; i < ranges && i < kMemoryMapRanges; ++i) {
        if (address >= MemoryMap[i].start && address <= MemoryMap[i].end)
            return &MemoryMap[i];
    }
    return nullptr;
}
