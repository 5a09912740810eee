/*
 * Looks up virtual addresses in the 32-entry joint TLB and normalises entries for writing; a
 * lookup returns the first matching entry and picks one page of its even/odd pair.
 */
#include "platform/zxe4w32/core/tlb.h"

#include <bit>

namespace vr4120 {

TlbMatch TlbLookup(const TlbEntry (&tlb)[kTlbEntries], uint64_t vaddr, uint8_t asid)
{
    for (unsigned i = 0; i < kTlbEntries; ++i) {
        const TlbEntry& e = tlb[i];
        // Page mask bits drop low VPN2 bits from the comparison: pageMask 0x1800 removes bits
        // 12:11, so the entry covers a pair of 4 KB pages.
        uint64_t compare = (kEntryHiR | kEntryHiVpn2) & ~static_cast<uint64_t>(e.pageMask);
        if ((vaddr & compare) != (e.entryHi & compare))
            continue;
        bool global = e.entryLo0 & e.entryLo1 & kEntryLoG;
        if (!global && (e.entryHi & kEntryHiAsid) != asid)
            continue;
        TlbMatch m;
        m.index = static_cast<int>(i);
        m.pageSize = 1024ull << std::popcount(e.pageMask & kPageMaskBits);
        // The bit just above the page offset picks the page: with pageMask 0 the size is 1024 and
        // bit 10 selects EntryLo1.
        m.entryLo = (vaddr & m.pageSize) ? e.entryLo1 : e.entryLo0;
        return m;
    }
    return {};
}

TlbEntry TlbNormalize(const TlbEntry& e)
{
    TlbEntry n;
    n.pageMask = e.pageMask & kPageMaskBits;
    n.entryHi = e.entryHi & kEntryHiWritable;
    uint64_t g = e.entryLo0 & e.entryLo1 & kEntryLoG;
    n.entryLo0 = (e.entryLo0 & kEntryLoWritable & ~kEntryLoG) | g;
    n.entryLo1 = (e.entryLo1 & kEntryLoWritable & ~kEntryLoG) | g;
    return n;
}

}   // namespace vr4120
