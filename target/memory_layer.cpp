// Single-item access to target memory: the map check, the routing to the
// flash buffer or the emulator, the read cache of a running target and the
// write-and-verify forms.
#include "target/memory_layer.h"

#include "engine/interpreter.h"
#include "target/emulator_calls.h"
#include "target/flash_buffer.h"
#include "target/mem_internal.h"
#include "target/run_control.h"

TargetReadCacheRecord TargetReadCache = {{}, 0xFFFFFFFF};
uint16_t TransferCancelFlag = 0;

namespace {

constexpr uint32_t kEmptyCache = 0xFFFFFFFF;

uint32_t AllOnes(int width) { return width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1; }

// 0 with the value; 1 when the emulator found the address unreadable.
int ReadStopped(uint32_t address, int width, uint32_t* value)
{
    const bool flash = FlashStateOf(address) == kFlashDirty;
    switch (width) {
    case 1:
        *value = flash ? FlashReadByte(address) : EmuReadByte(address);
        break;
    case 2:
        *value = flash ? FlashReadHalf(address) : EmuReadHalf(address);
        break;
    default:
        *value = flash ? FlashReadWord(address) : EmuReadWord(address);
        break;
    }
    return !flash && TargetUnreadable;
}

// A running target is read through the 16-byte line cache; a line that
// could not be read for real is handed out but not kept: false then.
bool ReadRunningByte(uint32_t address, uint8_t* byte)
{
    uint32_t base = address & ~uint32_t{15};
    bool real = true;
    if (TargetReadCache.base != base) {
        TargetReadCache.base = kEmptyCache;
        real = TryReadTargetBlock(TargetReadCache.line, base, 16) == 0;
        if (real)
            TargetReadCache.base = base;
    }
    *byte = TargetReadCache.line[address & 15];
    return real;
}

// 0 with the value; 1 outside the map (all ones) or not read for real.
int ReadItem(uint32_t address, int width, uint32_t* value)
{
    if (!CheckMemoryMap(address)) {
        *value = AllOnes(width);
        return 1;
    }
    if (!TargetIsRunning())
        return ReadStopped(address, width, value);
    uint8_t bytes[4];
    bool real = true;
    for (int i = 0; i < width; ++i)
        real &= ReadRunningByte(address + i, &bytes[i]);
    *value = TargetBytesToValue(bytes, width);
    return real ? 0 : 1;
}

uint32_t ReadItem(uint32_t address, int width)
{
    uint32_t value;
    ReadItem(address, width, &value);
    return value;
}

// 0 written, 1 not.
int WriteStopped(uint32_t address, int width, uint32_t value)
{
    if (!CheckMemoryMap(address))
        return 1;
    if (FlashStateOf(address) != 0) {
        FlashOperationStatus = FlashStatus::kDone;
        switch (width) {
        case 1:
            FlashWriteByte(address, static_cast<uint8_t>(value));
            break;
        case 2:
            FlashWriteHalf(address, static_cast<uint16_t>(value));
            break;
        default:
            FlashWriteWord(address, value);
            break;
        }
        return FlashOperationStatus != FlashStatus::kDone;
    }
    switch (width) {
    case 1:
        return EmuWriteByte(address, static_cast<uint8_t>(value)) != ZXE_OK;
    case 2:
        return EmuWriteHalf(address, static_cast<uint16_t>(value)) != ZXE_OK;
    default:
        return EmuWriteWord(address, value) != ZXE_OK;
    }
}

// A running target takes the bytes one by one, each with a pause.
int WriteItem(uint32_t address, int width, uint32_t value)
{
    EmptyTargetReadCache();
    if (!TargetIsRunning() || width == 1) {
        bool paused = PauseForAccess();
        int failed = WriteStopped(address, width, value);
        ResumeAfterAccess(paused);
        return failed;
    }
    uint8_t bytes[4];
    ValueToTargetBytes(value, width, bytes);
    int failed = 0;
    for (int i = 0; i < width; ++i)
        failed |= WriteTargetByte(address + i, bytes[i]);
    return failed;
}

// A flash address holds the value in the buffer's copy until the flush:
// only a write that did not reach the copy fails there.
void WriteVerify(uint32_t address, int width, uint32_t value)
{
    int failed = WriteItem(address, width, value);
    if (failed || (FlashStateOf(address) == 0 && ReadItem(address, width) != value))
        EngineErrorWord = 1;
}

}   // namespace

bool TargetIsRunning() { return (RunState & 1) != 0; }

bool PauseForAccess()
{
    if (!TargetIsRunning())
        return false;
    PauseRunningTarget();
    return RunState == 4;
}

void ResumeAfterAccess(bool paused)
{
    if (paused)
        ResumePausedTarget();
}

void EmptyTargetReadCache() { TargetReadCache.base = kEmptyCache; }

uint8_t ReadTargetByte(uint32_t address) { return static_cast<uint8_t>(ReadItem(address, 1)); }

uint16_t ReadTargetHalf(uint32_t address) { return static_cast<uint16_t>(ReadItem(address, 2)); }

uint32_t ReadTargetWord(uint32_t address) { return ReadItem(address, 4); }

int TryReadTargetItem(uint32_t address, int width, uint32_t* value) { return ReadItem(address, width, value); }

int WriteTargetByte(uint32_t address, uint8_t value) { return WriteItem(address, 1, value); }

int WriteTargetHalf(uint32_t address, uint16_t value) { return WriteItem(address, 2, value); }

int WriteTargetWord(uint32_t address, uint32_t value) { return WriteItem(address, 4, value); }

void WriteByteVerify(uint32_t address, uint8_t value) { WriteVerify(address, 1, value); }

void WriteHalfVerify(uint32_t address, uint16_t value) { WriteVerify(address, 2, value); }

void WriteWordVerify(uint32_t address, uint32_t value) { WriteVerify(address, 4, value); }
