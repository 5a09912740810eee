// Exception entry (Cause, EPC, BadVAddr, Context/XContext, vectors), the
// interrupt check and ERET.
#include "platform/zxe4w32/core/machine.h"

namespace vr4120 {

// Exceptions are entered through EnterException. RaiseException, RaiseAddressError and
// RaiseTlbException feed it after filling BadVAddr and, for TLB faults, Context, XContext and
// EntryHi. EnterException saves EPC and the BD bit only while EXL is clear, puts the code and
// coprocessor number into Cause, sets EXL and sends the PC to a vector based on BEV.
// TakeInterruptIfPending raises an interrupt between instructions when IE is set, EXL and ERL are
// clear and a Cause pending bit meets a Status mask bit. Eret returns through ErrorEPC when ERL is
// set and through EPC otherwise, drops the link bit and asks the loop to check for interrupts
// again.
void Machine::RaiseException(int code, unsigned coprocessor) { EnterException(code, coprocessor, kVectorGeneral); }

void Machine::RaiseAddressError(uint64_t vaddr, bool store)
{
    s_.cp0[kCp0BadVAddr] = vaddr;
    RaiseException(store ? kExcAdES : kExcAdEL);
}

void Machine::RaiseTlbException(uint64_t vaddr, int code, bool refill, bool wide)
{
    constexpr uint64_t kContextPteBase = ~0x01FFFFFFull;
    constexpr uint64_t kXContextPteBase = ~0x7FFFFFFFFull;
    // The low 11 bits are dropped. For example, vaddr 0x00403800 gives vpn2 0x807, which lands in
    // Context as 0x8070 under the kept base bits.
    uint64_t vpn2 = vaddr >> 11;
    s_.cp0[kCp0BadVAddr] = vaddr;
    s_.cp0[kCp0Context] = (s_.cp0[kCp0Context] & kContextPteBase) | ((vpn2 & 0x1FFFFF) << 4);
    s_.cp0[kCp0XContext] =
        (s_.cp0[kCp0XContext] & kXContextPteBase) | ((vaddr >> 62) << 33) | ((vpn2 & 0x1FFFFFFF) << 4);
    s_.cp0[kCp0EntryHi] = (vaddr & (kEntryHiR | kEntryHiVpn2)) | (s_.cp0[kCp0EntryHi] & kEntryHiAsid);
    uint64_t offset = !refill ? kVectorGeneral : wide ? kVectorXTlbRefill : kVectorTlbRefill;
    EnterException(code, 0, offset);
}

void Machine::EnterException(int code, unsigned coprocessor, uint64_t offset)
{
    uint64_t& status = s_.cp0[kCp0Status];
    uint64_t& cause = s_.cp0[kCp0Cause];
    if (!(status & kStatusEXL)) {
        // In a delay slot, EPC points back at the branch (currentPc_ - 4), so the branch runs
        // again on return, and BD is set to show it.
        s_.cp0[kCp0Epc] = inDelaySlot_ ? currentPc_ - 4 : currentPc_;
        cause = inDelaySlot_ ? cause | kCauseBD : cause & ~static_cast<uint64_t>(kCauseBD);
    } else {
        offset = kVectorGeneral;   // a nested exception, refills included, goes to the general vector
    }
    cause = (cause & ~static_cast<uint64_t>(kCauseExcCode | kCauseCE)) | (static_cast<uint64_t>(code) << 2) |
        (static_cast<uint64_t>(coprocessor & 3) << 28);
    status |= kStatusEXL;
    uint64_t base = (status & kStatusBEV) ? kVectorBaseBev : kVectorBase;
    s_.pc = base + offset;
    s_.nextPc = s_.pc + 4;
    delaySlotNext_ = false;
    exceptionTaken_ = static_cast<int8_t>(code);
    ModeChanged();
    // The same vector hit again on the very next cycle means the handler itself faults at once.
    if (currentPc_ == exceptionVector_ && s_.cycles == exceptionCycle_ + 1)
        StopAfter(StopReason::kFault);   // it would go on faulting there for ever
    exceptionVector_ = s_.pc;
    exceptionCycle_ = s_.cycles;
}

bool Machine::InterruptPending() const
{
    uint64_t status = s_.cp0[kCp0Status];
    if (!(status & kStatusIE) || (status & (kStatusEXL | kStatusERL)))
        return false;
    return (s_.cp0[kCp0Cause] & status & kStatusIM) != 0;
}

void Machine::TakeInterruptIfPending()
{
    if (!InterruptPending()) {
        interruptCheck_ = false;
        UpdateAttention();
        return;
    }
    currentPc_ = s_.pc;
    inDelaySlot_ = false;
    exceptionTaken_ = -1;
    hasData_ = false;
    RaiseException(kExcInt);
    Retired(0);
}

void Machine::Eret()
{
    uint64_t& status = s_.cp0[kCp0Status];
    uint64_t target;
    if (status & kStatusERL) {
        target = s_.cp0[kCp0ErrorEpc];
        status &= ~static_cast<uint64_t>(kStatusERL);
    } else {
        target = s_.cp0[kCp0Epc];
        status &= ~static_cast<uint64_t>(kStatusEXL);
    }
    s_.llBit = false;
    s_.pc = target;
    s_.nextPc = target + 4;
    ModeChanged();
    interruptCheck_ = true;
    UpdateAttention();
}

}   // namespace vr4120
