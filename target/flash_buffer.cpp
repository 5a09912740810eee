// The host copy of the flash areas: where an address lies (area, sector),
// reads and writes of the copy in pieces of one sector, and the reading of a
// sector into the copy when it is first touched.
#include <algorithm>
#include <cstring>

#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "target/emulator_calls.h"
#include "target/flash_internal.h"
#include "target/memory_layer.h"

// Keeps a host copy of each flash area and maps target addresses to areas and sectors through the
// size:count pairs of FlashSectorTables, scaled by the number of devices side by side. Block reads
// and writes go through ForEachCopyPiece, which splits a block at sector boundaries and first
// loads any Invalid sector from the target. A load reads the sector in 4 KB pieces with
// EmuReadBlock, polling the keyboard and the progress display between pieces so the user can abort
// it. A write that changes bytes marks its sector Dirty, and single items are converted between
// host values and target byte order around the block calls.
FlashDeviceRecord FlashDeviceTable[kFlashMaxAreas] = {};
bool FlashBuffersExist = false;

namespace {

// Each piece of a sector load is one emulator block read followed by a key poll and a progress
// update, so a 64 KB sector takes 16 pieces.
constexpr uint32_t kSectorReadPiece = 4096;

bool InArea(const FlashDeviceRecord& d, uint32_t address)
{
    // Subtracting the start before comparing with the size keeps an area that ends at the top of
    // the 4 GB space from wrapping start + size; size 0 marks an unused entry.
    return d.size != 0 && address >= d.start && address - d.start < d.size;
}

// Walks the sector runs of an area: visit(first number, offset from the
// area start, sector size, count) for each pair until it returns true.
template <class Visit> bool WalkSectorRuns(int area, Visit visit)
{
    // The pairs give one device's sector size; with side devices in parallel a sector spans size *
    // side bytes, e.g. two 8-bit devices on a 16-bit bus turn a 64 KB device sector into 128 KB.
    const uint32_t side = FlashSideBySide(area);
    uint64_t offset = 0;
    uint32_t number = 0;
    for (const FlashSectorPair* p = FlashSectorTables[area].pairs; p->size != 0; ++p) {
        const uint64_t size = uint64_t{p->size} * side;
        if (visit(number, offset, size, p->count))
            return true;
        number += p->count;
        offset += size * p->count;
    }
    return false;
}

// Sector `index` of a run; false when it starts past the area's end. A
// sector that runs past the end is cut there.
bool SectorOfRun(int area, uint32_t first, uint64_t offset, uint64_t size, uint64_t index, FlashSector* sector)
{
    const FlashDeviceRecord& d = FlashDeviceTable[area];
    // Computed in 64 bits so index * size cannot wrap; a cut sector keeps what is left, e.g. area
    // size 0x30000, sector size 0x20000, index 1: from 0x20000, size min(0x20000, 0x10000) =
    // 0x10000.
    const uint64_t from = offset + index * size;
    if (from >= d.size)
        return false;
    *sector = {static_cast<uint32_t>(first + index), static_cast<uint32_t>(d.start + from),
               static_cast<uint32_t>(std::min<uint64_t>(size, d.size - from))};
    return true;
}

FlashSectorState& StateOf(int area, const FlashSector& sector) { return FlashDeviceTable[area].state[sector.number]; }

uint8_t* CopyAt(int area, uint32_t address)
{
    const FlashDeviceRecord& d = FlashDeviceTable[area];
    return d.buffer + (address - d.start);
}

// Runs move(area, address, offset, length) over the sector pieces of a
// block, each sector read into the copy first when it is not yet. A piece
// that cannot be had ends the walk: its failure is reported.
template <class Move> void ForEachCopyPiece(uint32_t address, uint32_t count, Move move)
{
    for (uint32_t done = 0; done < count;) {
        // Reset on each piece so that a status left by an earlier operation does not outlive a
        // piece that succeeds.
        FlashOperationStatus = FlashStatus::kDone;
        const uint32_t at = address + done;
        const int area = FindFlashArea(at);
        FlashSector sector;
        if (area < 0 || !FindFlashSector(area, at, &sector)) {
            ReportFlashFailure(FlashStatus::kAddressError);
            return;
        }
        // The piece ends at the block's end or the sector's end, whichever comes first; the sector
        // end is taken in 64 bits because it can be exactly 2^32.
        const uint32_t length =
            static_cast<uint32_t>(std::min<uint64_t>(count - done, uint64_t{sector.start} + sector.size - at));
        if (StateOf(area, sector) == FlashSectorState::kInvalid) {
            FlashStatus status = LoadFlashSector(area, sector);
            if (status != FlashStatus::kDone) {
                ReportFlashFailure(status);
                return;
            }
        }
        // `done` is the piece's offset into the caller's buffer, matching `at` in the target.
        move(area, sector, at, done, length);
        done += length;
    }
}

// Reads one piece of a sector; the status after it (Esc or space abort).
FlashStatus ReadSectorPiece(int area, uint32_t address, uint32_t length)
{
    if (EmuReadBlock(CopyAt(area, address), address, static_cast<uint16_t>(length)) != 0)
        return FlashStatus::kEmulatorFailure;
    int key = PollKey();
    return key == kKeyEsc || key == ' ' ? FlashStatus::kAborted : FlashStatus::kDone;
}

}   // namespace

int FindFlashArea(uint32_t address)
{
    for (int i = 0; i < kFlashMaxAreas; ++i)
        if (InArea(FlashDeviceTable[i], address))
            return i;
    return -1;
}

uint32_t FlashSideBySide(int area)
{
    const FlashDeviceRecord& d = FlashDeviceTable[area];
    return d.deviceWidth ? d.busWidth / d.deviceWidth : 1;
}

bool FindFlashSector(int area, uint32_t address, FlashSector* sector)
{
    const uint64_t at = address - FlashDeviceTable[area].start;
    bool found = false;
    WalkSectorRuns(area, [&](uint32_t first, uint64_t offset, uint64_t size, uint32_t count) {
        // Runs that end at or before the offset are passed over; the first run reaching past it
        // gives the index as (offset within the run) / sector size, and found stays false when
        // that sector starts past the area's end.
        if (at >= offset + size * count)
            return false;
        found = SectorOfRun(area, first, offset, size, (at - offset) / size, sector);
        return true;
    });
    return found;
}

bool FlashSectorByNumber(int area, uint32_t number, FlashSector* sector)
{
    bool found = false;
    WalkSectorRuns(area, [&](uint32_t first, uint64_t offset, uint64_t size, uint32_t count) {
        if (number >= first + count)
            return false;
        found = SectorOfRun(area, first, offset, size, number - first, sector);
        return true;
    });
    return found;
}

uint32_t FlashSectorCount(int area)
{
    const uint64_t areaSize = FlashDeviceTable[area].size;
    uint32_t total = 0;
    WalkSectorRuns(area, [&](uint32_t first, uint64_t offset, uint64_t size, uint32_t count) {
        if (offset >= areaSize)
            return true;
        // Only sectors that start inside the area count, e.g. an area of 0x30000 and a run of
        // eight 64 KB sectors at offset 0 gives min(8, 3) = 3; a run starting at or past the area
        // end stops the walk.
        total = first + static_cast<uint32_t>(std::min<uint64_t>(count, (areaSize - offset + size - 1) / size));
        return false;
    });
    return total;
}

uint8_t FlashStateOf(uint32_t address)
{
    const int area = FindFlashArea(address);
    if (area < 0)
        return 0;
    FlashSector sector;
    if (!FindFlashSector(area, address, &sector))
        return kFlashInArea;
    // 0x80 for Invalid, 0x81 for Valid, 0x82 (kFlashDirty) for Dirty; an address inside an area
    // but beyond its sector list reads as 0x80.
    return static_cast<uint8_t>(kFlashInArea + static_cast<uint8_t>(StateOf(area, sector)));
}

uint32_t FlashPieceLength(uint32_t address, uint32_t count)
{
    const int area = FindFlashArea(address);
    uint64_t limit = count;
    if (area >= 0) {
        const FlashDeviceRecord& d = FlashDeviceTable[area];
        FlashSector sector;
        limit = FindFlashSector(area, address, &sector) ? uint64_t{sector.start} + sector.size - address
                                                        : uint64_t{d.start} + d.size - address;
    } else {
        // Outside every area the piece stops at the nearest area start above the address, so no
        // piece runs from plain memory into flash.
        for (const FlashDeviceRecord& d : FlashDeviceTable)
            if (d.size != 0 && d.start > address)
                limit = std::min<uint64_t>(limit, d.start - address);
    }
    return static_cast<uint32_t>(std::min<uint64_t>(limit, count));
}

FlashStatus LoadFlashSector(int area, const FlashSector& sector)
{
    // The failed flush has already set FlashOperationStatus, which is passed on.
    if (FlushCacheForFlash(sector.start) != FlashStatus::kDone)
        return FlashOperationStatus;
    // Written as start + (size - 1) so a sector ending at 0xFFFFFFFF does not wrap.
    const uint32_t last = sector.start + (sector.size - 1);
    StartFlashReadProgress(sector.size);
    ShowFlashMessage(FlashMessage::kSectorRead, sector.start, last);
    FlashStatus status = FlashStatus::kDone;
    // The loop stops at the first piece that fails or is aborted; FlashReadProgress returning true
    // counts as an abort too.
    for (uint32_t done = 0; done < sector.size && status == FlashStatus::kDone; done += kSectorReadPiece) {
        const uint32_t length = std::min(kSectorReadPiece, sector.size - done);
        status = ReadSectorPiece(area, sector.start + done, length);
        if (status == FlashStatus::kDone && FlashReadProgress(done + length))
            status = FlashStatus::kAborted;
    }
    FlashOperationStatus = status;
    // Only a fully read sector becomes Valid; a failed or aborted one stays Invalid and is read
    // again when next touched.
    if (status == FlashStatus::kDone) {
        StateOf(area, sector) = FlashSectorState::kValid;
        ShowFlashMessage(FlashMessage::kComplete, sector.start, last, kDoneSectorRead);
    }
    EndFlashReadProgress();
    return status;
}

void FlashReadBlock(void* buffer, uint32_t address, uint32_t count)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    ForEachCopyPiece(address, count,
                     [bytes](int area, const FlashSector&, uint32_t at, uint32_t offset, uint32_t length) {
                         std::memcpy(bytes + offset, CopyAt(area, at), length);
                     });
}

void FlashWriteBlock(const void* buffer, uint32_t address, uint32_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    ForEachCopyPiece(address, count,
                     [bytes](int area, const FlashSector& sector, uint32_t at, uint32_t offset, uint32_t length) {
                         uint8_t* copy = CopyAt(area, at);
                         // Writing the bytes already held leaves the state alone, so a Valid
                         // sector is not programmed again at the next flush.
                         if (std::memcmp(copy, bytes + offset, length) == 0)
                             return;
                         std::memcpy(copy, bytes + offset, length);
                         StateOf(area, sector) = FlashSectorState::kDirty;
                     });
}

namespace {

uint32_t ReadItem(uint32_t address, int width)
{
    // When the piece cannot be read these bytes stay as they are, so the item reads as all ones,
    // e.g. 0xFFFF for a halfword.
    uint8_t bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    FlashReadBlock(bytes, address, static_cast<uint32_t>(width));
    return TargetBytesToValue(bytes, width);
}

void WriteItem(uint32_t address, int width, uint32_t value)
{
    uint8_t bytes[4];
    ValueToTargetBytes(value, width, bytes);
    FlashWriteBlock(bytes, address, static_cast<uint32_t>(width));
}

}   // namespace

uint8_t FlashReadByte(uint32_t address) { return static_cast<uint8_t>(ReadItem(address, 1)); }

uint16_t FlashReadHalf(uint32_t address) { return static_cast<uint16_t>(ReadItem(address, 2)); }

uint32_t FlashReadWord(uint32_t address) { return ReadItem(address, 4); }

void FlashWriteByte(uint32_t address, uint8_t value) { WriteItem(address, 1, value); }

void FlashWriteHalf(uint32_t address, uint16_t value) { WriteItem(address, 2, value); }

void FlashWriteWord(uint32_t address, uint32_t value) { WriteItem(address, 4, value); }
