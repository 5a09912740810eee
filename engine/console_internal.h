// Shared between the console's own files.
#pragma once

#include <cstdint>

// Writes one command-area byte to the open copy file, if any.
void CopyFilePutByte(uint8_t c);
