// Location expressions of variables as the DWARF reader keeps them: one the
// stack machine runs is kept whole for the frame, one too long to keep
// leaves its variable without a place rather than failing the load.
#include <gtest/gtest.h>

#include <vector>

#include "program/dwarf2_internal.h"
#include "program/dwarf_expression.h"
#include "program/location_lists.h"
#include "program/store_fixture.h"

namespace {

class ComputedLocation : public StoreFixture {
protected:
    // The expression's ranges as the reader keeps them for the variable.
    static std::vector<LocationRange> Read(const std::vector<uint8_t>& expression, DwarfAttributeRecord* r)
    {
        Dwarf2Status = kLoaded;
        *r = {4, 0, kNoType, 0, 0, 0, 0, 0};
        EXPECT_EQ(VariableLocationBlock(expression.data(), static_cast<uint32_t>(expression.size()), r), 0);
        EXPECT_EQ(Dwarf2Status, kLoaded);
        const LocationRange* ranges = nullptr;
        const uint32_t count = LocationListRanges(r->locationList, &ranges);
        return {ranges, ranges + count};
    }
    // DW_OP_lit1; DW_OP_stack_value after `nops` DW_OP_nop.
    static std::vector<uint8_t> LiteralAfterNops(size_t nops)
    {
        std::vector<uint8_t> e(nops, dwarf_op::kNop);
        e.push_back(dwarf_op::kLit0 + 1);
        e.push_back(dwarf_op::kStackValue);
        return e;
    }
};

TEST_F(ComputedLocation, IsKeptForTheFrameOrLeavesNoPlaceWhenTooLongToKeep)
{
    DwarfAttributeRecord r;
    const std::vector<LocationRange> kept = Read(LiteralAfterNops(2), &r);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, kLocationComputed);
    EXPECT_EQ(kept[0].start, 0u);
    EXPECT_EQ(kept[0].end, kNoAddress);

    const std::vector<LocationRange> tooLong = Read(LiteralAfterNops(kMaxPoolEntry), &r);
    EXPECT_EQ(r.locationFound, 0);
    for (const LocationRange& range : tooLong)
        EXPECT_EQ(range.kind, kLocationNotPlain);
}

}   // namespace
