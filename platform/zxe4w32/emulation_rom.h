// The emulation ROM probe: emulator memory that stands in for a ROM range of
// the board while its entry is enabled.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/zxe4w32/zxe4w32.h"

namespace zxe4w32 {

class EmulationRom {
public:
    static constexpr unsigned kUnits = 2;              // EMEM units, one per ROM entry
    static constexpr uint32_t kUnitBytes = 4u << 20;   // size index 1: " 4" Mbytes

    EmulationRom();
    // A ZXE-1000-TK probe's: ROM1 alone, without write enable.
    void LimitToOneUnit()
    {
        unitsInUse_ = 1;
        writeEnable_ = false;
    }

    void GetProbeInfo(ZxeRomProbeInfo& info) const;
    // The entry named by record.romNumber; result codes as ZXE.
    int GetEntry(ZxeRomEntry& record) const;
    const ZxeRomEntry& Entry(unsigned index) const { return units_[index].entry; }
    int SetEntry(const ZxeRomEntry& record);

    // Bytes standing in for [physical, physical + size), or null when no
    // enabled entry covers the range. `writable`: target stores may change it.
    uint8_t* Map(uint64_t physical, unsigned size, bool* writable);

private:
    struct Unit {
        ZxeRomEntry entry{};
        uint64_t physical = 0;
        std::vector<uint8_t> bytes;   // allocated while the entry is enabled
    };
    Unit units_[kUnits];
    unsigned unitsInUse_ = kUnits;
    bool writeEnable_ = true;
};

}   // namespace zxe4w32
