// Flash areas: the configuration's FLASH_MEM and FLASH_MEM2 lines, the
// device layouts (a built-in table or the flash device description files in
// FROM beside the program's directory), the area table that the emulator is
// given once, and the emulator's flash operations with their status polls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/zxe4w32/zxe4w32.h"

constexpr int kFlashMaxAreas = ZXE_FLASH_MAX_AREAS;
constexpr int kFlashMaxPairs = 128;
constexpr uint32_t kFlashMaxSectors = 32768;   // sectors one area can have

// The result of the last flash operation.
enum class FlashStatus : int32_t {
    kRunning = -1,
    kDone = 0,
    kAddressError = 1,         // no flash area or sector at the address
    kDeviceFailure = 2,        // the device reported a failure
    kAborted = 3,              // the user pressed Esc or space
    kEmulatorFailure = 9,      // the emulator refused a record, or the device never answered
    kCacheFlushFailure = 10,   // the data cache could not be flushed before a sector read
};
extern FlashStatus FlashOperationStatus;

struct FlashSectorPair {
    uint32_t size;   // bytes of one device's sector
    uint32_t count;
};

// Per area: the sectors of one device, in order from the area start.
struct FlashSectorTableRecord {
    uint32_t chipErase;                          // 1 for area type 0: ZF E erases the chip at once
    FlashSectorPair pairs[kFlashMaxPairs + 1];   // ended by a pair of size 0
};

// The areas as the emulator is given them (ZxeDataId 22), in the order
// declared, and their sector layouts.
extern FlashAreaTable FlashAreas;
extern FlashSectorTableRecord FlashSectorTables[kFlashMaxAreas];

// What a device name stands for.
struct FlashDeviceDescription {
    uint32_t atype;
    uint32_t largestSector;   // 4096 until a layout says more
    uint32_t builtIn;         // 1 built-in or hidden: a count of 0 is filled from the area size
    uint32_t pairCount;
    FlashSectorPair pairs[kFlashMaxPairs];
};

// ---- Configuration lines (the text after the key) ----
// A bad line sets EngineErrorWord. Once the areas were given to the
// emulator, the lines of later readings (INIT) are passed over.
void ApplyFlashMemLine(char* text);    // start,end,device,bus[,devwidth]
void ApplyFlashMem2Line(char* text);   // start,atype,size:count,...,bus[,devwidth]
// Start-up: no areas, and the next lines are taken.
void ResetFlashAreas();

// ---- Device layouts ----
constexpr int kFlashDeviceNameSize = 129;   // 128 characters and the NUL
// The built-in types (any case) first, then the description files; false
// when no one describes the device.
bool LookUpFlashDevice(const char* name, FlashDeviceDescription* device);
// The description of `name` in the .FDT files of `directory`, read in the
// order of their names; false when none describes it. A file with a bad
// line describes nothing.
bool ReadFlashDeviceFiles(const char* directory, const char* name, FlashDeviceDescription* device);
// The description file that the last look-up in the files refused on its
// way when no file described the device: its path, the number of the
// refused line and that line's key (its first word). An empty path when
// none was refused or the device was found.
struct FlashDeviceFileRefusal {
    std::string path;
    uint32_t line = 0;
    std::string key;
    bool unknownKey = false;   // the key is none of the file's keys
};
const FlashDeviceFileRefusal& FlashDeviceRefusal();
// FROM in the parent of the program's own directory, with its separator.
std::string FlashDeviceDirectory();

// ---- Emulator operations ----
// Gives the emulator the area table when it holds areas; a refusal empties
// the table. 0, or 9.
int UploadFlashAreas();
// Each sets FlashOperationStatus and returns it.
FlashStatus FlashSectorErase(uint32_t address);
FlashStatus FlashChipErase(uint32_t address);
FlashStatus FlashWrite(uint32_t address, const uint8_t* data, uint32_t length);
// Before a sector is read: the data cache over 0x80000000-0x80007FFF for
// addresses of the cached segment. kDone or kCacheFlushFailure.
FlashStatus FlushCacheForFlash(uint32_t address);
