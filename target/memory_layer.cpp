#include "target/memory_layer.h"

// No memory map is known yet, so every address reads as unmapped.
uint8_t ReadTargetByte(uint32_t)
{
    return 0xFF;
}

MapRange MemoryMap[kMemoryMapRanges] = {};
