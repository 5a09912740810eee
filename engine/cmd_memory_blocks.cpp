// The block commands M (move) and F (fill), and the argument checks that
// all four block commands share.
#include <algorithm>

#include "engine/console.h"
#include "engine/enter_commands.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/memory_internal.h"
#include "resources/message_ids.h"
#include "engine/textscreen.h"
#include "target/flash_buffer.h"
#include "target/memory_layer.h"
#include "target/run_control.h"

void ShowBlockMapError()
{
    MemoryMapError = 0;
    ConPutChar('\n');
    ShowError(kMessageMapError);
}

namespace {

// Both ends of [first, last] in the memory map, else message 108.
bool EndsMapped(uint32_t first, uint32_t last)
{
    if (CheckMemoryMap(first) && CheckMemoryMap(last))
        return true;
    ShowBlockMapError();
    return false;
}

}   // namespace

bool ParseBlockRange(uint32_t* start, uint32_t* end)
{
    if (RefuseCommandWhileRunning())
        return false;
    *start = ParseAddressArg();
    *end = ParseNextArg();
    if (EngineErrorWord || *end < *start) {
        ShowError(kMessageBadAddress);
        return false;
    }
    return EndsMapped(*start, *end);
}

bool ParseBlockWithDestination(uint32_t* start, uint32_t* end, uint32_t* destination)
{
    if (!ParseBlockRange(start, end))
        return false;
    *destination = ParseNextArg();
    if (EngineErrorWord) {
        ShowError(kMessageBadAddress);
        return false;
    }
    // The destination is checked as the source is; one past the top of the
    // address space is outside it.
    const uint32_t last = *destination + (*end - *start);
    if (last < *destination) {
        ShowBlockMapError();
        return false;
    }
    return EndsMapped(*destination, last);
}

int ParseBlockWithPattern(uint32_t* start, uint32_t* end, uint64_t values[kDataListMax])
{
    ParseCursor = CommandBuffer + 1;
    ParseSizeLetter();
    if (SizeLetter == 'Q')
        SizeLetter = 'B';
    if (SizeLetter == 'L' || SizeLetter == 'S') {
        ShowError(kMessageBadAddress);
        return 0;
    }
    if (!ParseBlockRange(start, end))
        return 0;
    if (*ParseCursor == ',')
        ++ParseCursor;
    int count = ParseDataList(values);
    if (EngineErrorWord || count == 0) {
        ShowError(kMessageBadAddress);
        return 0;
    }
    return count;
}

void CmdMove()
{
    uint32_t start, end, destination;
    if (!ParseBlockWithDestination(&start, &end, &destination))
        return;
    // Copied from the top down when the destination lies above the start,
    // so that overlapping ranges copy right.
    uint32_t length = end - start + 1;
    const int failed = destination > start ? CopyTargetMemory(destination + (end - start), end, length, 1)
                                           : CopyTargetMemory(destination, start, length, 0);
    if (failed)
        ShowBlockMapError();
    RequestScreenRefresh();
    FlushFlashBuffer(kFlushKeep);
}

void CmdFill()
{
    uint32_t start, end;
    uint64_t list[kDataListMax];
    int count = ParseBlockWithPattern(&start, &end, list);
    if (count == 0)
        return;
    uint32_t values[kDataListMax];
    std::copy(list, list + count, values);
    // In pieces of whole patterns, so that the whole address space fits.
    const uint64_t patternBytes = static_cast<uint64_t>(count) * DumpItemBytes(SizeLetter);
    const uint64_t piece = 0x80000000u / patternBytes * patternBytes;
    for (uint64_t done = 0, total = uint64_t{end} - start + 1; done < total; done += piece) {
        uint32_t n = static_cast<uint32_t>(std::min(piece, total - done));
        if (MemFill(start + static_cast<uint32_t>(done), n, static_cast<uint32_t>(count), values,
                    DumpSizeIndex(SizeLetter))) {
            // The emulator's text is in the status bar; the command says it failed.
            ShowError(kMessageVerifyError);
            break;
        }
    }
    RequestScreenRefresh();
    FlushFlashBuffer(kFlushKeep);
}
