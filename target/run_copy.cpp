// CopyTargetMemory: a target-to-target copy in pieces that fit a host
// buffer, forward or from the last bytes backward for overlapping blocks,
// of a source that can be read as a whole.
#include <algorithm>

#include "engine/interpreter.h"
#include "target/memory_layer.h"
#include "target/run_control.h"

namespace {

constexpr uint32_t kCopyPiece = 256;

// Whether every byte of [first, first + length) can be read.
bool Readable(uint32_t first, uint32_t length)
{
    uint8_t piece[kCopyPiece];
    for (uint64_t done = 0; done < length; done += kCopyPiece) {
        const auto n = static_cast<uint16_t>(std::min<uint64_t>(length - done, kCopyPiece));
        if (TryReadTargetBlock(piece, first + static_cast<uint32_t>(done), n))
            return false;
    }
    return true;
}

}   // namespace

int CopyTargetMemory(uint32_t destination, uint32_t source, uint32_t length, int backward)
{
    // Bytes that cannot be read are never copied: nothing is written.
    if (!Readable(backward ? source - length + 1 : source, length))
        return 1;
    uint8_t piece[kCopyPiece];
    while (length != 0) {
        const uint32_t n = std::min(length, kCopyPiece);
        const uint32_t from = backward ? source - n + 1 : source;
        const uint32_t to = backward ? destination - n + 1 : destination;
        if (TryReadTargetBlock(piece, from, static_cast<uint16_t>(n)))
            return 1;
        WriteTargetBlock(piece, to, static_cast<uint16_t>(n));
        if (EngineErrorWord != 0)
            return 1;
        source = backward ? source - n : source + n;
        destination = backward ? destination - n : destination + n;
        length -= n;
    }
    return 0;
}
