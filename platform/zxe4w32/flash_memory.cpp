/*
 * Simulates one bottom-boot flash device behind the debugger's flash write and erase records.
 * Contents are stored as a map of cleared bits, so the zero-filled buffer reads back as erased
 * 0xFF bytes and an erase is just a zero fill. Write and Erase act at once, then arm a busy count;
 * PollStatus reports busy that many times, then done or failed once. SetAreas installs the area
 * table, and only an area matching the fixed wiring accepts programming.
 */
#include "platform/zxe4w32/flash_memory.h"

#include <algorithm>

namespace zxe4w32 {

// How many status polls each operation stays busy before it reports done or
// failed. Fixed counts keep every run of the same calls identical.
namespace {
constexpr unsigned kWritePolls = 1;
constexpr unsigned kSectorErasePolls = 3;
constexpr unsigned kChipErasePolls = 8;

// The device's sectors from its start, bottom boot: eight 4 KB parameter
// sectors, one 32 KB sector, then 64 KB main sectors to the end (4 MB).
struct SectorRun {
    uint32_t size;
    uint32_t count;
};
// 8 x 4 KB + 32 KB + 63 x 64 KB = 4096 KB, the whole 4 MB device.
constexpr SectorRun kDeviceLayout[] = {{0x1000, 8}, {0x8000, 1}, {0x10000, 63}};

bool ValidWidths(const ZxeFlashArea& a)
{
    bool device = a.deviceWidth == 1 || a.deviceWidth == 2;
    bool bus = a.busWidth == 1 || a.busWidth == 2 || a.busWidth == 4;
    return device && bus && a.deviceWidth <= a.busWidth;
}

bool MatchesWiring(const ZxeFlashArea& a)
{
    return a.atype == FlashMemory::kAreaType && a.deviceWidth == FlashMemory::kDeviceWidth &&
        a.busWidth == FlashMemory::kBusWidth;
}
}   // namespace

// KSEG0 and KSEG1 addresses drop their segment bits, so 0xBFC00000 becomes 0x1FC00000; any other
// address is used as it is.
uint64_t FlashPhysical(uint32_t address)
{
    if (address >= 0x80000000u && address < 0xC0000000u)
        return address & 0x1FFFFFFFu;
    return address;
}

FlashMemory::FlashMemory()
    : cleared_(kSize)
{
}

void FlashMemory::Read(uint64_t offset, uint8_t* bytes, unsigned size) const
{
    const uint8_t* cleared = cleared_.data() + offset;
    for (unsigned i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(~cleared[i]);
}

int FlashMemory::SetAreas(const FlashAreaTable& table)
{
    if (table.count > ZXE_FLASH_MAX_AREAS)
        return ZXE_ERR_FLASH_AREA;
    // Every area is checked before any is stored, so a rejected table leaves the previous one in
    // force.
    for (uint32_t i = 0; i < table.count; ++i) {
        const ZxeFlashArea& a = table.area[i];
        uint64_t start = FlashPhysical(a.start);
        if (a.size == 0 || !ValidWidths(a))
            return ZXE_ERR_FLASH_AREA;
        if (start < kBase || start + a.size > kBase + kSize)
            return ZXE_ERR_FLASH_AREA;
        for (uint32_t j = 0; j < i; ++j) {
            uint64_t other = FlashPhysical(table.area[j].start);
            if (start < other + table.area[j].size && other < start + a.size)
                return ZXE_ERR_FLASH_AREA;
        }
    }
    areas_ = table;
    return ZXE_OK;
}

const ZxeFlashArea* FlashMemory::UsableAreaAt(uint64_t physical, uint64_t length) const
{
    for (uint32_t i = 0; i < areas_.count; ++i) {
        const ZxeFlashArea& a = areas_.area[i];
        uint64_t start = FlashPhysical(a.start);
        // SetAreas rejects overlapping areas, so the first area containing the range decides; a
        // range that crosses two areas finds none.
        if (physical >= start && physical + length <= start + a.size)
            return MatchesWiring(a) ? &a : nullptr;
    }
    return nullptr;
}

void FlashMemory::SectorAt(uint64_t offset, uint64_t* from, uint64_t* length)
{
    uint64_t start = 0;
    for (const SectorRun& run : kDeviceLayout) {
        uint64_t span = uint64_t{run.size} * run.count;
        // Example: offset 0x9000 passes the 32 KB of parameter sectors and falls in the 32 KB
        // sector, giving from 0x8000 and length 0x8000; past the end, the length is 0.
        if (offset < start + span) {
            *from = start + (offset - start) / run.size * run.size;
            *length = run.size;
            return;
        }
        start += span;
    }
    *from = start;
    *length = 0;
}

void FlashMemory::Begin(unsigned busyPolls, bool ok)
{
    busyPolls_ = busyPolls;
    failed_ = failed_ || !ok;   // an unreported failure stays until it is polled
}

int FlashMemory::Write(const ZxeFlashWrite& record, uint32_t size)
{
    if (record.count > ZXE_FLASH_WRITE_MAX || size != record.count + 12)
        return ZXE_ERR_PARAM;
    uint64_t physical = FlashPhysical(record.address);
    // An unusable area still returns ZXE_OK; the failure shows only on a later status poll.
    if (!UsableAreaAt(physical, record.count)) {
        Begin(kWritePolls, false);
        return ZXE_OK;
    }
    // Programming only clears bits; a byte that needed a 0 turned into a 1
    // fails verification, as on the device.
    bool ok = true;
    uint8_t* cleared = cleared_.data() + (physical - kBase);
    for (uint32_t i = 0; i < record.count; ++i) {
        // Example: a stored 0xF0 programmed with 0x0F ends with every bit cleared, reads 0x00 and
        // fails verification.
        cleared[i] |= static_cast<uint8_t>(~record.data[i]);
        ok = ok && static_cast<uint8_t>(~cleared[i]) == record.data[i];
    }
    Begin(kWritePolls, ok);
    return ZXE_OK;
}

int FlashMemory::Erase(const ZxeFlashErase& record)
{
    if (record.mode > 1)
        return ZXE_ERR_PARAM;
    uint64_t physical = FlashPhysical(record.address);
    if (!UsableAreaAt(physical, 1)) {
        Begin(record.mode == 1 ? kSectorErasePolls : kChipErasePolls, false);
        return ZXE_OK;
    }
    // Mode 0 clears the whole device; mode 1 clears only the sector holding the address.
    uint64_t from = 0, length = kSize;
    if (record.mode == 1)
        SectorAt(physical - kBase, &from, &length);
    std::fill_n(cleared_.data() + from, length, 0);
    Begin(record.mode == 1 ? kSectorErasePolls : kChipErasePolls, true);
    return ZXE_OK;
}

uint32_t FlashMemory::PollStatus()
{
    if (busyPolls_ > 0) {
        --busyPolls_;
        return ZXE_FLASH_BUSY;
    }
    uint32_t status = failed_ ? ZXE_FLASH_FAILED : ZXE_FLASH_DONE;
    // A failure is reported to one poll only; the poll after it reads done.
    failed_ = false;
    return status;
}

void FlashMemory::EndOperation()
{
    // Drops any pending busy count and failure, so the next poll reads done at once.
    busyPolls_ = 0;
    failed_ = false;
}

}   // namespace zxe4w32
