// The board's boot flash: one 16-bit flash device alone on a 16-bit bus,
// read like memory, programmed and erased only through the flash records
// (ZxeDataId 22 to 26) as the device itself would be: programming only
// clears bits, a sector erase sets the device sector that holds the address
// back to 0xFF, a chip erase the whole device.
#pragma once

#include <cstdint>

#include "platform/zxe4w32/zeroed_block.h"
#include "platform/zxe4w32/zxe4w32.h"

namespace zxe4w32 {

class FlashMemory {
public:
    static constexpr uint64_t kBase = 0x1FC00000;
    static constexpr uint64_t kSize = 4u << 20;
    // How the device is wired and which command set it answers: an area of
    // the table must say the same (area type, device and bus width in bytes)
    // for the emulator's operations on it to work.
    static constexpr uint32_t kAreaType = 0;
    static constexpr uint32_t kDeviceWidth = 2;
    static constexpr uint32_t kBusWidth = 2;

    FlashMemory();

    // The bytes from the offset in the device.
    void Read(uint64_t offset, uint8_t* bytes, unsigned size) const;

    // Record handlers; each returns a ZXE result code.
    int SetAreas(const FlashAreaTable& table);
    void GetAreas(FlashAreaTable& table) const { table = areas_; }
    int Write(const ZxeFlashWrite& record, uint32_t size);
    int Erase(const ZxeFlashErase& record);
    uint32_t PollStatus();
    // Ends a pending operation (after an abort or failure, and at ZxeInit);
    // contents and areas stay.
    void EndOperation();

    // The device sector holding `offset` from the device start: [*from, *from + *length).
    static void SectorAt(uint64_t offset, uint64_t* from, uint64_t* length);

private:
    // The area of the table that holds [physical, physical + length) and
    // matches the device's wiring, or null.
    const ZxeFlashArea* UsableAreaAt(uint64_t physical, uint64_t length) const;
    void Begin(unsigned busyPolls, bool ok);

    // The bits programming has cleared, set in each byte: an erased device
    // (all 0xFF) is a block of zeros.
    ZeroedBlock cleared_;
    FlashAreaTable areas_{};
    unsigned busyPolls_ = 0;
    bool failed_ = false;
};

// Physical address of a flash record or area address: kseg0 and kseg1
// addresses lose their segment bits; other addresses are physical already.
uint64_t FlashPhysical(uint32_t address);

}   // namespace zxe4w32
