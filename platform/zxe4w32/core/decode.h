// Instruction word fields and the arithmetic helpers the interpreter shares.
#pragma once

#include <cstdint>

namespace vr4120 {

inline unsigned Rs(uint32_t w) { return (w >> 21) & 31; }
inline unsigned Rt(uint32_t w) { return (w >> 16) & 31; }
inline unsigned Rd(uint32_t w) { return (w >> 11) & 31; }
inline unsigned Sa(uint32_t w) { return (w >> 6) & 31; }
inline uint64_t Imm(uint32_t w) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(w))); }
// The low word of v, sign-extended to 64 bits.
inline uint64_t SignExtend32(uint64_t v)
{
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v)));
}
inline int32_t Low32s(uint64_t v) { return static_cast<int32_t>(v); }
inline uint32_t Low32u(uint64_t v) { return static_cast<uint32_t>(v); }

inline uint32_t Rotr32(uint32_t v, unsigned n) { return n ? (v >> n) | (v << (32 - n)) : v; }
inline uint64_t Rotr64(uint64_t v, unsigned n) { return n ? (v >> n) | (v << (64 - n)) : v; }

// 32-bit signed product of the low words, as a 64-bit value.
inline uint64_t Product32(uint64_t a, uint64_t b, bool isUnsigned)
{
    if (isUnsigned)
        return static_cast<uint64_t>(Low32u(a)) * Low32u(b);
    return static_cast<uint64_t>(static_cast<int64_t>(Low32s(a)) * Low32s(b));
}

}   // namespace vr4120
