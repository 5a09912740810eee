// The flash write-back buffer: a host copy of every flash area, kept sector
// by sector. The memory layer writes into the copy; a sector is read from
// the target when it is first touched, Dirty once a write changed it, and
// programmed (erased, then written) when the buffer is flushed: before every
// start of the target, after block commands, loads and image reads, by EXIT
// and by ZF F. Reads of Dirty sectors are served from the copy.
#pragma once

#include <cstdint>

#include "target/flash_areas.h"

enum class FlashSectorState : uint8_t {
    kInvalid = 0,   // not read yet
    kValid = 1,     // the same as the target
    kDirty = 2,     // changed, not yet programmed
};

// One entry per flash area, in the order of FlashAreas.
struct FlashDeviceRecord {
    uint32_t start;
    uint32_t size;     // 0 ends the table
    uint8_t* buffer;   // host copy of the area, in target order; kept across INIT
    FlashSectorState state[kFlashMaxSectors];
    uint8_t deviceWidth;   // width codes of the area: bytes
    uint8_t busWidth;
};
extern FlashDeviceRecord FlashDeviceTable[kFlashMaxAreas];
extern bool FlashBuffersExist;

// EngineErrorWord after a flash failure (or an emulator failure) whose
// message has been shown already.
constexpr uint16_t kErrorAlreadyReported = 97;

// 0 outside every flash area; inside, kFlashInArea + the sector's state.
constexpr uint8_t kFlashInArea = 0x80, kFlashDirty = 0x82;
uint8_t FlashStateOf(uint32_t address);
// Bytes from address (at most count) that lie in one sector, or outside
// every area up to the next one: a block is handled in such pieces.
uint32_t FlashPieceLength(uint32_t address, uint32_t count);

// The copy; halfwords and words in target byte order, values host numbers.
// A sector not read yet is read first; when that fails the piece is left
// alone and FlashOperationStatus says why (the message has been shown and
// EngineErrorWord is kErrorAlreadyReported).
uint8_t FlashReadByte(uint32_t address);
uint16_t FlashReadHalf(uint32_t address);
uint32_t FlashReadWord(uint32_t address);
void FlashWriteByte(uint32_t address, uint8_t value);
void FlashWriteHalf(uint32_t address, uint16_t value);
void FlashWriteWord(uint32_t address, uint32_t value);
void FlashReadBlock(void* buffer, uint32_t address, uint32_t count);
void FlashWriteBlock(const void* buffer, uint32_t address, uint32_t count);

void CreateFlashBuffers();       // start-up: a copy per area, every sector Invalid
void InvalidateFlashBuffers();   // every sector to be read again
void FreeFlashBuffers();         // frees every copy and clears the tables
// Programs every Dirty sector; with kFlushInvalidate every sector is
// Invalid afterwards. A failure has shown its message and leaves
// EngineErrorWord = kErrorAlreadyReported; the status is returned.
constexpr int kFlushInvalidate = 1, kFlushKeep = 2;
FlashStatus FlushFlashBuffer(int flags);
int AnyDirtyFlashSector();   // 1 while a sector holds data not yet programmed

// ZF E,address | F | S[,address] | C[,address]
void CmdFlash();
