// The flash write-back buffer and the flash areas, as the memory layer and
// the target environment reach them. Until flash areas can be declared the
// table stays empty: no address lies in a flash area.
#pragma once

#include <cstdint>

// ---- Write-back buffer ----
// 0 outside every flash area; inside, kFlashInArea + the sector's state.
constexpr uint8_t kFlashInArea = 0x80, kFlashDirty = 0x82;
uint8_t FlashStateOf(uint32_t address);
// Bytes from address (at most count) that lie in one sector, or outside
// every area up to the next one: a block is handled in such pieces.
uint32_t FlashPieceLength(uint32_t address, uint32_t count);
// The host copy (kept in target byte order); values are host numbers.
uint8_t FlashReadByte(uint32_t address);
uint16_t FlashReadHalf(uint32_t address);
uint32_t FlashReadWord(uint32_t address);
void FlashWriteByte(uint32_t address, uint8_t value);
void FlashWriteHalf(uint32_t address, uint16_t value);
void FlashWriteWord(uint32_t address, uint32_t value);
void FlashReadBlock(void* buffer, uint32_t address, uint32_t count);
void FlashWriteBlock(const void* buffer, uint32_t address, uint32_t count);
void CreateFlashBuffers();       // start-up
void InvalidateFlashBuffers();   // INIT: every sector to be read again
void FreeFlashBuffers();         // frees every copy and clears the tables
// Programs every dirty sector; flag 1 also marks every sector invalid. The
// result is ORed into EngineErrorWord.
void FlushFlashBuffer(int flags);
int AnyDirtyFlashSector();       // 1 while a sector holds data not yet programmed

// ---- Flash areas ----
// -1 running, 0 done, 2 device failure, 3 aborted, 9 emulator failure,
// 10 cache flush failure.
extern int32_t FlashOperationStatus;
// Configuration lines FLASH_MEM and FLASH_MEM2 (the text after the key); a
// bad line sets EngineErrorWord.
void ApplyFlashMemLine(char* text);
void ApplyFlashMem2Line(char* text);
// Sends the area table to the emulator; 0, or 9 when it was refused.
int UploadFlashAreas();
