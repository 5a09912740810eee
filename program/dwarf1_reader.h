// The DWARF 1 reader: the .debug (or .vdebug) and .line (or .vline)
// sections of an ELF program into compile units, functions and blocks as
// scope records, typed global symbols, type descriptors under loader
// TypeIds, and source modules with their line entries.
#pragma once

#include <cstdint>

// The whole pass; 0 at once when the program has no DWARF 1 debug
// section, else the reader status (a LoadError).
int16_t Dwarf1Reader();
