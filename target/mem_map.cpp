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
    MemoryMap[0] = {0, 0xFFFFFFFF};
    MemoryMapWords = 2;
}

int AddMemoryMapRange(uint32_t start, uint32_t end)
{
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

bool InMapOrShowError(uint32_t address)
{
    if (CheckMemoryMap(address))
        return true;
    MemoryMapError = 0;
    ConPutChar('\n');
    ShowError(kMessageMapError);
    return false;
}
