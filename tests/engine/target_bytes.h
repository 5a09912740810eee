// Bytes of target memory for the tests of the commands that show and change
// it, written and read through the memory layer.
#pragma once

#include <cstdint>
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
