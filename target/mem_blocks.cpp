// Block access to target memory: pieces split where the flash state may
// change, the real-time read window of a running target, and the pause
// around an access that needs a stopped target.
#include <cstring>

#include "engine/task.h"
#include "target/emulator_calls.h"
#include "target/flash_buffer.h"
#include "target/mem_internal.h"
#include "target/memory_layer.h"

namespace {

// The bytes from address 0 that can be read while the target runs.
constexpr uint32_t kRealTimeWindowSize = 1024;

bool InRealTimeWindow(uint32_t address, uint16_t count)
{
    return address < kRealTimeWindowSize && count <= kRealTimeWindowSize - address;
}

// Runs move(offset, address, length, inFlash) over the pieces of a block; a
// piece is in flash when flashTest holds for its state. Stops at the first
// non-zero result and returns it.
template <class Move> int ForEachPiece(uint32_t address, uint16_t count, bool (*flashTest)(uint8_t), Move move)
{
    uint32_t done = 0;
    while (done < count) {
        uint32_t at = address + done;
        uint32_t length = FlashPieceLength(at, count - done);
        if (length == 0 || length > count - done)
            length = count - done;
        int result = move(done, at, static_cast<uint16_t>(length), flashTest(FlashStateOf(at)));
        if (result != 0)
            return result;
        done += length;
    }
    return 0;
}

bool IsDirtySector(uint8_t state) { return state == kFlashDirty; }

bool IsFlashArea(uint8_t state) { return state != 0; }

// 0, or the emulator's code of the first piece that failed.
int ReadPieces(void* buffer, uint32_t address, uint16_t count)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    return ForEachPiece(address, count, IsDirtySector,
                        [&](uint32_t offset, uint32_t at, uint16_t length, bool fromCopy) {
                            if (fromCopy) {
                                FlashReadBlock(bytes + offset, at, length);
                                return 0;
                            }
                            return EmuReadBlock(bytes + offset, at, length);
                        });
}

}   // namespace

int MemReadBlock(void* buffer, uint32_t address, uint16_t count)
{
    if (TransferCancelFlag)
        return 1;
    ReadPieces(buffer, address, count);
    return 0;
}

int MemWriteBlock(const void* buffer, uint32_t address, uint16_t count)
{
    if (TransferCancelFlag)
        return 1;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    ForEachPiece(address, count, IsFlashArea, [&](uint32_t offset, uint32_t at, uint16_t length, bool toCopy) {
        if (toCopy) {
            FlashWriteBlock(bytes + offset, at, length);
            return 0;
        }
        return EmuWriteBlock(bytes + offset, at, length);
    });
    return 0;
}

int TryReadTargetBlock(void* destination, uint32_t address, uint16_t count)
{
    bool paused = false;
    if (TargetIsRunning() && !InRealTimeWindow(address, count)) {
        if (!EngineInTaskFlag) {
            std::memset(destination, 0xFF, count);
            return 1;
        }
        paused = PauseForAccess();
    }
    int result = TransferCancelFlag ? 1 : ReadPieces(destination, address, count);
    ResumeAfterAccess(paused);
    return result;
}

void ReadTargetBlock(void* destination, uint32_t address, uint16_t count)
{
    TryReadTargetBlock(destination, address, count);
}

int WriteTargetBlock(const void* source, uint32_t address, uint16_t count)
{
    if (count == 0)
        return 0;
    EmptyTargetReadCache();
    bool paused = PauseForAccess();
    const int cancelled = MemWriteBlock(source, address, count);
    ResumeAfterAccess(paused);
    return cancelled;
}
