// The COFF, a.out and ECOFF reader: MIPS COFF files with an a.out optional
// header and ECOFF files with a symbolic header. The sections go into
// target memory; on a full load the symbol table becomes global symbols,
// compile units, functions and blocks, variables, types and line numbers.
#pragma once

#include <cstdint>

// In the order LoadObjectFile calls them, each a LoadError: the file
// header from handle 0; the ECOFF headers (GCC tool chain) or the a.out
// header; the section headers one after the other; the symbol table.
int16_t CoffReadFileHeader();
int16_t EcoffReadHeaders();
int16_t CoffReadAoutHeader();
int16_t CoffLoadSection();
int16_t CoffReadSymbols();
int16_t EcoffReadSymbols();
// The section headers' count, from the file header.
uint16_t CoffSectionCount();
