// The memory map: the address ranges the debugger may access.
#include "target/memory_layer.h"

#include "engine/console.h"
#include "engine/handover.h"
#include "resources/message_ids.h"

MapRange MemoryMap[kMemoryMapRanges] = {};
uint32_t MemoryMapWords = 0;
uint16_t MemoryMapError = 0;

void ResetMemoryMap()
{
    for (MapRange& range : MemoryMap)
        range = {0, 0};
    // After a reset the map is one range over every address, with MemoryMapWords at 2 rather than
    // 0.
    MemoryMap[0] = {0, 0xFFFFFFFF};
    MemoryMapWords = 2;
}

int AddMemoryMapRange(uint32_t start, uint32_t end)
{
    // index is the next free slot. Once all 20 ranges are in use, the call returns 1 and leaves
    // the map unchanged.
    uint32_t index = MemoryMapWords / 2;
    if (index >= kMemoryMapRanges)
        return 1;
    MemoryMap[index] = {start, end};
    MemoryMapWords += 2;
    if (index + 1 < kMemoryMapRanges)
        MemoryMap[index + 1] = {0, 0};
    return 0;
}

int CheckMemoryMap(uint32_t address)
{
    if (MemoryMapWords == 0)
        return 1;
    for (uint32_t i = 0; i < MemoryMapWords / 2; ++i) {
        if (MemoryMap[i].start <= address && address <= MemoryMap[i].end)
            return static_cast<int>(2 * i + 1);
    }
    MemoryMapError = 3;
    return 0;
}

bool BlockInMemoryMap(uint32_t address, uint32_t count, uint32_t* unmapped)
{
    const uint64_t end = uint64_t{address} + count;
    for (uint64_t at = address; at < end;) {
        // MemoryMapError is saved and restored around the check, so a block check never changes
        // it.
        const uint16_t savedError = MemoryMapError;
        // After a match, the scan jumps past the end of that range (found / 2 is the range's
        // index). The 64-bit position lets an end of 0xFFFFFFFF finish the loop.
        const int found = CheckMemoryMap(static_cast<uint32_t>(at));
        MemoryMapError = savedError;
        if (found == 0) {
            *unmapped = static_cast<uint32_t>(at);
            return false;
        }
        // An empty map is one range over the whole space.
        at = MemoryMapWords == 0 ? end : uint64_t{MemoryMap[found / 2].end} + 1;
    }
    return true;
}

bool InMapOrShowError(uint32_t address)
{
    if (CheckMemoryMap(address))
        return true;
    // The error is cleared before the message is shown.
    MemoryMapError = 0;
    ConPutChar('\n');
    ShowError(kMessageMapError);
    return false;
}
