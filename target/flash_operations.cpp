// The emulator's flash operations: the area table given once, sector and
// chip erase, block writes in records of 1024 bytes, each followed by
// polling the device's status until it answers, the user aborts or the
// device is given up on; and the cache flush before a sector is read.
#include <algorithm>
#include <cstring>

#include "engine/keyinput.h"
#include "engine/strfuncs.h"
#include "target/emulator_calls.h"
#include "target/flash_areas.h"
#include "target/flash_internal.h"

FlashStatus FlashOperationStatus = FlashStatus::kDone;

namespace {

// How long a device may stay busy before it is given up on.
constexpr uint32_t kWriteTimeoutMs = 10000;
constexpr uint32_t kSectorEraseTimeoutMs = 60000;
constexpr uint32_t kChipEraseTimeoutMs = 600000;
constexpr uint32_t kSectorEraseMode = 1, kChipEraseMode = 0;
constexpr uint32_t kCachedStart = 0x80000000, kCachedEnd = 0x9FFFFFFF;
constexpr ZxeCacheRange kFlushedCache = {0x80000000, 0x8000};

FlashStatus SetStatus(FlashStatus status)
{
    FlashOperationStatus = status;
    return status;
}

bool UserAborts()
{
    int key = PollKey();
    return key == kKeyEsc || key == ' ';
}

// After a failure or an abort the emulator is told that the operation ended.
FlashStatus EndOperation(FlashStatus status, uint32_t address)
{
    ZxeFlashEnd record = {0, address};
    if (EmuCheck(ZxeBinding::SetDataEx(ZXE_DATA_FLASH_END, &record, sizeof record)) != 0)
        status = FlashStatus::kEmulatorFailure;
    return SetStatus(status);
}

FlashStatus AwaitDevice(uint32_t address, uint32_t timeoutMs)
{
    const uint32_t started = GetTickCountMs();
    for (;;) {
        uint32_t status = ZXE_FLASH_BUSY;
        if (EmuCheck(ZxeBinding::GetDataEx(ZXE_DATA_FLASH_STATUS, &status, sizeof status)) != 0)
            return SetStatus(FlashStatus::kEmulatorFailure);
        if (status == ZXE_FLASH_DONE)
            return SetStatus(FlashStatus::kDone);
        if (status == ZXE_FLASH_FAILED)
            return EndOperation(FlashStatus::kDeviceFailure, address);
        if (status != ZXE_FLASH_BUSY)
            return SetStatus(FlashStatus::kEmulatorFailure);
        if (UserAborts())
            return EndOperation(FlashStatus::kAborted, address);
        if (GetTickCountMs() - started > timeoutMs)
            return EndOperation(FlashStatus::kEmulatorFailure, address);
    }
}

FlashStatus Erase(uint32_t mode, uint32_t address, uint32_t timeoutMs)
{
    SetStatus(FlashStatus::kRunning);
    ZxeFlashErase record = {mode, 0, address};
    if (EmuCheck(ZxeBinding::SetDataEx(ZXE_DATA_FLASH_ERASE, &record, sizeof record)) != 0)
        return SetStatus(FlashStatus::kEmulatorFailure);
    return AwaitDevice(address, timeoutMs);
}

// The progress steps of a write: a message at each multiple of step + 1.
uint32_t ProgressStep(uint32_t length)
{
    for (uint32_t step : {0x7FFFu, 0x3FFFu, 0x1FFFu})
        if (length >= step)
            return step;
    return 0xFFF;
}

}   // namespace

int UploadFlashAreas()
{
    int result = 0;
    if (FlashAreas.count != 0 &&
        EmuCheck(ZxeBinding::SetDataEx(ZXE_DATA_FLASH_AREAS, &FlashAreas, sizeof FlashAreas)) != 0) {
        FlashAreas = {};
        result = static_cast<int>(FlashStatus::kEmulatorFailure);
    }
    FreezeFlashAreas();
    return result;
}

FlashStatus FlashSectorErase(uint32_t address) { return Erase(kSectorEraseMode, address, kSectorEraseTimeoutMs); }

FlashStatus FlashChipErase(uint32_t address) { return Erase(kChipEraseMode, address, kChipEraseTimeoutMs); }

FlashStatus FlashWrite(uint32_t address, const uint8_t* data, uint32_t length)
{
    const uint32_t step = ProgressStep(length);
    ZxeFlashWrite record = {};
    for (uint32_t done = 0; done < length;) {
        const uint32_t at = address + done;
        const uint32_t count = std::min<uint32_t>(ZXE_FLASH_WRITE_MAX, length - done);
        record.count = count;
        record.address = at;
        std::memcpy(record.data, data + done, count);
        SetStatus(FlashStatus::kDone);
        if ((at & step) == 0)
            ShowFlashMessage(FlashMessage::kSectorWrite, at, address + std::min(done + step, length - 1));
        if (EmuCheck(ZxeBinding::SetDataEx(ZXE_DATA_FLASH_WRITE, &record, count + 12)) != 0)
            return SetStatus(FlashStatus::kEmulatorFailure);
        if (AwaitDevice(at, kWriteTimeoutMs) != FlashStatus::kDone)
            return FlashOperationStatus;
        done += count;
    }
    return SetStatus(FlashStatus::kDone);
}

FlashStatus FlushCacheForFlash(uint32_t address)
{
    if (address < kCachedStart || address > kCachedEnd)
        return FlashStatus::kDone;
    if (EmuCheck(ZxeBinding::SetData2(&kFlushedCache, sizeof kFlushedCache)) != 0)
        return SetStatus(FlashStatus::kCacheFlushFailure);
    return FlashStatus::kDone;
}
