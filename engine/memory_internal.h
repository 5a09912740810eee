// What the memory commands, the dump line and the memory window share.
#pragma once

#include <cstdint>

#include "engine/enter_commands.h"
#include "engine/memory_display.h"

// Bytes of one item of the size letter: B, A 1; W 2; D, S 4; L 8; T 10.
uint32_t DumpItemBytes(uint16_t size);
// B 0, W 1, D 2: the offset of the size in DumpItemFormats.
int DumpSizeIndex(uint16_t size);
// B, W and D: the sizes with a radix.
bool IsIntegerSize(uint16_t size);
// Characters of one item's value: hexadecimal 2, 4, 8; decimal 4, 6, 11;
// octal 3, 6, 11; S 13; L and T 23; A 1.
uint32_t DumpDigitWidth(uint16_t size, uint8_t radix);
// Items per line when no count is given.
uint32_t DefaultDumpCount(uint16_t size, uint8_t radix);
// The character column's bytes: 0x20-0x7E and 0xA0-0xDF as they are.
bool IsDumpPrintable(uint8_t c);
// start,end of a block command at the cursor: false, with the message shown,
// while the target runs (125), for a bad or reversed range (0) and for an
// end outside the memory map (108).
bool ParseBlockRange(uint32_t* start, uint32_t* end);
// M and C: start,end,destination; a destination range outside the memory
// map is refused as the source is (108).
bool ParseBlockWithDestination(uint32_t* start, uint32_t* end, uint32_t* destination);
// Message 108 on a line of its own, for memory a block command cannot reach.
void ShowBlockMapError();
// F and S: the size letter after the command letter (Q is B; L and S are
// refused), start,end and the data list; the count of values, 0 when refused.
int ParseBlockWithPattern(uint32_t* start, uint32_t* end, uint64_t values[kDataListMax]);
// The refusal of the block commands while the target runs (message 125).
bool RefuseCommandWhileRunning();
