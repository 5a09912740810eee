// Target memory layer: every access to target memory goes through here. It
// checks the memory map, applies the target's byte order, routes flash
// addresses to the flash write-back buffer and everything else to the
// emulator, caches reads while the target runs and pauses a running target
// around accesses that need it. Values are always host numbers.
#pragma once

#include <cstdint>

// ---- Memory map ----
// Accessible address ranges, inclusive at both ends, in the order given.
// MemoryMapWords counts the words in use (two per range); 0 means every
// address is mapped. A {0, 0} pair follows the last range while there is
// room, for readers that walk to it.
struct MapRange {
    uint32_t start, end;
};
constexpr int kMemoryMapRanges = 20;
extern MapRange MemoryMap[kMemoryMapRanges];
extern uint32_t MemoryMapWords;
extern uint16_t MemoryMapError;   // 3 after an access outside the map

void ResetMemoryMap();                                 // the single range 0..0xFFFFFFFF
int AddMemoryMapRange(uint32_t start, uint32_t end);   // 0, or 1 when the map is full
// 2 * range index + 1 when mapped (1 also for an empty map); 0 otherwise,
// with MemoryMapError = 3.
int CheckMemoryMap(uint32_t address);
// True when every byte of the count bytes from address lies in the map
// (across adjacent ranges too); otherwise false with *unmapped the first
// byte outside it. MemoryMapError is left as it was.
bool BlockInMemoryMap(uint32_t address, uint32_t count, uint32_t* unmapped);
// The check of an address a command names: outside the map the error is
// cleared and message 108 shows on a new line.
bool InMapOrShowError(uint32_t address);

// ---- Byte order ----
extern uint32_t TargetLittleEndian;   // 1 little-endian, 0 big-endian
// width (1, 2 or 4) bytes in target address order to a host number, and back.
uint32_t TargetBytesToValue(const uint8_t* bytes, int width);
void ValueToTargetBytes(uint32_t value, int width, uint8_t* bytes);

// ---- Read cache while the target runs ----
struct TargetReadCacheRecord {
    uint8_t line[16];
    uint32_t base;   // multiple of 16; 0xFFFFFFFF = empty
};
extern TargetReadCacheRecord TargetReadCache;
void EmptyTargetReadCache();

// Set when the user cancels a long transfer; block reads and writes then do
// nothing.
extern uint16_t TransferCancelFlag;

// ---- Single items ----
// Unmapped reads give all ones of the width.
uint8_t ReadTargetByte(uint32_t address);
uint16_t ReadTargetHalf(uint32_t address);
uint32_t ReadTargetWord(uint32_t address);
// One item of width 1, 2 or 4 bytes: 0 with its value; 1 when it could not
// be read (outside the map, unreadable for the emulator, or a running
// target's placeholder), the value then being what the reads above give.
int TryReadTargetItem(uint32_t address, int width, uint32_t* value);
// 0 written; 1 not written (unmapped, or the emulator refused: its text is
// in the status bar).
int WriteTargetByte(uint32_t address, uint8_t value);
int WriteTargetHalf(uint32_t address, uint16_t value);
int WriteTargetWord(uint32_t address, uint32_t value);
// Write, then read back unless the address is in a flash area; a failed
// write or a mismatch sets EngineErrorWord = 1.
void WriteByteVerify(uint32_t address, uint8_t value);
void WriteHalfVerify(uint32_t address, uint16_t value);
void WriteWordVerify(uint32_t address, uint32_t value);

// ---- Blocks (not checked against the map) ----
// While the target runs, a read outside the real-time window pauses it
// inside the engine task, and gives 0xFF bytes outside it. Emulator failures
// show through EngineErrorWord.
void ReadTargetBlock(void* destination, uint32_t address, uint16_t count);
// The same; 0 when the destination holds the target's bytes, non-zero when
// it holds placeholders (a running target outside the engine task) or the
// read failed or was cancelled.
int TryReadTargetBlock(void* destination, uint32_t address, uint16_t count);
// Writes the block; 1 when cancelled (TransferCancelFlag) and nothing was
// written, else 0, with emulator failures in EngineErrorWord.
int WriteTargetBlock(const void* source, uint32_t address, uint16_t count);
// 1 when cancelled (TransferCancelFlag), else 0. A block is handled piece by
// piece where it crosses into or out of a flash area or between sectors.
int MemReadBlock(void* buffer, uint32_t address, uint16_t count);
int MemWriteBlock(const void* buffer, uint32_t address, uint16_t count);

// Fills length bytes from address with the pattern of `count` elements
// (at most 16) taken from the low bytes of `values`, laid out in target byte
// order; sizeCode 0 bytes, 1 halfwords, 2 words. 0 done, 1 failed.
int MemFill(uint32_t address, uint32_t length, uint32_t count, const uint32_t* values, int sizeCode);
