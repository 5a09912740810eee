// The block commands S (search for a pattern) and C (compare two ranges),
// whose hits are listed on paged lines.
#include <algorithm>

#include "engine/console.h"
#include "engine/enter_commands.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/memory_internal.h"
#include "program/listing.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"

namespace {

// Compare reads each side in pieces of this many bytes into stack buffers.
constexpr uint32_t kComparePiece = 1024;
// The search polls for a user break once every this many positions.
constexpr uint32_t kBreakPollSteps = 64;

uint32_t ReadItem(uint32_t address, uint32_t bytes)
{
    // Any width other than 1 or 2 reads a word.
    return bytes == 1 ? ReadTargetByte(address) : bytes == 2 ? ReadTargetHalf(address) : ReadTargetWord(address);
}

bool PatternAt(uint32_t address, const uint32_t* pattern, int count, uint32_t bytes)
{
    for (int i = 0; i < count; ++i)
        if (ReadItem(address + static_cast<uint32_t>(i) * bytes, bytes) != pattern[i])
            return false;
    return true;
}

}   // namespace

void CmdSearch()
{
    uint32_t start, end;
    uint64_t list[kDataListMax];
    int count = ParseBlockWithPattern(&start, &end, list);
    if (count == 0)
        return;
    const uint32_t bytes = DumpItemBytes(SizeLetter);
    // Four-byte items are masked separately because shifting by 32 is undefined; two-byte items
    // get 0xFFFF.
    const uint32_t mask = bytes == 4 ? 0xFFFFFFFF : (1u << (8 * bytes)) - 1;
    uint32_t pattern[kDataListMax];
    for (int i = 0; i < count; ++i)
        pattern[i] = static_cast<uint32_t>(list[i]) & mask;
    const uint64_t patternBytes = static_cast<uint64_t>(count) * bytes;
    // Bytes are searched at every address, halves and words at every second address, so a word
    // pattern is also found on half-aligned addresses.
    const uint32_t step = bytes == 1 ? 1 : 2;

    ResetPager();
    uint32_t found = 0;
    // The end test in 64 bits: a search never wraps past the top.
    for (uint64_t at = start, steps = 0; at + patternBytes - 1 <= end; ++steps) {
        if (steps % kBreakPollSteps == 0 && CheckUserBreak())
            break;
        if (!PatternAt(static_cast<uint32_t>(at), pattern, count, bytes)) {
            at += step;
            continue;
        }
        // A nonzero result from the pager ends the listing.
        if (PagerNewLine())
            break;
        ConsolePrintf("%08lx ", static_cast<uint32_t>(at));
        ++found;
        // After a hit the search goes on past the whole pattern, so hits never overlap; two half
        // items skip 4 bytes.
        at += patternBytes;
    }
    if (found == 0)
        ShowMessage(kMessageSearchNotFound);
}

void CmdCompare()
{
    uint32_t start, end, destination;
    if (!ParseBlockWithDestination(&start, &end, &destination))
        return;
    ShowMessage(kMessageCompareStart);
    ResetPager();
    uint32_t differences = 0;
    bool ended = false;
    uint8_t source[kComparePiece], target[kComparePiece];
    // The total is kept in 64 bits so that the range 0 to 0xFFFFFFFF counts 2^32 bytes without
    // wrapping.
    for (uint64_t done = 0, total = uint64_t{end} - start + 1; done < total && !ended; done += kComparePiece) {
        // A piece is at most 1024 bytes, so it fits the 16-bit count.
        auto n = static_cast<uint16_t>(std::min<uint64_t>(kComparePiece, total - done));
        uint32_t from = start + static_cast<uint32_t>(done), to = destination + static_cast<uint32_t>(done);
        // Bytes that cannot be read are not compared.
        if (TryReadTargetBlock(source, from, n) || TryReadTargetBlock(target, to, n)) {
            ShowBlockMapError();
            return;
        }
        for (uint32_t i = 0; i < n && !ended; ++i) {
            if (source[i] == target[i])
                continue;
            ++differences;
            // Once the pager stops, the rest of the piece is skipped and the loop ends.
            ended = PagerNewLine() != 0;
            if (!ended)
                ConsolePrintf("%08lx  %02x  %02x  %08lx ", from + i, source[i], target[i], to + i);
        }
        // The break is polled once per piece.
        ended = ended || CheckUserBreak();
    }
    ShowMessage(differences ? kMessageCompareEnd : kMessageCompareOk);
}
