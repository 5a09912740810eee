// Slow paths of memory access: translation with its exceptions, the watch
// registers, the bus, unaligned partial accesses and the data hooks.
#include <algorithm>
#include <cstring>

#include "platform/zxe4w32/core/address_map.h"
#include "platform/zxe4w32/core/machine.h"
#include "platform/zxe4w32/core/unaligned.h"

namespace vr4120 {

bool Machine::TranslateData(uint64_t vaddr, bool store, uint64_t& paddr, uint64_t* pageSize)
{
    // Uses the running mode from Status, not Translate's kernel view, and raises the exception
    // itself before returning false.
    Segment seg = DecodeAddress(vaddr, ModeFromStatus(static_cast<uint32_t>(s_.cp0[kCp0Status])));
    if (seg.space == Space::kAddressError) {
        RaiseAddressError(vaddr, store);
        return false;
    }
    if (seg.space == Space::kUnmapped) {
        paddr = seg.paddr;
        // pageSize 0 tells FetchSlow that the address was unmapped.
        if (pageSize)
            *pageSize = 0;
        return true;
    }
    // The checks run in a fixed order: no match raises a refill, a match with V clear raises the
    // same code without refill, and a store to an entry with D clear raises Mod.
    int miss = store ? kExcTlbS : kExcTlbL;
    TlbMatch m = TlbLookup(s_.tlb, vaddr, Asid());
    if (m.index < 0) {
        RaiseTlbException(vaddr, miss, true, seg.wide);
        return false;
    }
    if (!(m.entryLo & kEntryLoV)) {
        RaiseTlbException(vaddr, miss, false, seg.wide);
        return false;
    }
    if (store && !(m.entryLo & kEntryLoD)) {
        RaiseTlbException(vaddr, kExcMod, false, seg.wide);
        return false;
    }
    paddr = TlbPhysical(m, vaddr);
    if (pageSize)
        *pageSize = m.pageSize;
    return true;
}

// WatchLo holds physical address bits 31:3 with the R and W enables, WatchHi
// bits 35:32. Not taken while an exception is being handled.
bool Machine::WatchHit(uint64_t paddr, bool store)
{
    if (!watchEnabled_)
        return false;
    uint64_t lo = s_.cp0[kCp0WatchLo];
    // Bit 0 of WatchLo enables stores, bit 1 loads.
    if (!(lo & (store ? 1 : 2)))
        return false;
    if (s_.cp0[kCp0Status] & (kStatusEXL | kStatusERL))
        return false;
    // The match is per doubleword: WatchLo 0x1003 with WatchHi 0 watches 0x1000 to 0x1007.
    uint64_t watched = (s_.cp0[kCp0WatchHi] << 32) | (lo & ~7ull);
    if ((paddr & ~7ull) != watched)
        return false;
    // The exception is raised before the access, so callers return without touching memory.
    RaiseException(kExcWatch);
    return true;
}

bool Machine::BusRead(uint64_t paddr, uint8_t* bytes, unsigned size, BusAccess access)
{
    // Writing the test as size <= ramSize_ - paddr cannot overflow the way paddr + size could; the
    // first test keeps the subtraction from wrapping.
    if (paddr < ramSize_ && size <= ramSize_ - paddr) {
        std::memcpy(bytes, ram_ + paddr, size);
        return true;
    }
    return bus_.Read(paddr, bytes, size, access);
}

bool Machine::BusWrite(uint64_t paddr, const uint8_t* bytes, unsigned size, BusAccess access)
{
    if (paddr < ramSize_ && size <= ramSize_ - paddr) {
        std::memcpy(ram_ + paddr, bytes, size);
        // Only RAM writes are reported to decoded_; writes sent to the bus are not.
        decoded_.Written(paddr, size);
        return true;
    }
    return bus_.Write(paddr, bytes, size, access);
}

uint64_t Machine::FromBytes(const uint8_t* bytes, unsigned size) const
{
    uint64_t v = 0;
    for (unsigned i = 0; i < size; ++i) {
        // Bytes 12 34 give 0x1234 in big-endian order and 0x3412 in little-endian order; ToBytes
        // is the inverse.
        unsigned at = bigEndian_ ? i : size - 1 - i;
        v = (v << 8) | bytes[at];
    }
    return v;
}

void Machine::ToBytes(uint64_t value, unsigned size, uint8_t* bytes) const
{
    for (unsigned i = 0; i < size; ++i) {
        unsigned at = bigEndian_ ? size - 1 - i : i;
        bytes[at] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void Machine::NoteData(uint64_t vaddr, uint64_t paddr, unsigned size, bool store, uint64_t value)
{
    // Nothing is built unless a data or retire hook is enabled.
    if (!(hookKinds_ & (kHookData | kHookRetire)))
        return;
    DataAccess a;
    a.vaddr = vaddr;
    a.paddr = paddr;
    a.value = value;
    a.size = static_cast<uint8_t>(size);
    a.store = store;
    if (hookKinds_ & kHookRetire) {
        // The retire record takes the access from data_.
        hasData_ = true;
        data_ = a;
    }
    if ((hookKinds_ & kHookData) && hooks_->OnDataAccess(a, Asid()))
        StopAfter(StopReason::kDataHook);
}

bool Machine::FetchSlow(uint64_t pc, uint32_t& word)
{
    // A misaligned PC raises an address error before any translation.
    if (pc & 3) {
        RaiseAddressError(pc, false);
        return false;
    }
    uint64_t paddr, pageSize;
    // A fetch translates as a load, so its TLB faults use the load codes.
    if (!TranslateData(pc, false, paddr, &pageSize))
        return false;
    uint8_t bytes[4];
    if (!BusRead(paddr, bytes, 4, BusAccess::kFetch)) {
        RaiseException(kExcIbe);
        return false;
    }
    word = static_cast<uint32_t>(FromBytes(bytes, 4));
    // Remember the RAM page (or, unmapped, the whole RAM) for the next fetches.
    uint64_t span = pageSize ? pageSize : std::min<uint64_t>(ramSize_, kKsegPhysMask + 1);
    uint64_t physBase = pageSize ? paddr & ~(pageSize - 1) : 0;
    if (physBase + span <= ramSize_ && span >= 4 && paddr >= physBase) {
        fetchBase_ = pc - (paddr - physBase);
        fetchLength_ = span - 3;
        fetchHost_ = ram_ + physBase;
        fetchPhys_ = physBase;
    }
    return true;
}

bool Machine::LoadSlow(uint64_t vaddr, unsigned size, uint64_t& value)
{
    // size is 1, 2, 4 or 8, so size - 1 masks the misaligned bits.
    if (vaddr & (size - 1)) {
        RaiseAddressError(vaddr, false);
        return false;
    }
    uint64_t paddr;
    if (!TranslateData(vaddr, false, paddr) || WatchHit(paddr, false))
        return false;
    uint8_t bytes[8];
    if (!BusRead(paddr, bytes, size, BusAccess::kLoad)) {
        RaiseException(kExcDbe);
        return false;
    }
    value = FromBytes(bytes, size);
    // LL and LLD read this back.
    lastPaddr_ = paddr;
    NoteData(vaddr, paddr, size, false, value);
    return true;
}

bool Machine::StoreSlow(uint64_t vaddr, unsigned size, uint64_t value)
{
    if (vaddr & (size - 1)) {
        RaiseAddressError(vaddr, true);
        return false;
    }
    uint64_t paddr;
    if (!TranslateData(vaddr, true, paddr) || WatchHit(paddr, true))
        return false;
    uint8_t bytes[8];
    ToBytes(value, size, bytes);
    if (!BusWrite(paddr, bytes, size, BusAccess::kStore)) {
        RaiseException(kExcDbe);
        return false;
    }
    NoteData(vaddr, paddr, size, true, value);
    return true;
}

bool Machine::LoadPartial(uint64_t vaddr, unsigned width, bool left, uint64_t& reg)
{
    // k is the offset inside the aligned unit. The whole unit is read, but only the bytes the
    // instruction takes are reported.
    unsigned k = static_cast<unsigned>(vaddr) & (width - 1);
    uint64_t paddr;
    if (!TranslateData(vaddr, false, paddr) || WatchHit(paddr, false))
        return false;
    uint64_t unit = paddr - k;
    uint8_t bytes[8];
    if (!BusRead(unit, bytes, width, BusAccess::kLoad)) {
        RaiseException(kExcDbe);
        return false;
    }
    ByteSpan span = TouchedBytes(left, k, width, bigEndian_);
    uint64_t alignedVaddr = vaddr - k;
    NoteData(alignedVaddr + span.first, unit + span.first, span.count, false,
             FromBytes(bytes + span.first, span.count));
    uint64_t mem = FromBytes(bytes, width);
    unsigned kb = BigEndianOffset(vaddr, width, bigEndian_);
    reg = left ? MergeLeft(reg, mem, kb, width) : MergeRight(reg, mem, kb, width);
    return true;
}

bool Machine::StorePartial(uint64_t vaddr, unsigned width, bool left, uint64_t reg)
{
    unsigned k = static_cast<unsigned>(vaddr) & (width - 1);
    uint64_t paddr;
    if (!TranslateData(vaddr, true, paddr) || WatchHit(paddr, true))
        return false;
    uint64_t unit = paddr - k;
    unsigned kb = BigEndianOffset(vaddr, width, bigEndian_);
    // Untouched bytes are built as 0, but only span.count bytes starting at span.first are
    // written, so those zeros never reach memory.
    uint64_t merged = left ? StoreLeft(reg, 0, kb, width) : StoreRight(reg, 0, kb, width);
    uint8_t bytes[8];
    ToBytes(merged, width, bytes);
    ByteSpan span = TouchedBytes(left, k, width, bigEndian_);
    if (!BusWrite(unit + span.first, bytes + span.first, span.count, BusAccess::kStore)) {
        RaiseException(kExcDbe);
        return false;
    }
    NoteData(vaddr - k + span.first, unit + span.first, span.count, true, FromBytes(bytes + span.first, span.count));
    return true;
}

}   // namespace vr4120
