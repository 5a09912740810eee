// The DWARF 1 reader of .debug and .line sections.
#pragma once

#include <cstdint>

// 0 when the program has no DWARF 1 debug section, else the reader status.
int16_t Dwarf1Reader();
