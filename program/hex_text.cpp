// Upper-case hexadecimal text for the disassembly, dump and stack lines.
#include "program/disasm.h"

char HexDigit(uint32_t nibble) { return static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10); }

char HexCharOfNibble(uint32_t value) { return HexDigit(value & 0xF); }

char* HexText(uint32_t value, char* end)
{
    int shift = 28;
    while (shift > 0 && (value >> shift) == 0)
        shift -= 4;
    for (; shift >= 0; shift -= 4)
        *end++ = HexCharOfNibble(value >> shift);
    *end = '\0';
    return end;
}
