#include "platform/zxe4w32/flash_memory.h"

#include <algorithm>
#include <iterator>

namespace zxe4w32 {

// How many status polls each operation stays busy before it reports done or
// failed. Fixed counts keep every run of the same calls identical.
namespace {
constexpr unsigned kWritePolls = 1;
constexpr unsigned kSectorErasePolls = 3;
constexpr unsigned kChipErasePolls = 8;
constexpr uint8_t kErased = 0xFF;

// Sector layouts of the board's devices, by the area's device type (atype):
// bottom-boot parts, counted from the area start. Each size is that of one
// device; devices side by side on the bus (bus width / device width) make
// each sector of the area that many times larger. A count of 0 repeats the
// size to the end of the area.
struct SectorRun {
  uint32_t size;
  uint32_t count;
};
constexpr SectorRun kBootBlockLayout[] = {{0x4000, 1}, {0x2000, 2}, {0x8000, 1}, {0x10000, 0}};  // atype 0
constexpr SectorRun kParameterBlockLayout[] = {{0x2000, 8}, {0x10000, 0}};  // atype 1, 0x1001
constexpr SectorRun kUniformLayout[] = {{0x10000, 0}};                      // other atypes

bool ValidWidths(const ZxeFlashArea& a) {
  bool device = a.deviceWidth == 1 || a.deviceWidth == 2;
  bool bus = a.busWidth == 1 || a.busWidth == 2 || a.busWidth == 4;
  return device && bus && a.deviceWidth <= a.busWidth;
}
}  // namespace

uint64_t FlashPhysical(uint32_t address) {
  if (address >= 0x80000000u && address < 0xC0000000u) return address & 0x1FFFFFFFu;
  return address;
}

FlashMemory::FlashMemory() : bytes_(kSize, kErased) {}

int FlashMemory::SetAreas(const FlashAreaTable& table) {
  if (table.count > ZXE_FLASH_MAX_AREAS) return ZXE_ERR_FLASH_AREA;
  for (uint32_t i = 0; i < table.count; ++i) {
    const ZxeFlashArea& a = table.area[i];
    uint64_t start = FlashPhysical(a.start);
    if (a.size == 0 || !ValidWidths(a)) return ZXE_ERR_FLASH_AREA;
    if (start < kBase || start + a.size > kBase + kSize) return ZXE_ERR_FLASH_AREA;
    for (uint32_t j = 0; j < i; ++j) {
      uint64_t other = FlashPhysical(table.area[j].start);
      if (start < other + table.area[j].size && other < start + a.size) return ZXE_ERR_FLASH_AREA;
    }
  }
  areas_ = table;
  return ZXE_OK;
}

const ZxeFlashArea* FlashMemory::AreaAt(uint64_t physical, uint64_t length) const {
  for (uint32_t i = 0; i < areas_.count; ++i) {
    const ZxeFlashArea& a = areas_.area[i];
    uint64_t start = FlashPhysical(a.start);
    if (physical >= start && physical + length <= start + a.size) return &a;
  }
  return nullptr;
}

void FlashMemory::SectorAt(const ZxeFlashArea& area, uint64_t offset, uint64_t* from, uint64_t* length) {
  const SectorRun* runs = kUniformLayout;
  size_t count = std::size(kUniformLayout);
  if (area.atype == 0) {
    runs = kBootBlockLayout;
    count = std::size(kBootBlockLayout);
  } else if (area.atype == 1 || area.atype == 0x1001) {
    runs = kParameterBlockLayout;
    count = std::size(kParameterBlockLayout);
  }
  uint64_t side = area.busWidth / area.deviceWidth;
  uint64_t start = 0;
  for (size_t i = 0; i < count; ++i) {
    uint64_t size = runs[i].size * side;
    uint64_t span = runs[i].count ? size * runs[i].count : area.size - std::min<uint64_t>(start, area.size);
    if (offset < start + span || i + 1 == count) {
      *from = start + (offset - start) / size * size;
      *length = std::min<uint64_t>(size, area.size - *from);
      return;
    }
    start += span;
  }
}

void FlashMemory::Begin(unsigned busyPolls, bool ok) {
  busyPolls_ = busyPolls;
  failed_ = failed_ || !ok;  // an unreported failure stays until it is polled
}

int FlashMemory::Write(const ZxeFlashWrite& record, uint32_t size) {
  if (record.count > ZXE_FLASH_WRITE_MAX || size != record.count + 12) return ZXE_ERR_PARAM;
  uint64_t physical = FlashPhysical(record.address);
  if (!AreaAt(physical, record.count)) {
    Begin(kWritePolls, false);
    return ZXE_OK;
  }
  // Programming only clears bits; a byte that needed a 0 turned into a 1
  // fails verification, as on the device.
  bool ok = true;
  uint8_t* cell = bytes_.data() + (physical - kBase);
  for (uint32_t i = 0; i < record.count; ++i) {
    cell[i] &= record.data[i];
    ok = ok && cell[i] == record.data[i];
  }
  Begin(kWritePolls, ok);
  return ZXE_OK;
}

int FlashMemory::Erase(const ZxeFlashErase& record) {
  if (record.mode > 1) return ZXE_ERR_PARAM;
  uint64_t physical = FlashPhysical(record.address);
  const ZxeFlashArea* area = AreaAt(physical, 1);
  if (!area) {
    Begin(kSectorErasePolls, false);
    return ZXE_OK;
  }
  uint64_t areaStart = FlashPhysical(area->start);
  uint64_t from = 0, length = area->size;
  if (record.mode == 1) SectorAt(*area, physical - areaStart, &from, &length);
  std::fill_n(bytes_.begin() + (areaStart + from - kBase), length, kErased);
  Begin(record.mode == 1 ? kSectorErasePolls : kChipErasePolls, true);
  return ZXE_OK;
}

uint32_t FlashMemory::PollStatus() {
  if (busyPolls_ > 0) {
    --busyPolls_;
    return ZXE_FLASH_BUSY;
  }
  uint32_t status = failed_ ? ZXE_FLASH_FAILED : ZXE_FLASH_DONE;
  failed_ = false;
  return status;
}

void FlashMemory::EndOperation() {
  busyPolls_ = 0;
  failed_ = false;
}

}  // namespace zxe4w32
