// The segment map: mapped, unmapped and address-error regions per
// privilege in 32- and 64-bit addressing.
#include <gtest/gtest.h>

#include "platform/zxe4w32/core/address_map.h"
#include "platform/zxe4w32/core/cp0.h"

namespace {

using namespace vr4120;

// One row of the segment table. The Status word picks the privilege and the 32- or 64-bit
// addressing, and vaddr is the address decoded under it. The expected physical address is only
// checked when the space is unmapped, and the wide flag only when it is mapped.
struct SegmentCase {
    const char* name;
    uint32_t status;
    uint64_t vaddr;
    Space space;
    uint64_t paddr;   // for unmapped
    bool wide;        // for mapped
};

// These Status bits select user and supervisor mode. With neither set the cases decode as kernel,
// and so do cases where EXL or ERL is set on top of kUser.
constexpr uint32_t kUser = 0x10, kSuper = 0x08;

// Worked rows: in kseg0, 0xFFFFFFFF80001000 drops its segment base to give 0x1000. In kseg1,
// 0xFFFFFFFFBFC00000 gives 0x1FC00000. Under 32-bit addressing, 0x0000000080000000 is refused
// because it is not the sign extension of a 32-bit address. In xkphys, 0x9000000012345678 gives
// 0x12345678, but an offset above 32 bits is an address error.
const SegmentCase kSegments[] = {
    {"kuseg mapped", 0, 0x00400000, Space::kMapped, 0, false},
    {"kseg0", 0, 0xFFFFFFFF80001000, Space::kUnmapped, 0x1000, false},
    {"kseg1", 0, 0xFFFFFFFFBFC00000, Space::kUnmapped, 0x1FC00000, false},
    {"kseg2", 0, 0xFFFFFFFFC0000000, Space::kMapped, 0, false},
    {"kseg3", 0, 0xFFFFFFFFE0000000, Space::kMapped, 0, false},
    {"32-bit address not sign-extended", 0, 0x0000000080000000, Space::kAddressError, 0, false},
    {"kuseg unmapped at error level", kStatusERL, 0x00400000, Space::kUnmapped, 0x00400000, false},
    {"exception level is kernel", kUser | kStatusEXL, 0xFFFFFFFF80000000, Space::kUnmapped, 0, false},
    {"user: useg", kUser, 0x7FFFFFFF, Space::kMapped, 0, false},
    {"user: kseg0 refused", kUser, 0xFFFFFFFF80000000, Space::kAddressError, 0, false},
    {"supervisor: sseg", kSuper, 0xFFFFFFFFC0001000, Space::kMapped, 0, false},
    {"supervisor: kseg3 refused", kSuper, 0xFFFFFFFFE0000000, Space::kAddressError, 0, false},
    {"supervisor: kseg1 refused", kSuper, 0xFFFFFFFFA0000000, Space::kAddressError, 0, false},
    {"64-bit user: xuseg to 1 TB", kUser | kStatusUX, 0x000000FFFFFFFFFF, Space::kMapped, 0, true},
    {"64-bit user: beyond 1 TB", kUser | kStatusUX, 0x0000010000000000, Space::kAddressError, 0, false},
    {"64-bit supervisor: xsseg", kSuper | kStatusSX, 0x4000000000001000, Space::kMapped, 0, true},
    {"64-bit supervisor: csseg", kSuper | kStatusSX, 0xFFFFFFFFC0000000, Space::kMapped, 0, true},
    {"64-bit kernel: xkphys", kStatusKX, 0x9000000012345678, Space::kUnmapped, 0x12345678, false},
    {"64-bit kernel: xkphys beyond 32 bits", kStatusKX, 0x9000000100000000, Space::kAddressError, 0, false},
    {"64-bit kernel: xkseg", kStatusKX, 0xC000000000000000, Space::kMapped, 0, true},
    {"64-bit kernel: xkseg end", kStatusKX, 0xC00000FF80000000, Space::kAddressError, 0, false},
    {"64-bit kernel: ckseg0", kStatusKX, 0xFFFFFFFF80000400, Space::kUnmapped, 0x400, false},
    {"64-bit kernel: ckseg3", kStatusKX, 0xFFFFFFFFE0000000, Space::kMapped, 0, true},
    {"64-bit kernel: hole", kStatusKX, 0x2000000000000000, Space::kAddressError, 0, false},
};

class SegmentTest : public ::testing::TestWithParam<SegmentCase> { };

TEST_P(SegmentTest, DecodesTheSegment)
{
    const SegmentCase& c = GetParam();
    Segment s = DecodeAddress(c.vaddr, ModeFromStatus(c.status));
    // ASSERT stops here on the wrong space, since paddr and wide only mean something for the space
    // they belong to.
    ASSERT_EQ(s.space, c.space);
    if (c.space == Space::kUnmapped) {
        EXPECT_EQ(s.paddr, c.paddr);
    } else if (c.space == Space::kMapped) {
        EXPECT_EQ(s.wide, c.wide);
    }
}

// No name generator is given, so each case is reported by its index in kSegments rather than by
// its name.
INSTANTIATE_TEST_SUITE_P(Core, SegmentTest, ::testing::ValuesIn(kSegments));

TEST(CoreAddressMap, KernelViewIgnoresUserMode)
{
    // KernelView decodes as kernel even with the user bits set. So kseg0 resolves to 0x10 here,
    // although the table refuses the same segment under plain kUser.
    Segment s = DecodeAddress(0xFFFFFFFF80000010ull, KernelView(kUser));
    EXPECT_EQ(s.space, Space::kUnmapped);
    EXPECT_EQ(s.paddr, 0x10u);
}

}   // namespace
