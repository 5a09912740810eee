#include "platform/zxe4w32/flash_memory.h"

#include <algorithm>

namespace zxe4w32 {

// How many status polls each operation stays busy before it reports done or
// failed. Fixed counts keep every run of the same calls identical.
namespace {
constexpr unsigned kWritePolls = 1;
constexpr unsigned kSectorErasePolls = 3;
constexpr unsigned kChipErasePolls = 8;
constexpr uint8_t kErased = 0xFF;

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
  uint64_t from = areaStart, length = area->size;
  if (record.mode == 1) {
    uint64_t sector = uint64_t{kDeviceSector} * (area->busWidth / area->deviceWidth);
    from = areaStart + (physical - areaStart) / sector * sector;
    length = std::min<uint64_t>(sector, areaStart + area->size - from);
  }
  std::fill_n(bytes_.begin() + (from - kBase), length, kErased);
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
