// Construction, reset, register access for the API, breakpoints, hooks and
// memory access by virtual address.
#include "platform/zxe4w32/core/machine.h"

#include <algorithm>
#include <bit>

#include "platform/zxe4w32/core/address_map.h"

namespace vr4120 {

// Each step relies on the one before it. The hook filters start full. RefreshBus attaches RAM.
// SetBigEndian comes before Reset, because Reset rebuilds Config.BE from bigEndian_ alone and
// leaves swap_ untouched.
Machine::Machine(PhysicalBus& bus)
    : bus_(bus)
{
    // A default pattern ignores all 32 bits, so FillFilter sets all 4096 bits of both hook
    // filters: the hooks are asked at every address until SetHookAddresses narrows them.
    const AddressPattern every;
    SetHookAddresses({&every, 1}, {&every, 1});
    RefreshBus();
    SetBigEndian(true);
    Reset();
}

void Machine::RefreshBus()
{
    PhysicalBus::RamWindow ram = bus_.Ram();
    ram_ = ram.base;
    // A null base counts as no RAM. Size 0 sends every access in BusRead and BusWrite to the bus,
    // since no paddr is below 0.
    ramSize_ = ram.base ? ram.size : 0;
    // The decoded-code cache and the derived address-space view are rebuilt against the new RAM
    // window.
    decoded_.Attach(ramSize_);
    ModeChanged();
}

void Machine::Reset()
{
    s_ = CpuState{};
    s_.cp0[kCp0Status] = kResetStatus;
    // BE comes from the current byte order, not from kResetConfig, so a reset keeps what
    // SetBigEndian chose.
    s_.cp0[kCp0Config] = (kResetConfig & ~kConfigBE) | (bigEndian_ ? kConfigBE : 0);
    s_.cp0[kCp0PrId] = kResetPrId;
    interruptCheck_ = false;
    stopAfter_ = false;
    // SetPc also drops any pending delay slot and clears lastPc_ and exceptionVector_, so nothing
    // from before the reset carries over.
    SetPc(kResetVector);
    ModeChanged();
    ScheduleTimer();
    UpdateAttention();
}

void Machine::SetBigEndian(bool big)
{
    // Decoded words are dropped only when the order really changes; setting the same order keeps
    // them.
    if (big != bigEndian_)
        decoded_.ForgetAll();   // the words read otherwise now
    bigEndian_ = big;
    // For example, a big-endian target on a little-endian host gives swap_ true.
    swap_ = big != (std::endian::native == std::endian::big);
    s_.cp0[kCp0Config] = (s_.cp0[kCp0Config] & ~static_cast<uint64_t>(kConfigBE)) | (big ? kConfigBE : 0);
    InvalidateFetch();
}

void Machine::SetGpr(unsigned n, uint64_t value)
{
    // Register 0 stays zero, so writes to it are dropped. The index wraps: SetGpr(33, v) writes
    // r1, and SetGpr(32, v) is dropped.
    if ((n & 31) != 0)
        s_.gpr[n & 31] = value;
}

void Machine::SetPc(uint64_t pc)
{
    // stoppedInSlot_ survives only when the PC is set to the value it already has.
    if (pc != s_.pc)
        stoppedInSlot_ = false;   // a run from elsewhere
    s_.pc = pc;
    s_.nextPc = pc + 4;
    delaySlotNext_ = false;
    lastPc_ = ~0ull;
    exceptionVector_ = ~0ull;
}

uint64_t Machine::ReadCp0(unsigned reg) { return Mfc0(reg & 31); }

void Machine::WriteCp0(unsigned reg, uint64_t value)
{
    // attention_ is recomputed after the write, so any flag the write changed takes effect before
    // a fast loop runs again.
    Mtc0(reg & 31, value);
    UpdateAttention();
}

void Machine::WriteTlb(unsigned index, const TlbEntry& entry)
{
    // The index wraps modulo kTlbEntries. The fetch window is dropped because the page it was
    // cached from may no longer map the same way.
    s_.tlb[index % kTlbEntries] = TlbNormalize(entry);
    InvalidateFetch();
}

void Machine::SetHooks(DebugHooks* hooks, unsigned kinds)
{
    hooks_ = hooks;
    // A null hooks object always gets no kinds, so code that tests hookKinds_ before calling
    // hooks_ never reaches a null pointer.
    hookKinds_ = hooks ? kinds : 0;
    ModeChanged();
    UpdateCheckFilters();
    UpdateAttention();
}

// Sets the bits of `filter` that address bits [shift, shift + 12) take in
// some address one of the patterns holds.
void Machine::FillFilter(uint64_t (&filter)[64], std::span<const AddressPattern> patterns, unsigned shift)
{
    std::fill(std::begin(filter), std::end(filter), 0);
    // For each of the 4096 values of the field's bits, the bit is set when the pattern's
    // non-ignored bits inside the field agree. An `outside` pattern sets every bit. Example: value
    // 0x1234, ignore 0, shift 2 sets only bit 0x48D.
    const uint32_t field = 0xFFFu << shift;
    for (const AddressPattern& p : patterns)
        for (uint32_t bit = 0; bit < 4096; ++bit)
            if (p.outside || (((bit << shift) ^ p.value) & ~p.ignore & field) == 0)
                FilterAdd(filter, bit);
}

void Machine::SetHookAddresses(std::span<const AddressPattern> instructions, std::span<const AddressPattern> data)
{
    // Shift 2 matches FilterBit ((pc >> 2) & 4095); shift 0 matches DataNeedsCheck (vaddr & 4095).
    FillFilter(hookPcFilter_, instructions, 2);   // as FilterBit
    FillFilter(hookDataFilter_, data, 0);
    UpdateCheckFilters();
}

void Machine::UpdateCheckFilters()
{
    const bool instructions = hookKinds_ & kHookInstruction, data = hookKinds_ & kHookData;
    pcChecks_ = dataChecks_ = false;
    for (unsigned i = 0; i < 64; ++i) {
        // Breakpoints always enter the PC filter; hook addresses enter only while their kind is
        // enabled. pcChecks_ and dataChecks_ let the loops skip the lookup when a filter is empty.
        pcCheckFilter_[i] = breakFilter_[i] | (instructions ? hookPcFilter_[i] : 0);
        dataCheckFilter_[i] = data ? hookDataFilter_[i] : 0;
        pcChecks_ |= pcCheckFilter_[i] != 0;
        dataChecks_ |= dataCheckFilter_[i] != 0;
    }
}

void Machine::UpdateAttention() { attention_ = skipChecks_ || interruptCheck_ || stopAfter_; }

// ---- Breakpoints

void Machine::AddBreakpoint(uint64_t vaddr)
{
    // The list stays sorted for the binary searches, and a duplicate is ignored.
    auto at = std::lower_bound(breakpoints_.begin(), breakpoints_.end(), vaddr);
    if (at != breakpoints_.end() && *at == vaddr)
        return;
    breakpoints_.insert(at, vaddr);
    FilterAdd(breakFilter_, FilterBit(vaddr));
    UpdateCheckFilters();
}

void Machine::RemoveBreakpoint(uint64_t vaddr)
{
    auto at = std::lower_bound(breakpoints_.begin(), breakpoints_.end(), vaddr);
    if (at == breakpoints_.end() || *at != vaddr)
        return;
    breakpoints_.erase(at);
    // Breakpoints share filter bits (0x1000 and 0x5000 both give bit 0x400), so the filter is
    // rebuilt from those left rather than clearing one bit.
    std::fill(std::begin(breakFilter_), std::end(breakFilter_), 0);
    for (uint64_t b : breakpoints_)
        FilterAdd(breakFilter_, FilterBit(b));
    UpdateCheckFilters();
}

void Machine::ClearBreakpoints()
{
    breakpoints_.clear();
    std::fill(std::begin(breakFilter_), std::end(breakFilter_), 0);
    UpdateCheckFilters();
}

bool Machine::HasBreakpoint(uint64_t vaddr) const
{
    return std::binary_search(breakpoints_.begin(), breakpoints_.end(), vaddr);
}

// ---- Memory by virtual address

MemResult Machine::Translate(uint64_t vaddr, uint64_t* paddr) const
{
    // Uses the kernel view and raises no exception, unlike TranslateData.
    Segment seg = DecodeAddress(vaddr, KernelView(static_cast<uint32_t>(s_.cp0[kCp0Status])));
    if (seg.space == Space::kAddressError)
        return MemResult::kAddressError;
    if (seg.space == Space::kUnmapped) {
        *paddr = seg.paddr;
        return MemResult::kOk;
    }
    TlbMatch m = TlbLookup(s_.tlb, vaddr, Asid());
    // No match and an invalid entry both give kUnmapped. The D bit is not checked, so debug writes
    // reach clean pages.
    if (m.index < 0 || !(m.entryLo & kEntryLoV))
        return MemResult::kUnmapped;
    *paddr = TlbPhysical(m, vaddr);
    return MemResult::kOk;
}

namespace {
// Calls `access(paddr, offset, size)` for each piece of the range that
// lies within one aligned doubleword (and so within one page).
template <typename Access> MemResult ForEachPhysical(const Machine& m, uint64_t vaddr, size_t length, Access access)
{
    for (size_t done = 0; done < length;) {
        uint64_t va = vaddr + done, pa = 0;
        // Each piece ends at the next 8-byte boundary. Example: vaddr ending in 5 with length 10
        // gives 3 bytes, then 7. Each piece is translated on its own, and the loop stops at the
        // first failure, leaving earlier pieces done.
        unsigned n = static_cast<unsigned>(std::min<size_t>(length - done, 8 - (va & 7)));
        MemResult r = m.Translate(va, &pa);
        if (r != MemResult::kOk)
            return r;
        if (!access(pa, done, n))
            return MemResult::kBusError;
        done += n;
    }
    return MemResult::kOk;
}
}   // namespace

MemResult Machine::ReadVirtual(uint64_t vaddr, uint8_t* out, size_t length)
{
    return ForEachPhysical(*this, vaddr, length, [&](uint64_t pa, size_t offset, unsigned n) {
        return BusRead(pa, out + offset, n, BusAccess::kDebug);
    });
}

MemResult Machine::WriteVirtual(uint64_t vaddr, const uint8_t* in, size_t length)
{
    // BusWrite reports RAM writes to decoded_, so code the debugger writes is seen there.
    return ForEachPhysical(*this, vaddr, length, [&](uint64_t pa, size_t offset, unsigned n) {
        return BusWrite(pa, in + offset, n, BusAccess::kDebug);
    });
}

}   // namespace vr4120
