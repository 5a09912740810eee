// Fast paths of instruction fetch and data access: unmapped kseg0/kseg1
// RAM and the cached fetch page are served without translation. Included
// by the interpreter and the free-running loop only.
#pragma once

#include <cstring>

#include "platform/zxe4w32/core/address_map.h"
#include "platform/zxe4w32/core/machine.h"

namespace vr4120 {

inline uint8_t ByteSwap(uint8_t v) { return v; }
inline uint16_t ByteSwap(uint16_t v) { return __builtin_bswap16(v); }
inline uint32_t ByteSwap(uint32_t v) { return __builtin_bswap32(v); }
inline uint64_t ByteSwap(uint64_t v) { return __builtin_bswap64(v); }

inline bool Machine::Fetch(uint64_t pc, uint32_t& word)
{
    uint64_t offset = pc - fetchBase_;
    if (offset < fetchLength_ && !(pc & 3)) [[likely]] {
        std::memcpy(&word, fetchHost_ + offset, 4);
        if (swap_)
            word = ByteSwap(word);
        return true;
    }
    return FetchSlow(pc, word);
}

// The fast paths alone: kseg0/kseg1 RAM, aligned, nothing else to check.
// false leaves everything as it was, for the slow path to do the access.
template <typename T> inline bool Machine::TryFastLoad(uint64_t vaddr, T& value, uint64_t& paddr)
{
    if (vaddr - kKseg0 < dataFastLimit_ && !(vaddr & (sizeof(T) - 1))) [[likely]] {
        paddr = vaddr & kKsegPhysMask;
        if (paddr <= ramSize_ - sizeof(T)) [[likely]] {
            std::memcpy(&value, ram_ + paddr, sizeof(T));
            if (swap_)
                value = ByteSwap(value);
            return true;
        }
    }
    return false;
}

template <typename T> inline bool Machine::TryFastStore(uint64_t vaddr, T value, uint64_t& paddr)
{
    if (vaddr - kKseg0 < dataFastLimit_ && !(vaddr & (sizeof(T) - 1))) [[likely]] {
        paddr = vaddr & kKsegPhysMask;
        if (paddr <= ramSize_ - sizeof(T)) [[likely]] {
            T raw = swap_ ? ByteSwap(value) : value;
            std::memcpy(ram_ + paddr, &raw, sizeof(T));
            decoded_.Written(paddr, sizeof(T));
            return true;
        }
    }
    return false;
}

// kNote: report the access to the data and retire hooks.
template <bool kNote, typename T> inline bool Machine::Load(uint64_t vaddr, T& value)
{
    uint64_t paddr;
    if (TryFastLoad(vaddr, value, paddr)) [[likely]] {
        if constexpr (kNote)
            NoteData(vaddr, paddr, sizeof(T), false, value);
        return true;
    }
    uint64_t v;
    if (!LoadSlow(vaddr, sizeof(T), v))
        return false;
    value = static_cast<T>(v);
    return true;
}

template <bool kNote, typename T> inline bool Machine::Store(uint64_t vaddr, T value)
{
    uint64_t paddr;
    if (TryFastStore(vaddr, value, paddr)) [[likely]] {
        if constexpr (kNote)
            NoteData(vaddr, paddr, sizeof(T), true, value);
        return true;
    }
    return StoreSlow(vaddr, sizeof(T), value);
}

}   // namespace vr4120
