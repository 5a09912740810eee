// The system's double-byte character set, Shift-JIS: the bytes that open a
// two-byte character.
#pragma once

#include <cstdint>

constexpr bool IsShiftJisLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
