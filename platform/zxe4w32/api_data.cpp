// Environment and data-record calls: hardware breaks (16), flash (22-26),
// emulation ROM (54, 55).
#include <cstddef>
#include <cstring>

#include "platform/zxe4w32/api_common.h"

using namespace zxe4w32;

namespace {
constexpr uint16_t kJtagClocks = 8;
constexpr uint16_t kLegacyJtagClocks = 2;   // the older probe's 12.5 and 25 MHz
constexpr uint16_t kBktgioModes = 5;

// Reading: `size` 0 means the caller's buffer holds the whole record.
bool FitsRead(uint32_t size, size_t record) { return size == 0 || size >= record; }

template <typename Record> int PutRecord(const Record& record, void* buffer, uint32_t size)
{
    if (!FitsRead(size, sizeof record))
        return ZXE_ERR_PARAM;
    std::memcpy(buffer, &record, sizeof record);
    return ZXE_OK;
}

// Copies a record of fixed size out of the caller's buffer.
template <typename Record> bool TakeRecord(const void* buffer, uint32_t size, Record* record)
{
    if (size != sizeof *record)
        return false;
    std::memcpy(record, buffer, sizeof *record);
    return true;
}

int GetData(Emulator& e, uint32_t id, void* buffer, uint32_t size)
{
    switch (id) {
    case ZXE_DATA_HW_BREAK:
        return PutRecord(e.hwBreak.Record(), buffer, size);
    case ZXE_DATA_FLASH_AREAS: {
        FlashAreaTable table;
        e.board.Flash().GetAreas(table);
        return PutRecord(table, buffer, size);
    }
    case ZXE_DATA_FLASH_STATUS: {
        if (!FitsRead(size, sizeof(uint32_t)))
            return ZXE_ERR_PARAM;
        uint32_t status = e.board.Flash().PollStatus();
        std::memcpy(buffer, &status, sizeof status);
        return ZXE_OK;
    }
    case ZXE_DATA_ROM_PROBE: {
        ZxeRomProbeInfo info;
        e.board.Rom().GetProbeInfo(info);
        return PutRecord(info, buffer, size);
    }
    case ZXE_DATA_ROM_ENTRY: {
        if (!FitsRead(size, sizeof(ZxeRomEntry)))
            return ZXE_ERR_PARAM;
        ZxeRomEntry entry;
        std::memcpy(&entry, buffer, sizeof entry);
        int result = e.board.Rom().GetEntry(entry);
        if (result == ZXE_OK)
            std::memcpy(buffer, &entry, sizeof entry);
        return result;
    }
    default:
        return ZXE_ERR_DATA_ID;
    }
}

int SetFlashWrite(Emulator& e, const void* buffer, uint32_t size)
{
    ZxeFlashWrite record{};
    if (size < offsetof(ZxeFlashWrite, data) || size > sizeof record)
        return ZXE_ERR_PARAM;
    std::memcpy(&record, buffer, size);
    return e.board.Flash().Write(record, size);
}

int SetData(Emulator& e, uint32_t id, const void* buffer, uint32_t size)
{
    switch (id) {
    case ZXE_DATA_HW_BREAK: {
        HwBreakRecord record;
        if (!TakeRecord(buffer, size, &record))
            return ZXE_ERR_PARAM;
        int result = e.hwBreak.SetRecord(record);
        e.UpdateHooks();
        return result;
    }
    case ZXE_DATA_FLASH_AREAS: {
        FlashAreaTable table;
        if (!TakeRecord(buffer, size, &table))
            return ZXE_ERR_PARAM;
        return e.board.Flash().SetAreas(table);
    }
    case ZXE_DATA_FLASH_WRITE:
        return SetFlashWrite(e, buffer, size);
    case ZXE_DATA_FLASH_ERASE: {
        ZxeFlashErase record;
        if (!TakeRecord(buffer, size, &record))
            return ZXE_ERR_PARAM;
        return e.board.Flash().Erase(record);
    }
    case ZXE_DATA_FLASH_END: {
        ZxeFlashEnd record;
        if (!TakeRecord(buffer, size, &record))
            return ZXE_ERR_PARAM;
        e.board.Flash().EndOperation();
        return ZXE_OK;
    }
    case ZXE_DATA_ROM_ENTRY: {
        ZxeRomEntry entry;
        if (!TakeRecord(buffer, size, &entry))
            return ZXE_ERR_PARAM;
        return e.board.Rom().SetEntry(entry);
    }
    default:
        return ZXE_ERR_DATA_ID;
    }
}
}   // namespace

extern "C" int ZxeGetEnv(EmulatorHandle handle, EmuInfoRecord* info, EmuEnvRecord* env)
{
    return WithEmulator(handle, [info, env](Emulator& e, Emulator::Lock&) {
        if (info) {
            *info = {};
            info->hardwareId = e.hardwareId;
        }
        if (env)
            *env = e.env;
        return ZXE_OK;
    });
}

// The probe type (byte 19) belongs to the unit and stays as it is.
extern "C" int ZxeSetEnv(EmulatorHandle handle, const EmuEnvRecord* env)
{
    if (!env || env->jtagClock >= kJtagClocks || env->bktgioMode >= kBktgioModes)
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [env](Emulator& e, Emulator::Lock&) {
        if (e.probe == ProbeKind::kLegacy && env->jtagClock >= kLegacyJtagClocks)
            return int{ZXE_ERR_PARAM};
        uint8_t probeType = e.env.probeType;
        e.env = *env;
        e.env.probeType = probeType;
        return int{ZXE_OK};
    });
}

extern "C" int ZxeGetDataEx(EmulatorHandle handle, uint32_t id, void* buffer, uint32_t size)
{
    if (!buffer)
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [&](Emulator& e, Emulator::Lock&) { return GetData(e, id, buffer, size); });
}

extern "C" int ZxeSetDataEx(EmulatorHandle handle, uint32_t id, const void* buffer, uint32_t size)
{
    if (!buffer)
        return ZXE_ERR_PARAM;
    return WithEmulator(handle, [&](Emulator& e, Emulator::Lock&) { return SetData(e, id, buffer, size); });
}
