// The write-back buffer on the demo board's flash area, driven outside the
// engine task as the windows drive it: sector pieces, the sector read with
// its own progress dialog, and failures: a piece that cannot be had, a
// device that fails or never answers, each reported by its kind.
#include <string>
#include <vector>

#include "config_fixture.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "platform/system/clock.h"
#include "platform/system/progress_dialog.h"
#include "program/load_command.h"
#include "resources/message_ids.h"
#include "target/config_file.h"
#include "target/flash_internal.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Start of the area that SetUp's configuration line declares, which runs from BFC00000 to
// BFFFFFFF.
constexpr uint32_t kFlash = 0xBFC00000;

class FlashBufferTest : public ConfigFileFixture {
protected:
    void SetUp() override
    {
        ConfigFileFixture::SetUp();
        // InitTargetEnvironment(0) reads this line and hands the area to the emulator; a nonzero
        // FatalExitFlags would mean the configuration was refused.
        PrivateDirectory::WriteConfig("FLASH_MEM BFC00000,BFFFFFFF,VFL320B,16\r\n");
        PendingErrorCode = 0;
        InitTargetEnvironment(0);
        ASSERT_EQ(FatalExitFlags, 0);
        // Cleared after start-up so that each test's check of EngineErrorWord sees only its own
        // error.
        EngineErrorWord = 0;
    }
    void TearDown() override
    {
        FreeFlashBuffers();
        PendingErrorCode = 0;
        ConfigFileFixture::TearDown();
    }

    static FlashSectorState StateAt(uint32_t address)
    {
        // For an address inside an area, FlashStateOf returns kFlashInArea plus the sector's
        // state, so the subtraction leaves only the state.
        return static_cast<FlashSectorState>(FlashStateOf(address) - kFlashInArea);
    }
    static Bytes OnFlash(uint32_t address, uint16_t count)
    {
        Bytes bytes(count);
        // EmuReadBlock is used here rather than ReadTargetBlock, so the test sees what the flush
        // put on the device and not the buffer's copy.
        EmuReadBlock(bytes.data(), address, count);
        return bytes;
    }
};

TEST_F(FlashBufferTest, BlocksAreCutAtEverySectorAndReachTheFlashAtTheFlush)
{
    // The first eight sectors are 4 KB each, so kFlash+0xFF0 lies 0x10 bytes below the boundary at
    // kFlash+0x1000.
    EXPECT_EQ(FlashPieceLength(kFlash + 0xFF0, 0x100), 0x10u) << "4 KB sectors";
    // Offset 0x8010 lies in the 32 KB sector from 0x8000 to 0xFFFF, so the piece ends at 0x10000,
    // which is 0x7FF0 bytes later.
    EXPECT_EQ(FlashPieceLength(kFlash + 0x8010, 0x10000), 0x7FF0u);
    EXPECT_EQ(FlashPieceLength(kFlash - 0x10, 0x100), 0x10u) << "up to the area";

    Bytes data(0x20);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    // These 0x20 bytes put 0x10 bytes in each of the first two sectors, so both become dirty while
    // the third stays untouched.
    WriteTargetBlock(data.data(), kFlash + 0xFF0, 0x20);
    EXPECT_EQ(StateAt(kFlash), FlashSectorState::kDirty);
    EXPECT_EQ(StateAt(kFlash + 0x1000), FlashSectorState::kDirty);
    EXPECT_EQ(StateAt(kFlash + 0x2000), FlashSectorState::kInvalid);
    Bytes shown(0x20);
    ReadTargetBlock(shown.data(), kFlash + 0xFF0, 0x20);
    EXPECT_EQ(shown, data);

    // The buffer cuts a block of its own as well.
    FlashWriteBlock(data.data(), kFlash + 0x2FF0, 0x20);
    EXPECT_EQ(StateAt(kFlash + 0x2000), FlashSectorState::kDirty);
    EXPECT_EQ(StateAt(kFlash + 0x3000), FlashSectorState::kDirty);

    // kFlushInvalidate writes the dirty sectors to the device and then marks every sector Invalid.
    EXPECT_EQ(FlushFlashBuffer(kFlushInvalidate), FlashStatus::kDone);
    EXPECT_EQ(OnFlash(kFlash + 0xFF0, 0x20), data);
    EXPECT_EQ(OnFlash(kFlash + 0x2FF0, 0x20), data);
    EXPECT_EQ(StateAt(kFlash), FlashSectorState::kInvalid) << "flag 1 makes every sector Invalid";
}

int FailFlashReads(EmulatorHandle handle, const ZxeMemAddress* address, uint32_t* count, void* buffer)
{
    // Only reads of the flash fail, so the sector read that a buffered write needs fails while
    // other reads go on.
    return address->address >= kFlash ? ZXE_ERR_BUS : ZxeReadMemory(handle, address, count, buffer);
}

TEST_F(FlashBufferTest, APieceWhoseSectorCannotBeReadIsDroppedAndSaysSo)
{
    ZxeLibrary.ReadMemory = FailFlashReads;
    // The sector's contents cannot be fetched, so the piece is dropped: the sector stays Invalid
    // and no sector is left dirty.
    EXPECT_EQ(WriteTargetByte(kFlash + 0x10, 0x12), 1);
    EXPECT_EQ(FlashOperationStatus, FlashStatus::kEmulatorFailure);
    EXPECT_EQ(EngineErrorWord, kErrorAlreadyReported);
    EXPECT_EQ(PendingErrorCode, kFlashStrings + 9) << "the interface shows: Flash ROM Emulator Error!";
    EXPECT_EQ(StateAt(kFlash + 0x10), FlashSectorState::kInvalid);
    EXPECT_EQ(AnyDirtyFlashSector(), 0);
}

int DeviceFails(EmulatorHandle handle, uint32_t id, void* buffer, uint32_t size)
{
    // Only the status query is faked, and it reports ZXE_FLASH_FAILED; every other data request
    // reaches the real library.
    if (id != ZXE_DATA_FLASH_STATUS)
        return ZxeGetDataEx(handle, id, buffer, size);
    *static_cast<uint32_t*>(buffer) = ZXE_FLASH_FAILED;
    return ZXE_OK;
}

TEST_F(FlashBufferTest, AFailedFlushLeavesOneErrorAndTheSectorDirty)
{
    WriteTargetByte(kFlash + 0x9000, 0x12);
    ZxeLibrary.GetDataEx = DeviceFails;
    EngineErrorWord = 0x65;   // an earlier error is not mixed with the flash's
    EXPECT_EQ(FlushFlashBuffer(kFlushKeep), FlashStatus::kDeviceFailure);
    EXPECT_EQ(EngineErrorWord, kErrorAlreadyReported);
    EXPECT_EQ(PendingErrorCode, kFlashStrings + 2) << "Flash ROM Device Error!, not a verify error";
    EXPECT_EQ(StateAt(kFlash + 0x9000), FlashSectorState::kDirty) << "a later flush tries again";

    // With the real status back, the sector that stayed dirty is written on this flush.
    ZxeLibrary = ZxeLibraryDefaults();
    EXPECT_EQ(FlushFlashBuffer(kFlushKeep), FlashStatus::kDone);
    EXPECT_EQ(OnFlash(kFlash + 0x9000, 1), Bytes{0x12});
}

uint32_t Clock = 0;
uint32_t ClockSource() { return Clock; }
int EndRecords = 0;
// Each poll moves the fake clock on by 1000 ticks and reports busy, so the give-up time shows up
// in Clock.
int NeverAnswers(EmulatorHandle, uint32_t id, void* buffer, uint32_t)
{
    Clock += 1000;
    if (id == ZXE_DATA_FLASH_STATUS)
        *static_cast<uint32_t*>(buffer) = ZXE_FLASH_BUSY;
    return ZXE_OK;
}
int CountEndRecords(EmulatorHandle handle, uint32_t id, const void* buffer, uint32_t size)
{
    // Counts only ZXE_DATA_FLASH_END records and passes every record on.
    EndRecords += id == ZXE_DATA_FLASH_END;
    return ZxeSetDataEx(handle, id, buffer, size);
}

TEST_F(FlashBufferTest, ADeviceThatStaysBusyIsGivenUpOn)
{
    Clock = 0;
    SetTickSource(ClockSource);
    ZxeLibrary.GetDataEx = NeverAnswers;
    ZxeLibrary.SetDataEx = CountEndRecords;
    EndRecords = 0;
    const FlashStatus erase = FlashSectorErase(kFlash);
    // Read before the tick source is restored; the checks require the wait to end between 60000
    // and 120000 ticks.
    const uint32_t waited = Clock;
    SetTickSource(nullptr);
    EXPECT_EQ(erase, FlashStatus::kEmulatorFailure);
    EXPECT_EQ(EndRecords, 1) << "the emulator is told the operation ended";
    EXPECT_GE(waited, 60000u);
    EXPECT_LT(waited, 120000u);
}

// A sector read outside the engine task shows its own progress dialog.
struct DialogRecord {
    std::string caption;
    std::vector<int> positions;
    std::vector<std::string> texts;
    int closes = 0;
} Dialog;
int DialogHandle;

// The hooks open the dialog with a caption and return a handle, set the text, set the position and
// close the dialog. The close hook also calls LoadProgressDialogClosed, so LoadProgressState
// returns to 0.
const ProgressDialogHooks kRecordingDialog = {
    [](const char* caption) -> void* {
        Dialog.caption = caption;
        return &DialogHandle;
    },
    [](void*, const char* text) { Dialog.texts.push_back(text); },
    [](void*, int percent) { Dialog.positions.push_back(percent); },
    [](void*) {
        ++Dialog.closes;
        LoadProgressDialogClosed();
    },
};

TEST_F(FlashBufferTest, ASectorReadOutsideTheTaskHasItsOwnProgressDialog)
{
    // Dialog is global, so it is cleared before each use.
    Dialog = {};
    SetProgressDialogHooks(&kRecordingDialog);
    // This byte falls in the 64 KB sector BFC10000 to BFC1FFFF, which must be read into the buffer
    // first, and that read shows the dialog.
    WriteTargetByte(kFlash + 0x10000, 0x12);
    SetProgressDialogHooks(nullptr);
    EXPECT_EQ(Dialog.caption, "Flash ROM Read");
    ASSERT_FALSE(Dialog.positions.empty());
    EXPECT_EQ(Dialog.positions.back(), 100);
    ASSERT_FALSE(Dialog.texts.empty());
    EXPECT_EQ(Dialog.texts.back(), "Flash ROM [BFC10000-BFC1FFFF] Sect.Read. Complete.   ");
    EXPECT_EQ(Dialog.closes, 1);
    EXPECT_EQ(LoadProgressState, 0);
    EXPECT_EQ(StateAt(kFlash + 0x10000), FlashSectorState::kDirty);
}

}   // namespace
