// CP0 moves and operations, CACHE, and the SPECIAL2 map (MAD/MADU and the
// debug instructions).
#include "platform/zxe4w32/core/decode.h"
#include "platform/zxe4w32/core/machine.h"

namespace vr4120 {

namespace {
// CO-function codes of COP0.
enum : unsigned {
    kTlbr = 0x01,
    kTlbwi = 0x02,
    kTlbwr = 0x06,
    kTlbp = 0x08,
    kEret = 0x18,
    kStandby = 0x21,
    kSuspend = 0x22,
    kHibernate = 0x23,
};
}   // namespace

void Machine::ExecCop0(uint32_t w)
{
    if (!kernel_ && !(s_.cp0[kCp0Status] & kStatusCU0))
        return RaiseException(kExcCpU, 0);
    uint64_t* r = s_.gpr;
    switch (Rs(w)) {
    case 0x00:
        r[Rt(w)] = SignExtend32(Mfc0(Rd(w)));
        return;   // MFC0
    case 0x01:
        r[Rt(w)] = Mfc0(Rd(w));
        return;   // DMFC0
    case 0x04:
        Mtc0(Rd(w), SignExtend32(r[Rt(w)]));
        UpdateAttention();
        return;   // MTC0
    case 0x05:
        Mtc0(Rd(w), r[Rt(w)]);
        UpdateAttention();
        return;   // DMTC0
    default:
        break;
    }
    if (!(w & (1u << 25)))
        return RaiseException(kExcRI);   // BC0 and the other moves
    switch (w & 63) {
    case kTlbr:
        TlbRead();
        return;
    case kTlbwi:
        TlbWrite(static_cast<unsigned>(s_.cp0[kCp0Index]));
        return;
    case kTlbwr:
        TlbWrite(RandomNow());
        return;
    case kTlbp:
        TlbProbe();
        return;
    case kEret:
        Eret();
        return;
    // Low-power modes end at the next interrupt; with nothing to wait for in
    // the simulator they complete at once.
    case kStandby:
    case kSuspend:
    case kHibernate:
        return;
    default:
        RaiseException(kExcRI);
        return;
    }
}

// CACHE has no effect on data here; the operation is reported to the hook.
void Machine::ExecCacheOp(uint32_t w)
{
    if (!kernel_ && !(s_.cp0[kCp0Status] & kStatusCU0))
        return RaiseException(kExcCpU, 0);
    if (!(hookKinds_ & kHookCache))
        return;
    uint64_t vaddr = s_.gpr[Rs(w)] + Imm(w), paddr = 0;
    Translate(vaddr, &paddr);
    hooks_->OnCacheOp(Rt(w), vaddr, paddr);
}

void Machine::ExecSpecial2(uint32_t w)
{
    switch (w & 63) {
    case 0x00:   // MAD
    case 0x01:   // MADU
        SetHiLoFrom64(((s_.hi << 32) | Low32u(s_.lo)) + Product32(s_.gpr[Rs(w)], s_.gpr[Rt(w)], w & 1));
        return;
    case 0x3F:
        StopAfter(StopReason::kDebugBreak);
        return;   // DBREAK (SDBBP)
    // DRET, MFDR and MTDR belong to debug mode, which the emulator keeps to
    // itself: a program meets them as reserved instructions.
    default:
        RaiseException(kExcRI);
        return;
    }
}

}   // namespace vr4120
