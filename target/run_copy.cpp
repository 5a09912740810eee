// CopyTargetMemory: a target-to-target copy in pieces that fit a host
// buffer, forward or from the last bytes backward for overlapping blocks.
#include <algorithm>

#include "engine/interpreter.h"
#include "target/memory_layer.h"
#include "target/run_control.h"

namespace {
constexpr uint32_t kCopyPiece = 256;
}

void CopyTargetMemory(uint32_t destination, uint32_t source, uint32_t length, int backward)
{
    uint8_t piece[kCopyPiece];
    while (length != 0) {
        const uint32_t n = std::min(length, kCopyPiece);
        const uint32_t from = backward ? source - n + 1 : source;
        const uint32_t to = backward ? destination - n + 1 : destination;
        ReadTargetBlock(piece, from, static_cast<uint16_t>(n));
        WriteTargetBlock(piece, to, static_cast<uint16_t>(n));
        if (EngineErrorWord != 0)
            return;
        source = backward ? source - n : source + n;
        destination = backward ? destination - n : destination + n;
        length -= n;
    }
}
