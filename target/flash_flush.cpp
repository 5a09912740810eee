// The life of the write-back buffer: the copies made at start-up, every
// sector made Invalid again (INIT, ZF C), the copies freed at exit, and the
// flush that programs the Dirty sectors.
#include <algorithm>

#include "engine/strfuncs.h"
#include "target/flash_internal.h"

namespace {

// Removes area n by moving each later area, sector table and device record down one place and
// clearing the last slot. Only n's buffer is freed, and the moved records keep their own buffers.
void DropArea(uint32_t n)
{
    FreeMem(FlashDeviceTable[n].buffer);
    for (uint32_t i = n; i + 1 < FlashAreas.count; ++i) {
        FlashAreas.area[i] = FlashAreas.area[i + 1];
        FlashSectorTables[i] = FlashSectorTables[i + 1];
        FlashDeviceTable[i] = FlashDeviceTable[i + 1];
    }
    --FlashAreas.count;
    FlashAreas.area[FlashAreas.count] = {};
    FlashSectorTables[FlashAreas.count] = {};
    FlashDeviceTable[FlashAreas.count] = {};
}

// Erases the sector and writes it from the copy; it is Valid afterwards.
FlashStatus ProgramSector(int area, const FlashSector& sector)
{
    // Computed as start + (size - 1) so that a sector ending at the top of the address space gives
    // 0xFFFFFFFF instead of wrapping to 0.
    const uint32_t last = sector.start + (sector.size - 1);
    ShowFlashMessage(FlashMessage::kSectorErase, sector.start, last);
    // On failure the operation's own status is returned, and the sector stays Dirty.
    if (FlashSectorErase(sector.start) != FlashStatus::kDone)
        return FlashOperationStatus;
    ShowFlashMessage(FlashMessage::kComplete, sector.start, last, kDoneSectorErase);
    const FlashDeviceRecord& d = FlashDeviceTable[area];
    // The copy begins at the area start, so a sector at 0x10000 in an area from 0x0 is written
    // from buffer offset 0x10000.
    if (FlashWrite(sector.start, d.buffer + (sector.start - d.start), sector.size) != FlashStatus::kDone)
        return FlashOperationStatus;
    ShowFlashMessage(FlashMessage::kComplete, sector.start, last, kDoneSectorWrite);
    FlashDeviceTable[area].state[sector.number] = FlashSectorState::kValid;
    return FlashStatus::kDone;
}

}   // namespace

void CreateFlashBuffers()
{
    for (uint32_t n = 0; n < FlashAreas.count;) {
        const ZxeFlashArea& a = FlashAreas.area[n];
        FlashDeviceRecord& d = FlashDeviceTable[n];
        // A buffer of the same size is kept for reuse, while one of another size is freed and
        // allocated anew.
        if (d.buffer && d.size != a.size) {
            FreeMem(d.buffer);
            d.buffer = nullptr;
        }
        d.start = a.start;
        d.size = a.size;
        d.deviceWidth = static_cast<uint8_t>(a.deviceWidth);
        d.busWidth = static_cast<uint8_t>(a.busWidth);
        if (!d.buffer)
            d.buffer = static_cast<uint8_t*>(AllocMem(a.size));
        // When allocation fails the area is dropped, and n stays put because the next area has
        // moved into slot n.
        if (!d.buffer) {
            DropArea(n);
            continue;
        }
        std::fill_n(d.state, kFlashMaxSectors, FlashSectorState::kInvalid);
        ++n;
    }
    // Entries past the areas stay empty, also after an earlier reading that had more.
    for (uint32_t n = FlashAreas.count; n < static_cast<uint32_t>(kFlashMaxAreas); ++n) {
        FreeMem(FlashDeviceTable[n].buffer);
        FlashDeviceTable[n] = {};
    }
    // Marks the buffers as made, which FlushFlashBuffer checks before it programs anything.
    FlashBuffersExist = true;
}

void InvalidateFlashBuffers()
{
    for (FlashDeviceRecord& d : FlashDeviceTable)
        std::fill_n(d.state, kFlashMaxSectors, FlashSectorState::kInvalid);
}

void FreeFlashBuffers()
{
    for (FlashDeviceRecord& d : FlashDeviceTable) {
        FreeMem(d.buffer);
        d = {};
    }
    FlashAreas = {};
    for (FlashSectorTableRecord& table : FlashSectorTables)
        table = {};
    FlashBuffersExist = false;
}

FlashStatus FlushFlashBuffer(int flags)
{
    if (!FlashBuffersExist)
        return FlashStatus::kDone;
    FlashStatus status = FlashStatus::kDone;
    for (int area = 0; area < kFlashMaxAreas && status == FlashStatus::kDone; ++area) {
        // Slots of size 0 hold no area and have no sectors.
        const uint32_t sectors = FlashDeviceTable[area].size ? FlashSectorCount(area) : 0;
        for (uint32_t n = 0; n < sectors && status == FlashStatus::kDone; ++n) {
            FlashSector sector;
            if (FlashDeviceTable[area].state[n] == FlashSectorState::kDirty && FlashSectorByNumber(area, n, &sector))
                status = ProgramSector(area, sector);
        }
    }
    // The loops stop at the first failure, which is reported once here. The buffers are made
    // Invalid only after a full success with kFlushInvalidate.
    if (status != FlashStatus::kDone)
        ReportFlashFailure(status);
    else if (flags & kFlushInvalidate)
        InvalidateFlashBuffers();
    return status;
}

int AnyDirtyFlashSector()
{
    // Gives 1 as soon as any area in use has a Dirty sector, and otherwise 0.
    for (const FlashDeviceRecord& d : FlashDeviceTable)
        if (d.size != 0 &&
            std::find(d.state, d.state + kFlashMaxSectors, FlashSectorState::kDirty) != d.state + kFlashMaxSectors)
            return 1;
    return 0;
}
