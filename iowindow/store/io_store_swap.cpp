// The store's pages over a reset of the debug-information pool: written to
// "evdio.$$$" before the reset, read back into fresh pages after it.
#include <cstring>

#include "engine/strfuncs.h"
#include "iowindow/store/io_store.h"
#include "iowindow/store/io_store_internal.h"
#include "iowindow/store/io_temp_files.h"
#include "program/debug_store.h"
#include "program/source_files.h"

namespace {

constexpr uint32_t kPiece = 4096;

char SwapPath[kIoTempPathSize];
bool SwapWritten;

// The slots from the first up to the first empty one.
int HeldSlots(uint8_t* const* table)
{
    int n = 0;
    while (n < kIoPageSlots && table[n])
        ++n;
    return n;
}

uint8_t** const kTables[4] = {IoPages.entries, IoPages.fields, IoPages.values, IoPages.strings};

// The slot counts lead the file, so that the pages read back go where
// they were.
bool WritePages(int32_t file)
{
    uint8_t counts[4];
    for (int t = 0; t < 4; ++t)
        counts[t] = static_cast<uint8_t>(HeldSlots(kTables[t]));
    if (FileWrite(file, counts, sizeof counts) < 0)
        return false;
    for (int t = 0; t < 4; ++t)
        for (int slot = 0; slot < counts[t]; ++slot)
            for (uint32_t at = 0; at < kIoPageSize; at += kPiece)
                if (FileWrite(file, kTables[t][slot] + at, kPiece) < 0)
                    return false;
    return true;
}

bool ReadPages(int32_t file)
{
    uint8_t counts[4];
    if (FileRead(file, counts, sizeof counts) != sizeof counts)
        return false;
    for (int t = 0; t < 4; ++t) {
        if (counts[t] > kIoPageSlots)
            return false;
        for (int slot = 0; slot < counts[t]; ++slot) {
            auto* page = static_cast<uint8_t*>(AllocPage());
            if (!page)
                return false;
            kTables[t][slot] = page;
            for (uint32_t at = 0; at < kIoPageSize; at += kPiece)
                if (FileRead(file, page + at, kPiece) != static_cast<int32_t>(kPiece))
                    return false;
        }
    }
    return true;
}

void SaveToTemp()
{
    CloseSourceFiles();
    SwapWritten = false;
    if (!IoStoreLoaded() || IoTempPath("evdio.$$$", SwapPath) != IoTempStatus::Ok)
        return;
    int32_t file = IoTempCreate(SwapPath);
    if (file < 0)
        return;
    SwapWritten = WritePages(file);
    FileClose(file);
}

void LoadFromTemp()
{
    CloseSourceFiles();
    bool kept = false;
    // The old pages went with the reset: the slots are refilled from the file.
    IoForgetPages();
    IoPagesTakenNow();
    if (SwapWritten) {
        int32_t file = FileOpen(SwapPath, kFileRead);
        if (file >= 0) {
            kept = ReadPages(file);
            FileClose(file);
        }
    }
    if (SwapPath[0])
        FileDelete(SwapPath);
    SwapWritten = false;
    if (!kept)
        IoDropStore();
    IoPagesTakenNow();
}

}   // namespace

void IoStoreSaveToTemp() { SaveToTemp(); }
void IoStoreLoadFromTemp() { LoadFromTemp(); }
