// VR4120 joint TLB: 32 entries, each mapping an even/odd pair of pages of
// 1 KB to 256 KB.
#pragma once

#include <cstdint>

namespace vr4120 {

constexpr unsigned kTlbEntries = 32;

// EntryHi: R (63:62), VPN2 (39:11), ASID (7:0). 32-bit mode sees VPN2 31:11.
constexpr uint64_t kEntryHiR = 0xC000000000000000ull;
constexpr uint64_t kEntryHiVpn2 = 0x000000FFFFFFF800ull;
constexpr uint64_t kEntryHiAsid = 0x00000000000000FFull;
constexpr uint64_t kEntryHiWritable = kEntryHiR | kEntryHiVpn2 | kEntryHiAsid;
// EntryLo: PFN (27:6, physical address bits 31:10), C (5:3), D (2), V (1), G (0).
constexpr uint64_t kEntryLoPfn = 0x0FFFFFC0;
constexpr uint64_t kEntryLoD = 0x04;
constexpr uint64_t kEntryLoV = 0x02;
constexpr uint64_t kEntryLoG = 0x01;
constexpr uint64_t kEntryLoWritable = 0x0FFFFFFF;
// PageMask: bits 18:11. 0 = 1 KB, 0x1800 = 4 KB, 0x7800 = 16 KB,
// 0x1F800 = 64 KB, 0x7F800 = 256 KB.
constexpr uint32_t kPageMaskBits = 0x0007F800;

// One entry as TLBR returns it to EntryHi, EntryLo0/1 and PageMask: the G
// bit of both EntryLo words is the entry's global bit.
struct TlbEntry {
    uint32_t pageMask = 0;
    uint64_t entryHi = 0;
    uint64_t entryLo0 = 0;
    uint64_t entryLo1 = 0;
};

// Result of looking a virtual address up in the TLB.
struct TlbMatch {
    int index = -1;          // matching entry, -1 when none (a refill miss)
    uint64_t entryLo = 0;    // EntryLo word of the page the address falls in
    uint64_t pageSize = 0;   // bytes in that page
};

// Finds the entry mapping `vaddr` (a 64-bit address; 32-bit addresses
// sign-extended) for address space `asid`: R and VPN2 compared under the
// entry's page mask, ASID ignored for global entries.
TlbMatch TlbLookup(const TlbEntry (&tlb)[kTlbEntries], uint64_t vaddr, uint8_t asid);

// Physical address of `vaddr` through a matched page.
inline uint64_t TlbPhysical(const TlbMatch& m, uint64_t vaddr)
{
    uint64_t frame = ((m.entryLo & kEntryLoPfn) >> 6) << 10;
    return (frame & ~(m.pageSize - 1)) | (vaddr & (m.pageSize - 1));
}

// An entry as the hardware stores it on TLBWI/TLBWR: writable bits only,
// G = the AND of both G bits, copied into both EntryLo words.
TlbEntry TlbNormalize(const TlbEntry& e);

}   // namespace vr4120
