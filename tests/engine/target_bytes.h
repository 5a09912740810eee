// Bytes of target memory for the tests of the commands that show and change
// it, written and read through the memory layer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "target/memory_layer.h"

using Bytes = std::vector<uint8_t>;

inline void Poke(uint32_t address, const Bytes& bytes)
{
    WriteTargetBlock(bytes.data(), address, static_cast<uint16_t>(bytes.size()));
}

inline Bytes Peek(uint32_t address, uint16_t count)
{
    Bytes bytes(count);
    ReadTargetBlock(bytes.data(), address, count);
    return bytes;
}

// The memory map as it was, put back when the scope ends.
struct SavedMemoryMap {
    MapRange ranges[kMemoryMapRanges];
    uint32_t words = MemoryMapWords;
    SavedMemoryMap() { std::copy(std::begin(MemoryMap), std::end(MemoryMap), ranges); }
    ~SavedMemoryMap()
    {
        std::copy(std::begin(ranges), std::end(ranges), MemoryMap);
        MemoryMapWords = words;
    }
};
