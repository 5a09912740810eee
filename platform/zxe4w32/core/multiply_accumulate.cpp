// The VR-series multiply and multiply-accumulate instructions.
#include <algorithm>

#include "platform/zxe4w32/core/decode.h"
#include "platform/zxe4w32/core/machine.h"

namespace vr4120 {

namespace {
// Saturating 32-bit accumulation of a 16 x 16-bit product.
uint64_t SaturatedSum(uint64_t acc, uint64_t a, uint64_t b, bool isUnsigned)
{
    if (isUnsigned) {
        uint64_t sum = static_cast<uint64_t>(Low32u(acc)) +
            static_cast<uint64_t>(static_cast<uint16_t>(a)) * static_cast<uint16_t>(b);
        return std::min<uint64_t>(sum, 0xFFFFFFFFull);
    }
    int64_t sum =
        static_cast<int64_t>(Low32s(acc)) + static_cast<int64_t>(static_cast<int16_t>(a)) * static_cast<int16_t>(b);
    sum = std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX);
    return static_cast<uint64_t>(sum);
}
}   // namespace

// MULT/MULTU with a non-zero sa field: MUL, MULHI, MULS, MULSHI, MACC,
// MACCHI, MSAC, MSACHI and their unsigned forms. sa bit 0 marks the family,
// bit 1 negates the product, bit 2 accumulates into HI:LO, bit 3 returns HI
// instead of LO in rd.
void Machine::ExecVrMultiply(uint32_t w)
{
    unsigned sa = Sa(w);
    if (!(sa & 1) || sa > 15)
        return RaiseException(kExcRI);
    uint64_t product = Product32(s_.gpr[Rs(w)], s_.gpr[Rt(w)], w & 1);
    if (sa & 2)
        product = ~product + 1;
    uint64_t acc = (sa & 4) ? (s_.hi << 32) | Low32u(s_.lo) : 0;
    SetHiLoFrom64(acc + product);
    s_.gpr[Rd(w)] = (sa & 8) ? s_.hi : s_.lo;
}

// MACC: bits 10 (saturate), 9 (rd takes HI), 6 (unsigned), as the
// assembler encodes them; with rd 0 and no options it is MADD16. Without
// saturation the 32-bit product is added to HI:LO; with it, a 16-bit
// product is added to LO's 32 bits and clamped.
void Machine::ExecMacc(uint32_t w)
{
    if (w & 0x180)
        return RaiseException(kExcRI);
    bool saturate = w & 0x400, toHi = w & 0x200, isUnsigned = w & 0x40;
    uint64_t a = s_.gpr[Rs(w)], b = s_.gpr[Rt(w)];
    if (saturate) {
        uint64_t sum = SaturatedSum(s_.lo, a, b, isUnsigned);
        s_.lo = SignExtend32(sum);
        s_.hi = isUnsigned ? 0 : SignExtend32(static_cast<uint64_t>(static_cast<int64_t>(sum) >> 32));
    } else {
        SetHiLoFrom64(((s_.hi << 32) | Low32u(s_.lo)) + Product32(a, b, isUnsigned));
    }
    s_.gpr[Rd(w)] = toHi ? s_.hi : s_.lo;
}

// DMACC: bits 10 (saturate), 9 (rd takes HI) and 6 (unsigned); with rd 0
// and no options it is DMADD16. The product is added to LO alone; HI is
// left as it is.
void Machine::ExecDmacc(uint32_t w)
{
    if (w & 0x180)
        return RaiseException(kExcRI);
    bool saturate = w & 0x400, toHi = w & 0x200, isUnsigned = w & 0x40;
    uint64_t a = s_.gpr[Rs(w)], b = s_.gpr[Rt(w)];
    if (saturate)
        s_.lo = SignExtend32(SaturatedSum(s_.lo, a, b, isUnsigned));
    else
        s_.lo += a * b;   // the low 64 bits of the product, signed or not
    s_.gpr[Rd(w)] = toHi ? s_.hi : s_.lo;
}

}   // namespace vr4120
