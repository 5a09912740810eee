/*
 * Holds the emulation ROM units, each an entry record, the physical start derived from it and a 4
 * MB buffer that starts as 0xFF. SetEntry checks a record against the probe's limits and the other
 * units before storing it; a nonzero length enables the entry and zero disables it. Map then hands
 * out the buffer bytes standing in for a physical range.
 */
#include "platform/zxe4w32/emulation_rom.h"

#include "platform/zxe4w32/flash_memory.h"

namespace zxe4w32 {

namespace {
constexpr uint16_t kTypeWriteEnable = 0x40;
constexpr uint16_t kMaxSizeIndex = 9;
constexpr uint16_t kMaxBusIndex = 3;
constexpr uint16_t kUnitSizeIndex = 1;
constexpr uint64_t kRamEnd = 16u << 20;   // the fast RAM path cannot be overlaid
}   // namespace

EmulationRom::EmulationRom()
{
    // Entries are numbered from 1, so unit i answers to ROM number i + 1.
    for (unsigned i = 0; i < kUnits; ++i)
        units_[i].entry.romNumber = static_cast<uint16_t>(i + 1);
}

void EmulationRom::GetProbeInfo(ZxeRomProbeInfo& info) const
{
    info = {};
    info.count = static_cast<uint16_t>(unitsInUse_);
    for (unsigned i = 0; i < unitsInUse_; ++i)
        info.unit[i].sizeIndex = kUnitSizeIndex;
}

int EmulationRom::GetEntry(ZxeRomEntry& record) const
{
    if (record.romNumber < 1 || record.romNumber > unitsInUse_)
        return ZXE_ERR_ROM_ENTRY;
    record = units_[record.romNumber - 1].entry;
    return ZXE_OK;
}

int EmulationRom::SetEntry(const ZxeRomEntry& record)
{
    if (record.romNumber < 1 || record.romNumber > unitsInUse_)
        return ZXE_ERR_ROM_ENTRY;
    if ((record.type & kTypeWriteEnable) && !writeEnable_)
        return ZXE_ERR_ROM_ENTRY;
    if (record.sizeIndex > kMaxSizeIndex || record.busWidth > kMaxBusIndex)
        return ZXE_ERR_ROM_ENTRY;
    if (record.length > kUnitBytes)
        return ZXE_ERR_ROM_ENTRY;
    // KSEG0/KSEG1 starts are folded to physical addresses, so overlap checks and Map compare
    // physical ranges: 0xBFC00000 becomes 0x1FC00000.
    uint64_t physical = FlashPhysical(record.start);
    // A disabled entry (length 0) skips the range and overlap checks, so any start is accepted
    // with it.
    if (record.length != 0) {
        if (physical < kRamEnd || physical + record.length > (1ull << 32))
            return ZXE_ERR_ROM_ENTRY;
        for (const Unit& other : units_) {
            if (other.entry.romNumber == record.romNumber || other.entry.length == 0)
                continue;
            // Half-open ranges overlap when each starts before the other ends; the unit being set
            // is skipped, so its own old range never conflicts.
            if (physical < other.physical + other.entry.length && other.physical < physical + record.length)
                return ZXE_ERR_ROM_ENTRY;
        }
    }
    Unit& unit = units_[record.romNumber - 1];
    unit.entry = record;
    unit.entry.byte12 = 0;
    unit.physical = physical;
    // Allocated on first use; the contents survive disabling and re-enabling.
    if (record.length != 0 && unit.bytes.empty())
        unit.bytes.assign(kUnitBytes, 0xFF);
    return ZXE_OK;
}

uint8_t* EmulationRom::Map(uint64_t physical, unsigned size, bool* writable)
{
    for (Unit& unit : units_) {
        if (unit.entry.length == 0)
            continue;
        // Only a unit covering the whole access is used; an access straddling a unit's end gets
        // null.
        if (physical < unit.physical || physical + size > unit.physical + unit.entry.length)
            continue;
        *writable = (unit.entry.type & kTypeWriteEnable) != 0;
        return unit.bytes.data() + (physical - unit.physical);
    }
    return nullptr;
}

}   // namespace zxe4w32
