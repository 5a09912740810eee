/*
 * Prepares and clears the shared state around each emulator test. SetUp sends message boxes into a
 * shared record and answers them with OK. It restores the library's default calls, opens the
 * emulator and zeroes the global target state, the memory map, the flash buffers and the read
 * cache. TearDown restores the library, closes the emulator, removes the hook and resets the byte
 * order, access width and map. CountingReadMemory counts each call before passing it to the real
 * ReadMemory.
 */
#include "emu_fixture.h"

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "platform/system/message_box.h"
#include "target/flash_buffer.h"
#include "target/memory_layer.h"
#include "target/run_control.h"

int ReadMemoryCalls = 0;

int CountingReadMemory(EmulatorHandle handle, const ZxeMemAddress* address, uint32_t* count, void* buffer)
{
    ++ReadMemoryCalls;
    return ZxeReadMemory(handle, address, count, buffer);
}

std::vector<RecordedBox>& EmulatorTest::Boxes()
{
    // The lambda given to the hook captures nothing, so it reaches the record through this
    // function-local static; SetUp empties it for each test.
    static std::vector<RecordedBox> boxes;
    return boxes;
}

void EmulatorTest::SetUp()
{
    Boxes().clear();
    SetMessageBoxHook([](const char* text, const char* title, MessageBoxIcon, MessageBoxButtons) {
        Boxes().push_back({text, title});
        return static_cast<int>(kResultOk);
    });
    // Restored before EmuOpen so that a slot replaced by an earlier test cannot affect the
    // opening.
    ZxeLibrary = ZxeLibraryDefaults();
    EngineOptionText[0] = '\0';
    EmulatorInterfaceNumber = 0;
    ASSERT_EQ(EmuOpen(), 0);
    RunState = 0;
    EngineErrorWord = 0;
    EngineMessageWord = 0;
    TargetUnreadable = 0;
    TargetLittleEndian = 0;
    TransferCancelFlag = 0;
    MemoryMapError = 0;
    BlockAccessWidth = 8;
    ResetMemoryMap();
    FreeFlashBuffers();   // no flash areas unless the test declares them
    EmptyTargetReadCache();
    // Zeroed per test, so a test that installs CountingReadMemory counts only its own calls.
    ReadMemoryCalls = 0;
}

void EmulatorTest::TearDown()
{
    ZxeLibrary = ZxeLibraryDefaults();
    EmuClose();
    SetMessageBoxHook(nullptr);
    RunState = 0;
    // The byte order and the map a test's configuration chose go with it.
    TargetLittleEndian = 0;
    BlockAccessWidth = 8;
    MemoryMapError = 0;
    ResetMemoryMap();
}
