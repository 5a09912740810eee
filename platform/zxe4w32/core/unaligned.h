// Merging rules of the unaligned word and doubleword instructions
// (LWL/LWR/SWL/SWR, LDL/LDR/SDL/SDR).
//
// `mem` is the aligned word or doubleword as loaded in the target's byte
// order; `reg` the register. `kb` is the address's byte offset within it as a
// big-endian machine counts it (a little-endian machine mirrors the offset),
// so one set of rules serves both byte orders.
#pragma once

#include <cstdint>

namespace vr4120 {

inline uint64_t WidthOnes(unsigned width) { return width == 8 ? ~0ull : 0xFFFFFFFFull; }

inline unsigned BigEndianOffset(uint64_t vaddr, unsigned width, bool bigEndian)
{
    unsigned k = static_cast<unsigned>(vaddr) & (width - 1);
    return bigEndian ? k : width - 1 - k;
}

// LWL/LDL: the bytes from the address to the end of the unit fill the
// register from its most significant byte.
inline uint64_t MergeLeft(uint64_t reg, uint64_t mem, unsigned kb, unsigned width)
{
    unsigned shift = 8 * kb;
    uint64_t keep = shift ? reg & ((1ull << shift) - 1) : 0;
    return ((mem << shift) | keep) & WidthOnes(width);
}

// LWR/LDR: the bytes from the start of the unit to the address fill the
// register from its least significant byte.
inline uint64_t MergeRight(uint64_t reg, uint64_t mem, unsigned kb, unsigned width)
{
    unsigned shift = 8 * (width - 1 - kb);
    uint64_t ones = WidthOnes(width);
    return ((mem >> shift) | (reg & ~(ones >> shift))) & ones;
}

// SWL/SDL: the unit after storing the register's high-order bytes.
inline uint64_t StoreLeft(uint64_t reg, uint64_t mem, unsigned kb, unsigned width)
{
    unsigned shift = 8 * kb;
    uint64_t ones = WidthOnes(width);
    return ((mem & ~(ones >> shift)) | ((reg & ones) >> shift)) & ones;
}

// SWR/SDR: the unit after storing the register's low-order bytes.
inline uint64_t StoreRight(uint64_t reg, uint64_t mem, unsigned kb, unsigned width)
{
    unsigned shift = 8 * (width - 1 - kb);
    uint64_t ones = WidthOnes(width);
    return ((mem & ~(ones << shift)) | (reg << shift)) & ones;
}

// The bytes of the aligned unit that a left (`left`) or right access at
// address offset `k` touches: [first, first + count) in address order.
struct ByteSpan {
    unsigned first;
    unsigned count;
};
inline ByteSpan TouchedBytes(bool left, unsigned k, unsigned width, bool bigEndian)
{
    bool upper = left == bigEndian;   // from k to the end of the unit
    return upper ? ByteSpan{k, width - k} : ByteSpan{0, k + 1};
}

}   // namespace vr4120
