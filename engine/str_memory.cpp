// Memory helpers of the engine: overlapping moves, fills, the cell planes of
// the text screen, and the allocator with its memory-full box.
#include <cstdlib>
#include <cstring>

#include "engine/handover.h"
#include "engine/strfuncs.h"

void MoveMemory(const void* source, uint16_t, void* destination, uint16_t, uint32_t count)
{
    if (count != 0)
        std::memmove(destination, source, count);
}

void BlockCopy(const void* source, void* destination, uint32_t count) { MoveMemory(source, 0, destination, 0, count); }

void FillMemory(void* pointer, uint16_t, uint32_t count, uint8_t value)
{
    if (count != 0)
        std::memset(pointer, value, count);
}

void MemSet(void* pointer, uint32_t count, uint8_t value) { FillMemory(pointer, 0, count, value); }

void FillCellPlane(int plane, void* cells, uint32_t count, uint8_t value)
{
    auto* bytes = static_cast<uint8_t*>(cells) + (plane ? 1 : 0);
    for (uint32_t i = 0; i < count; ++i)
        bytes[2 * i] = value;
}

void SpreadToCells(const void* source, void* cells, uint32_t count)
{
    auto* from = static_cast<const uint8_t*>(source);
    auto* to = static_cast<uint8_t*>(cells);
    for (uint32_t i = 0; i < count; ++i)
        to[2 * i] = from[i];
}

void GatherFromCells(const void* cells, void* destination, uint32_t count)
{
    auto* from = static_cast<const uint8_t*>(cells);
    auto* to = static_cast<uint8_t*>(destination);
    for (uint32_t i = 0; i < count; ++i)
        to[i] = from[2 * i];
}

namespace {

// The largest block a 32-bit process's address space can hold. A larger
// one, as an option's size can ask for, is refused as the debugger's own
// system refused it: a 64-bit host would grant it and the fill that
// follows would take the machine's memory.
constexpr uint32_t kLargestBlock = 0x7FFFFFFF;

}   // namespace

void* AllocMem(uint32_t size)
{
    void* block = size <= kLargestBlock ? std::malloc(size == 0 ? 1 : size) : nullptr;
    if (block == nullptr)
        ShowErrorBox(0, "WINDOWS ERROR Memory full");
    return block;
}

void FreeMem(void* pointer) { std::free(pointer); }
