// CP0 register semantics, the Count/Compare timer, Random and the TLB
// instructions.
#include "platform/zxe4w32/core/address_map.h"
#include "platform/zxe4w32/core/machine.h"

namespace vr4120 {

namespace {
constexpr uint64_t kContextBadVpn2 = 0x01FFFFFF;        // BadVPN2 and the zero bits below it
constexpr uint64_t kXContextBadVpn2 = 0x7FFFFFFFFull;   // R, BadVPN2 and the zero bits
constexpr uint64_t kWatchLoWritable = 0xFFFFFFFB;       // PAddr0 (31:3), R, W
constexpr uint64_t kIndexP = 0x80000000;

uint64_t Low32(uint64_t v) { return v & 0xFFFFFFFFull; }
}   // namespace

uint32_t Machine::CountNow() const { return s_.countBase + static_cast<uint32_t>((s_.cycles - s_.countCycle) >> 1); }

uint32_t Machine::RandomNow() const
{
    uint32_t wired = static_cast<uint32_t>(s_.cp0[kCp0Wired]) & 31;
    uint32_t range = kTlbEntries - wired;
    return kTlbEntries - 1 - static_cast<uint32_t>((s_.cycles - s_.randomCycle) % range);
}

uint64_t Machine::Mfc0(unsigned reg) const
{
    switch (reg) {
    case kCp0Random:
        return RandomNow();
    case kCp0Count:
        return CountNow();
    default:
        return s_.cp0[reg & 31];
    }
}

void Machine::Mtc0(unsigned reg, uint64_t value)
{
    uint64_t& r = s_.cp0[reg & 31];
    switch (reg) {
    case kCp0Index:
        r = (r & kIndexP) | (value & (kTlbEntries - 1));
        break;
    case kCp0EntryLo0:
    case kCp0EntryLo1:
        r = value & kEntryLoWritable;
        break;
    case kCp0Context:
        r = (r & kContextBadVpn2) | (value & ~kContextBadVpn2);
        break;
    case kCp0PageMask:
        r = value & kPageMaskBits;
        break;
    case kCp0Wired:
        r = value & (kTlbEntries - 1);
        s_.randomCycle = s_.cycles;
        break;
    case kCp0Count:
        s_.countBase = static_cast<uint32_t>(value);
        s_.countCycle = s_.cycles;
        ScheduleTimer();
        break;
    case kCp0EntryHi:
        r = value & kEntryHiWritable;
        InvalidateFetch();
        break;
    case kCp0Compare:
        r = Low32(value);
        s_.cp0[kCp0Cause] &= ~static_cast<uint64_t>(kCauseTimerIP);
        ScheduleTimer();
        break;
    case kCp0Status:
        r = (r & ~static_cast<uint64_t>(kStatusWritable)) | (Low32(value) & kStatusWritable);
        ModeChanged();
        interruptCheck_ = true;
        break;
    case kCp0Cause:
        r = (r & ~static_cast<uint64_t>(kCauseSoftIP)) | (value & kCauseSoftIP);
        interruptCheck_ = true;
        break;
    case kCp0Epc:
    case kCp0ErrorEpc:
        r = value;
        break;
    case kCp0Config:
        r = (r & ~static_cast<uint64_t>(kConfigK0)) | (value & kConfigK0);
        break;
    case kCp0LLAddr:
    case kCp0TagLo:
    case kCp0TagHi:
        r = Low32(value);
        break;
    case kCp0WatchLo:
        r = value & kWatchLoWritable;
        ModeChanged();
        break;
    case kCp0WatchHi:
        r = value & 0xF;
        break;
    case kCp0XContext:
        r = (r & kXContextBadVpn2) | (value & ~kXContextBadVpn2);
        break;
    case kCp0Perr:
        r = value & 0xFF;
        break;
    default:
        break;   // Random, BadVAddr, PRId, CacheErr and the unused numbers are read-only
    }
}

void Machine::ModeChanged()
{
    uint32_t status = static_cast<uint32_t>(s_.cp0[kCp0Status]);
    AddressMode mode = ModeFromStatus(status);
    kernel_ = mode.privilege == 0;
    allow64_ = kernel_ || (mode.privilege == 1 ? mode.sx : mode.ux);
    watchEnabled_ = (s_.cp0[kCp0WatchLo] & 3) != 0;
    dataFastLimit_ = (kernel_ && !watchEnabled_ && ramSize_ >= 8) ? kKseg01Size : 0;
    InvalidateFetch();
}

// Count advances every second cycle; the timer interrupt (IP7) is raised
// when it becomes equal to Compare.
void Machine::ScheduleTimer()
{
    uint64_t steps = (s_.cycles - s_.countCycle) >> 1;
    uint32_t delta = static_cast<uint32_t>(s_.cp0[kCp0Compare]) - CountNow();
    uint64_t ahead = delta ? delta : (1ull << 32);
    timerCycle_ = s_.countCycle + 2 * (steps + ahead);
}

void Machine::TimerFired()
{
    s_.cp0[kCp0Cause] |= kCauseTimerIP;
    interruptCheck_ = true;
    UpdateAttention();
    ScheduleTimer();
}

void Machine::TlbRead()
{
    const TlbEntry& e = s_.tlb[s_.cp0[kCp0Index] & (kTlbEntries - 1)];
    s_.cp0[kCp0PageMask] = e.pageMask;
    s_.cp0[kCp0EntryHi] = e.entryHi;
    s_.cp0[kCp0EntryLo0] = e.entryLo0;
    s_.cp0[kCp0EntryLo1] = e.entryLo1;
    InvalidateFetch();
}

void Machine::TlbWrite(unsigned index)
{
    TlbEntry e;
    e.pageMask = static_cast<uint32_t>(s_.cp0[kCp0PageMask]);
    e.entryHi = s_.cp0[kCp0EntryHi];
    e.entryLo0 = s_.cp0[kCp0EntryLo0];
    e.entryLo1 = s_.cp0[kCp0EntryLo1];
    s_.tlb[index & (kTlbEntries - 1)] = TlbNormalize(e);
    InvalidateFetch();
}

void Machine::TlbProbe()
{
    TlbMatch m = TlbLookup(s_.tlb, s_.cp0[kCp0EntryHi], Asid());
    if (m.index < 0)
        s_.cp0[kCp0Index] |= kIndexP;
    else
        s_.cp0[kCp0Index] = static_cast<uint64_t>(m.index);
}

}   // namespace vr4120
