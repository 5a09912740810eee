// The board around the VR4120: its physical address space (see kBoardMap in
// board.cpp) as the CPU core's PhysicalBus.
#pragma once

#include <cstdint>

#include "platform/zxe4w32/core/machine.h"
#include "platform/zxe4w32/emulation_rom.h"
#include "platform/zxe4w32/flash_memory.h"
#include "platform/zxe4w32/io_area.h"
#include "platform/zxe4w32/zeroed_block.h"

namespace zxe4w32 {

class Board : public vr4120::PhysicalBus {
public:
    static constexpr uint64_t kRamSize = 16u << 20;

    Board(const bool& bigEndian, const uint16_t& hardwareId);

    RamWindow Ram() override { return {ram_.data(), ram_.size()}; }
    bool Read(uint64_t paddr, uint8_t* bytes, unsigned size, vr4120::BusAccess access) override;
    bool Write(uint64_t paddr, const uint8_t* bytes, unsigned size, vr4120::BusAccess access) override;

    FlashMemory& Flash() { return flash_; }
    EmulationRom& Rom() { return rom_; }
    IoArea& Io() { return io_; }

    // Set when a debugger write (kDebug) reached the flash, which ignores it;
    // the API turns it into a warning. Cleared by the call.
    bool TakeFlashWriteRefused();

private:
    ZeroedBlock ram_;
    FlashMemory flash_;
    EmulationRom rom_;
    IoArea io_;
    bool flashWriteRefused_ = false;
};

}   // namespace zxe4w32
