// Memory calls: bytes in target address order, moved in accesses of the
// requested width where the address is aligned to it, else byte by byte.
#include <algorithm>
#include <vector>

#include "platform/zxe4w32/api_common.h"

using namespace zxe4w32;

namespace {
bool ValidWidth(uint16_t width) { return width == 1 || width == 2 || width == 4 || width == 8; }

int MemoryError(vr4120::MemResult result)
{
    switch (result) {
    case vr4120::MemResult::kOk:
        return ZXE_OK;
    case vr4120::MemResult::kBusError:
        return ZXE_ERR_BUS;
    case vr4120::MemResult::kUnmapped:
    case vr4120::MemResult::kAddressError:
        break;
    }
    return ZXE_ERR_UNMAPPED;
}

// Moves `total` bytes at `address` with move(vaddr, offset, size);
// `*done` counts what moved.
template <typename Move> int Transfer(uint16_t width, uint32_t address, uint32_t total, uint32_t* done, Move move)
{
    *done = 0;
    while (*done < total) {
        uint32_t at = address + *done;   // wraps at 4 GB, as the 32-bit address does
        unsigned size = (at % width == 0 && total - *done >= width) ? width : 1;
        vr4120::MemResult r = move(vr4120::SignExtend32(at), *done, size);
        if (r != vr4120::MemResult::kOk)
            return MemoryError(r);
        *done += size;
    }
    return ZXE_OK;
}

int WriteBytes(Emulator& e, uint16_t width, uint32_t address, uint32_t total, const uint8_t* bytes, uint32_t* done)
{
    return Transfer(width, address, total, done, [&](uint64_t vaddr, uint32_t offset, unsigned size) {
        return e.machine.WriteVirtual(vaddr, bytes + offset, size);
    });
}

// A write that reached the flash left it unchanged: say so, as a warning.
int WriteResult(Emulator& e, int result)
{
    bool refused = e.board.TakeFlashWriteRefused();
    return result == ZXE_OK && refused ? ZXE_WARN_FLASH_WRITE : result;
}
}   // namespace

extern "C" int ZxeReadMemory(EmulatorHandle handle, const ZxeMemAddress* address, uint32_t* count, void* buffer)
{
    if (!address || !count || !ValidWidth(address->width) || (*count && !buffer))
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [&](Emulator& e, Emulator::Lock&) {
        uint8_t* bytes = static_cast<uint8_t*>(buffer);
        return Transfer(address->width, address->address, *count, count,
                        [&](uint64_t vaddr, uint32_t offset, unsigned size) {
                            return e.machine.ReadVirtual(vaddr, bytes + offset, size);
                        });
    });
}

extern "C" int ZxeWriteMemory(EmulatorHandle handle, const ZxeMemAddress* address, uint32_t* count, const void* buffer)
{
    if (!address || !count || !ValidWidth(address->width) || (*count && !buffer))
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [&](Emulator& e, Emulator::Lock&) {
        const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
        return WriteResult(e, WriteBytes(e, address->width, address->address, *count, bytes, count));
    });
}

extern "C" int ZxeFillMemory(EmulatorHandle handle, const ZxeMemAddress* address, uint32_t length,
                             uint32_t patternBytes, const void* pattern)
{
    if (!address || !ValidWidth(address->width) || patternBytes < 1 || patternBytes > 16 || !pattern)
        return ZXE_ERR_PARAM;
    const uint8_t* source = static_cast<const uint8_t*>(pattern);
    return WithEmulator(handle, [&](Emulator& e, Emulator::Lock&) {
        // One piece holds a whole number of patterns, so each piece starts anew.
        const uint32_t piece = 4096 / patternBytes * patternBytes;
        std::vector<uint8_t> bytes(piece);
        for (uint32_t i = 0; i < piece; ++i)
            bytes[i] = source[i % patternBytes];
        int result = ZXE_OK;
        for (uint32_t offset = 0; offset < length && result == ZXE_OK; offset += piece) {
            uint32_t done = 0;
            result = WriteBytes(e, address->width, address->address + offset, std::min(piece, length - offset),
                                bytes.data(), &done);
        }
        return WriteResult(e, result);
    });
}
