// Target memory layer: every access to target memory goes through here.
#pragma once

#include <cstdint>

// The byte at a target address; 0xFF for an unmapped address.
uint8_t ReadTargetByte(uint32_t address);

// The accessible address ranges of the target: inclusive bounds, ended by a
// {0, 0} range unless all entries are used.
struct MapRange {
    uint32_t start, end;
};
constexpr int kMemoryMapRanges = 20;
extern MapRange MemoryMap[kMemoryMapRanges];
