// Shared by the flash files: where an address lies in the areas and their
// sectors, and the flash messages.
#pragma once

#include <cstdint>

#include "target/flash_buffer.h"

// Once the emulator was given the area table, later readings keep it.
void FreezeFlashAreas();

// Each FLASH_MEM line starts with no refused description file.
void ForgetFlashDeviceRefusal();

// The area holding the address, or -1.
int FindFlashArea(uint32_t address);
// Devices side by side on the area's bus: bus width / device width.
uint32_t FlashSideBySide(int area);

struct FlashSector {
    uint32_t number;   // from 0 at the area start
    uint32_t start;
    uint32_t size;   // bytes of the area: one device's sector times the devices side by side
};
// The sector of `area` that holds the address; false past the last one.
bool FindFlashSector(int area, uint32_t address, FlashSector* sector);
// Sector `number` of the area; false when there is none.
bool FlashSectorByNumber(int area, uint32_t number, FlashSector* sector);
uint32_t FlashSectorCount(int area);

// The flash messages by number. A failure status n has message n.
enum class FlashMessage : int {
    kNone = 0,
    kAddressError = 1,
    kDeviceError = 2,
    kAborted = 3,
    kChipErase = 4,     // [from-to]
    kSectorErase = 5,   // [from-to]
    kSectorWrite = 6,   // [from-to]
    kBufferCleared = 7,
    kSectorRead = 8,   // [from-to]
    kEmulatorError = 9,
    kCacheFlushError = 10,
    kComplete = 11,   // [from-to] and what was done
};
// What message kComplete says was done.
constexpr const char* kDoneChipErase = "CHIP-Erase.";
constexpr const char* kDoneSectorErase = "Sect.Erase.";
constexpr const char* kDoneSectorWrite = "Sect.Write.";
constexpr const char* kDoneSectorRead = "Sect.Read.";
constexpr const char* kDoneBufferClear = "Buffer clear";

// Shows a message where it belongs now: on the console while ZF runs in the
// engine task, else (without its first two characters) in the progress
// dialog while a load shows one, else in the status line.
void ShowFlashMessage(FlashMessage message, uint32_t from = 0, uint32_t to = 0, const char* done = nullptr);
// A failed operation's message where it belongs; outside the engine task
// the interface is left the same text as the pending error.
void ReportFlashFailure(FlashStatus status);
// True while ZF runs inside the engine task: its messages go to the console.
bool FlashMessagesOnConsole();

// Reads the sector into the copy and marks it Valid; the status.
FlashStatus LoadFlashSector(int area, const FlashSector& sector);

// The progress of a sector read of `total` bytes. Outside the engine task,
// with no load running, it has a progress dialog of its own ("Flash ROM
// Read"); FlashReadProgress is true when the user cancelled there.
void StartFlashReadProgress(uint32_t total);
bool FlashReadProgress(uint32_t done);
void EndFlashReadProgress();
