// No flash area can be declared yet, so the table is empty: every address
// lies outside flash, and there is no copy to read, write or free.
#include "target/flash_buffer.h"

int32_t FlashOperationStatus = 0;

uint8_t FlashStateOf(uint32_t)
{
    return 0;
}

uint32_t FlashPieceLength(uint32_t, uint32_t count)
{
    return count;
}

uint8_t FlashReadByte(uint32_t)
{
    return 0xFF;
}

uint16_t FlashReadHalf(uint32_t)
{
    return 0xFFFF;
}

uint32_t FlashReadWord(uint32_t)
{
    return 0xFFFFFFFF;
}

void FlashWriteByte(uint32_t, uint8_t) {}
void FlashWriteHalf(uint32_t, uint16_t) {}
void FlashWriteWord(uint32_t, uint32_t) {}
void FlashReadBlock(void*, uint32_t, uint32_t) {}
void FlashWriteBlock(const void*, uint32_t, uint32_t) {}
void CreateFlashBuffers() {}
void InvalidateFlashBuffers() {}
void FreeFlashBuffers() {}
void FlushFlashBuffer(int) {}

int AnyDirtyFlashSector()
{
    return 0;
}
void ApplyFlashMemLine(char*) {}
void ApplyFlashMem2Line(char*) {}

int UploadFlashAreas()
{
    return 0;
}
