// Pattern fill of target memory: the emulator fills RAM by itself; a range
// that touches flash is written byte by byte through the flash buffer.
#include <algorithm>

#include "target/emulator_calls.h"
#include "target/flash_buffer.h"
#include "target/memory_layer.h"

namespace {

// Up to 16 elements of up to 4 bytes each, so the pattern holds at most 64 bytes.
constexpr uint32_t kMaxPatternElements = 16;
constexpr uint32_t kFillPiece = 65536;

struct FillPattern {
    uint8_t bytes[kMaxPatternElements * 4];
    uint32_t length;
    uint16_t width;
};

int FillWithEmulator(uint32_t address, uint32_t length, const FillPattern& pattern)
{
    ZxeMemAddress where = {pattern.width, 0, address};
    // A single element is filled by the emulator in steps of 65536 bytes. A longer pattern is
    // written once per step: 3 halfwords give a 6-byte step, and a length of 20 is written as 6,
    // 6, 6 and then 2 bytes.
    bool single = pattern.length == pattern.width;
    uint32_t step = single ? kFillPiece : pattern.length;
    for (uint32_t done = 0; done < length; done += step) {
        where.address = address + done;
        uint32_t piece = std::min(step, length - done);
        int code = single ? ZxeBinding::FillMemory(&where, piece, pattern.length, pattern.bytes)
                          : ZxeBinding::WriteMemory(&where, &piece, pattern.bytes);
        if (code != ZXE_OK) {
            // The first failing code goes to EmuCheck and ends the fill.
            EmuCheck(code);
            return 1;
        }
    }
    return 0;
}

int FillThroughFlash(uint32_t address, uint32_t length, const FillPattern& pattern)
{
    for (uint32_t i = 0; i < length; ++i) {
        // The status is reset before each byte, so a failure left over from an earlier operation
        // is not counted against this one.
        FlashOperationStatus = FlashStatus::kDone;
        if (WriteTargetByte(address + i, pattern.bytes[i % pattern.length]) != 0 ||
            FlashOperationStatus != FlashStatus::kDone)
            return 1;
    }
    return 0;
}

}   // namespace

int MemFill(uint32_t address, uint32_t length, uint32_t count, const uint32_t* values, int sizeCode)
{
    FillPattern pattern;
    // sizeCode 0, 1 or 2 gives a width of 1, 2 or 4 bytes.
    pattern.width = static_cast<uint16_t>(1u << sizeCode);
    // Elements beyond 16 are ignored. A zero length or a zero count does nothing and reports
    // success.
    uint32_t elements = std::min(count, kMaxPatternElements);
    if (length == 0 || elements == 0)
        return 0;
    for (uint32_t i = 0; i < elements; ++i)
        ValueToTargetBytes(values[i], pattern.width, pattern.bytes + i * pattern.width);
    pattern.length = elements * pattern.width;
    uint32_t last = address + length - 1;
    // Only the first and last addresses are tested; when both are outside flash, the whole range
    // is filled by the emulator.
    if (FlashStateOf(address) == 0 && FlashStateOf(last) == 0)
        return FillWithEmulator(address, length, pattern);
    return FillThroughFlash(address, length, pattern);
}
