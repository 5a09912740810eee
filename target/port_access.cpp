// Direct port access for PI, PO and the I/O register window: one emulator
// access of the port's width, past the memory map, the flash write-back
// buffer and the read cache, checked with EmuCheck.
#include <algorithm>

#include "target/cpu_settings.h"
#include "target/emulator_calls.h"
#include "target/memory_layer.h"

namespace {

// The bytes in target address order; 0 on success, else the check's code.
int ReadPort(uint32_t address, uint8_t* bytes, uint16_t width)
{
    const ZxeMemAddress where = {width, 0, address};
    uint32_t count = width;
    return EmuCheck(ZxeBinding::ReadMemory(&where, &count, bytes));
}

void WritePort(uint32_t address, const uint8_t* bytes, uint16_t width)
{
    const ZxeMemAddress where = {width, 0, address};
    uint32_t count = width;
    EmuCheck(ZxeBinding::WriteMemory(&where, &count, bytes));
}

uint32_t ReadValue(uint32_t address, uint16_t width)
{
    uint8_t bytes[4] = {};
    return ReadPort(address, bytes, width) == 0 ? TargetBytesToValue(bytes, width) : 0;
}

void WriteValue(uint32_t address, uint32_t value, uint16_t width)
{
    uint8_t bytes[4];
    ValueToTargetBytes(value, width, bytes);
    WritePort(address, bytes, width);
}

// The eight bytes between target address order and a host u64's (the
// host is little-endian).
void ToHostOrder(uint8_t buffer[8])
{
    if (!TargetLittleEndian)
        std::reverse(buffer, buffer + 8);
}

}   // namespace

uint8_t PortReadByte(uint32_t address) { return static_cast<uint8_t>(ReadValue(address, 1)); }

uint16_t PortReadHalf(uint32_t address) { return static_cast<uint16_t>(ReadValue(address, 2)); }

uint32_t PortReadWord(uint32_t address) { return ReadValue(address, 4); }

void PortReadDword(uint32_t address, uint8_t buffer[8])
{
    if (ReadPort(address, buffer, 8) != 0)
        std::fill(buffer, buffer + 8, 0);
    else
        ToHostOrder(buffer);
}

void PortWriteByte(uint32_t address, uint8_t value) { WriteValue(address, value, 1); }

void PortWriteHalf(uint32_t address, uint16_t value) { WriteValue(address, value, 2); }

void PortWriteWord(uint32_t address, uint32_t value) { WriteValue(address, value, 4); }

void PortWriteDword(uint32_t address, uint8_t buffer[8])
{
    ToHostOrder(buffer);
    WritePort(address, buffer, 8);
}
