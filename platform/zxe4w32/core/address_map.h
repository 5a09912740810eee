// Virtual address segments of the VR4120: which addresses are mapped through
// the TLB, which go straight to a physical address, and which are address
// errors, in 32- and 64-bit addressing as Status.KX/SX/UX select.
#pragma once

#include <cstdint>

namespace vr4120 {

// The addressing view Status gives.
struct AddressMode {
    unsigned privilege = 0;                    // 0 kernel, 1 supervisor, 2 user
    bool ux = false, sx = false, kx = false;   // 64-bit addressing per privilege
    bool erl = false;                          // error level: kuseg is unmapped
};
AddressMode ModeFromStatus(uint32_t status);
AddressMode KernelView(uint32_t status);   // the debugger's view: kernel privilege

enum class Space : uint8_t { kMapped, kUnmapped, kAddressError };

struct Segment {
    Space space = Space::kAddressError;
    uint64_t paddr = 0;   // for kUnmapped
    bool wide = false;    // 64-bit addressing: TLB refills use the XTLB vector
};

Segment DecodeAddress(uint64_t vaddr, const AddressMode& mode);

// kseg0 and kseg1 together (also ckseg0/ckseg1 in 64-bit addressing).
constexpr uint64_t kKseg0 = 0xFFFFFFFF80000000ull;
constexpr uint64_t kKseg01Size = 0x40000000ull;
constexpr uint64_t kKsegPhysMask = 0x1FFFFFFFull;

}   // namespace vr4120
