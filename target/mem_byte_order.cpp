// The target's byte order: conversions between host numbers and the bytes
// the target keeps in address order.
#include "target/memory_layer.h"

uint32_t TargetLittleEndian = 0;

uint32_t TargetBytesToValue(const uint8_t* bytes, int width)
{
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        int shift = TargetLittleEndian ? 8 * i : 8 * (width - 1 - i);
        value |= static_cast<uint32_t>(bytes[i]) << shift;
    }
    return value;
}

void ValueToTargetBytes(uint32_t value, int width, uint8_t* bytes)
{
    for (int i = 0; i < width; ++i) {
        int shift = TargetLittleEndian ? 8 * i : 8 * (width - 1 - i);
        bytes[i] = static_cast<uint8_t>(value >> shift);
    }
}
