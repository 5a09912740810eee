// Memory through the emulator: single items with the target's byte order
// applied, and blocks moved unchanged in address order.
#include "target/emulator_calls.h"
#include "target/memory_layer.h"

namespace {

// Reads one item of width bytes (1, 2 or 4), which is both the access width and the byte count. A
// failure is reported but leaves EngineErrorWord alone and yields 0.
uint32_t ReadItem(uint32_t address, int width)
{
    ZxeMemAddress where = {static_cast<uint16_t>(width), 0, address};
    uint32_t count = static_cast<uint32_t>(width);
    // Zeroed so that no stale stack bytes reach TargetBytesToValue.
    uint8_t bytes[4] = {};
    int code = ZxeBinding::ReadMemory(&where, &count, bytes);
    EmuCheckKeepError(code);
    return code == ZXE_OK ? TargetBytesToValue(bytes, width) : 0;
}

// Turns the value into the target's byte order before the write; returns the library code, 0 on
// success.
int WriteItem(uint32_t address, int width, uint32_t value)
{
    ZxeMemAddress where = {static_cast<uint16_t>(width), 0, address};
    uint32_t count = static_cast<uint32_t>(width);
    uint8_t bytes[4];
    ValueToTargetBytes(value, width, bytes);
    int code = ZxeBinding::WriteMemory(&where, &count, bytes);
    EmuCheckKeepError(code);
    return code;
}

}   // namespace

uint8_t EmuReadByte(uint32_t address) { return static_cast<uint8_t>(ReadItem(address, 1)); }

uint16_t EmuReadHalf(uint32_t address) { return static_cast<uint16_t>(ReadItem(address, 2)); }

uint32_t EmuReadWord(uint32_t address) { return ReadItem(address, 4); }

int EmuWriteByte(uint32_t address, uint8_t value) { return WriteItem(address, 1, value); }

int EmuWriteHalf(uint32_t address, uint16_t value) { return WriteItem(address, 2, value); }

int EmuWriteWord(uint32_t address, uint32_t value) { return WriteItem(address, 4, value); }

// Moves count bytes unchanged at BlockAccessWidth (8 as it starts); EmuCheck sets EngineErrorWord
// on failure, and the code is returned.
int EmuReadBlock(void* buffer, uint32_t address, uint16_t count)
{
    ZxeMemAddress where = {BlockAccessWidth, 0, address};
    uint32_t bytes = count;
    return EmuCheck(ZxeBinding::ReadMemory(&where, &bytes, buffer));
}

int EmuWriteBlock(const void* buffer, uint32_t address, uint16_t count)
{
    ZxeMemAddress where = {BlockAccessWidth, 0, address};
    uint32_t bytes = count;
    return EmuCheck(ZxeBinding::WriteMemory(&where, &bytes, buffer));
}
