// The memory window's lines: its format record turned into the dump line's
// arguments, and one line captured into the window's buffer.
#include <algorithm>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/memory_internal.h"

namespace {

constexpr uint32_t kUnitAscii = 6;
constexpr uint32_t kUnits = sizeof kMemoryUnitLetters - 1;

// The fields that follow from the unit and radix; the items per line stay
// when set, but never more than a line can read.
void RecomputeFormat(MemoryViewFormat* f)
{
    if (f->unitIndex >= kUnits)
        f->unitIndex = 0;
    const uint16_t size = static_cast<uint16_t>(kMemoryUnitLetters[f->unitIndex]);
    if (f->radix != kRadixDecimal && f->radix != kRadixOctal)
        f->radix = kRadixHex;
    f->unitSize = DumpItemBytes(size);
    f->format = IsIntegerSize(size) ? DumpItemFormats[f->radix + DumpSizeIndex(size)] : nullptr;
    if (f->itemsPerLine == 0)
        f->itemsPerLine = f->unitIndex == kUnitAscii ? 32 : DefaultDumpCount(size, f->radix);
    f->itemsPerLine = std::clamp<uint32_t>(f->itemsPerLine, 1, kDumpLineBytes / f->unitSize);
    f->digitWidth = DumpDigitWidth(size, f->radix);
}

}   // namespace

uint16_t FormatMemoryWindowLine(char* buffer, uint32_t line, MemoryViewFormat* f, uint32_t cursorColumn)
{
    if (PendingErrorCode)
        return 0;
    if (f->recompute != kKeepFormat) {
        bool only = f->recompute == kRecomputeOnly;
        RecomputeFormat(f);
        f->recompute = kKeepFormat;
        if (only)
            return 0;
    }
    if (!buffer)
        return 0;
    const SavedErrorWord savedError;
    const uint16_t savedSize = SizeLetter;
    SizeLetter = static_cast<uint16_t>(kMemoryUnitLetters[f->unitIndex]);
    uint32_t address = f->start + line * f->itemsPerLine * f->unitSize;
    int mode =
        cursorColumn ? kDumpLineMarker + static_cast<int>(std::min<uint32_t>(cursorColumn, 0x7F)) : kDumpLineWindow;
    BeginConsoleCapture(buffer);
    PrintDumpLine(address, f->radix, f->format, f->itemsPerLine, mode);
    uint16_t length = EndConsoleCapture();
    SizeLetter = savedSize;
    return length;
}
