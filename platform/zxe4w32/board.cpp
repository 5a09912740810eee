#include "platform/zxe4w32/board.h"

#include <cstring>

namespace zxe4w32 {

// The board's physical address space. Addresses outside these ranges give
// a bus error; enabled emulation ROM entries stand in front of everything but
// RAM.
//
// | range                   | device     | behaviour                                   |
// |-------------------------|------------|---------------------------------------------|
// | 0x00000000 - 0x00FFFFFF | RAM, 16 MB | read/write; the core's direct fast path     |
// | 0x0B000000 - 0x0B000FFF | I/O area   | ID, COUNTER, DATA0..3 registers (io_area.cpp) |
// | 0x1FC00000 - 0x1FFFFFFF | boot flash | reads; target stores are ignored; programmed |
// |                         | 4 MB       | and erased only through the flash records;  |
// |                         |            | erased bytes 0xFF; one 16-bit bottom-boot   |
// |                         |            | device on a 16-bit bus (flash_memory.cpp)   |
namespace {
enum class Device { kIo, kFlash };
struct BoardRange {
    uint64_t base;
    uint64_t size;
    Device device;
};
constexpr BoardRange kBoardMap[] = {
    {IoArea::kBase, IoArea::kSize, Device::kIo},
    {FlashMemory::kBase, FlashMemory::kSize, Device::kFlash},
};

const BoardRange* RangeAt(uint64_t paddr, unsigned size)
{
    for (const BoardRange& r : kBoardMap)
        if (paddr >= r.base && paddr + size <= r.base + r.size)
            return &r;
    return nullptr;
}
}   // namespace

Board::Board(const bool& bigEndian, const uint16_t& hardwareId)
    : ram_(kRamSize)
    , io_(bigEndian, hardwareId)
{
}

bool Board::Read(uint64_t paddr, uint8_t* bytes, unsigned size, vr4120::BusAccess access)
{
    if (paddr + size <= kRamSize) {
        std::memcpy(bytes, ram_.data() + paddr, size);
        return true;
    }
    bool writable = false;
    if (const uint8_t* rom = rom_.Map(paddr, size, &writable)) {
        std::memcpy(bytes, rom, size);
        return true;
    }
    const BoardRange* range = RangeAt(paddr, size);
    if (!range)
        return false;
    if (range->device == Device::kIo)
        io_.Read(paddr - range->base, bytes, size);
    else
        flash_.Read(paddr - range->base, bytes, size);
    return true;
}

bool Board::Write(uint64_t paddr, const uint8_t* bytes, unsigned size, vr4120::BusAccess access)
{
    if (paddr + size <= kRamSize) {
        std::memcpy(ram_.data() + paddr, bytes, size);
        return true;
    }
    bool writable = false;
    if (uint8_t* rom = rom_.Map(paddr, size, &writable)) {
        // The debugger loads emulation ROM; the program writes only when allowed.
        if (writable || access == vr4120::BusAccess::kDebug)
            std::memcpy(rom, bytes, size);
        return true;
    }
    const BoardRange* range = RangeAt(paddr, size);
    if (!range)
        return false;
    if (range->device == Device::kIo)
        io_.Write(paddr - range->base, bytes, size);
    else if (access == vr4120::BusAccess::kDebug)
        flashWriteRefused_ = true;
    return true;
}

bool Board::TakeFlashWriteRefused()
{
    bool refused = flashWriteRefused_;
    flashWriteRefused_ = false;
    return refused;
}

}   // namespace zxe4w32
