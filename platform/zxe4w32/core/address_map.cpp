#include "platform/zxe4w32/core/address_map.h"

#include "platform/zxe4w32/core/cp0.h"

namespace vr4120 {

namespace {

constexpr uint64_t kUserSize64 = 1ull << 40;   // 1 TB of user space in 64-bit addressing
constexpr uint64_t kXsseg = 0x4000000000000000ull;
constexpr uint64_t kXkphys = 0x8000000000000000ull;
constexpr uint64_t kXkseg = 0xC000000000000000ull;
constexpr uint64_t kXksegEnd = 0xC00000FF80000000ull;
constexpr uint64_t kSseg32 = 0xFFFFFFFFC0000000ull;   // ksseg / sseg / csseg
constexpr uint64_t kSseg32End = 0xFFFFFFFFE0000000ull;

Segment Mapped(bool wide) { return {Space::kMapped, 0, wide}; }
Segment Unmapped(uint64_t paddr) { return {Space::kUnmapped, paddr, false}; }
Segment Error() { return {}; }

bool IsSignExtended32(uint64_t v) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v))) == v; }

// The low part of user space: unmapped at error level (the first 2 GB).
Segment UserSpace(uint64_t vaddr, const AddressMode& mode, bool wide)
{
    if (mode.privilege == 0 && mode.erl && vaddr < 0x80000000ull)
        return Unmapped(vaddr);
    return Mapped(wide);
}

Segment Decode32(uint64_t vaddr, const AddressMode& mode)
{
    if (!IsSignExtended32(vaddr))
        return Error();
    if (vaddr < 0x80000000ull)
        return UserSpace(vaddr, mode, false);
    if (mode.privilege == 2)
        return Error();
    bool sseg = vaddr >= kSseg32 && vaddr < kSseg32End;
    if (mode.privilege == 1)
        return sseg ? Mapped(false) : Error();
    if (vaddr - kKseg0 < kKseg01Size)
        return Unmapped(vaddr & kKsegPhysMask);
    return Mapped(false);   // ksseg and kseg3
}

Segment Decode64(uint64_t vaddr, const AddressMode& mode)
{
    if (vaddr < kUserSize64)
        return UserSpace(vaddr, mode, true);
    if (mode.privilege == 2)
        return Error();
    if (vaddr >= kXsseg && vaddr - kXsseg < kUserSize64)
        return Mapped(true);
    bool compat = vaddr >= kKseg0;
    bool csseg = vaddr >= kSseg32 && vaddr < kSseg32End;
    if (mode.privilege == 1)
        return csseg ? Mapped(true) : Error();
    if (vaddr >= kXkphys && vaddr < kXkseg) {
        // Bits 61:59 are the cache attribute; the physical address is 32 bits.
        if ((vaddr & 0x07FFFFFF00000000ull) != 0)
            return Error();
        return Unmapped(vaddr & 0xFFFFFFFFull);
    }
    if (vaddr >= kXkseg && vaddr < kXksegEnd)
        return Mapped(true);
    if (!compat)
        return Error();
    if (vaddr - kKseg0 < kKseg01Size)
        return Unmapped(vaddr & kKsegPhysMask);
    return Mapped(true);   // cksseg and ckseg3
}

}   // namespace

AddressMode ModeFromStatus(uint32_t status)
{
    AddressMode m;
    bool exception = status & (kStatusEXL | kStatusERL);
    m.privilege = exception ? 0 : (status & kStatusKSU) >> 3;
    if (m.privilege > 2)
        m.privilege = 2;   // KSU 3 is undefined; treat as user
    m.ux = status & kStatusUX;
    m.sx = status & kStatusSX;
    m.kx = status & kStatusKX;
    m.erl = status & kStatusERL;
    return m;
}

AddressMode KernelView(uint32_t status)
{
    AddressMode m = ModeFromStatus(status);
    m.privilege = 0;
    return m;
}

Segment DecodeAddress(uint64_t vaddr, const AddressMode& mode)
{
    bool wide = mode.privilege == 0 ? mode.kx : mode.privilege == 1 ? mode.sx : mode.ux;
    return wide ? Decode64(vaddr, mode) : Decode32(vaddr, mode);
}

}   // namespace vr4120
