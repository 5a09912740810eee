// Target memory layer: every access to target memory goes through here.
#pragma once

#include <cstdint>

// The byte at a target address; 0xFF for an unmapped address.
uint8_t ReadTargetByte(uint32_t address);
