#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "program/comb_sort.h"

// Equal keys keep the order this gap sequence gives them (the symbol index
// shows the first of several symbols at one address): 13 entries pass a gap
// of 10, which stays 10, where the usual rule makes it 11.
TEST(CombSortTest, EqualKeysFollowTheGapSequence)
{
    const std::vector<uint32_t> keys = {0, 2, 0, 1, 0, 1, 1, 1, 2, 1, 0, 0, 1};
    std::vector<std::pair<uint32_t, int>> entries;
    for (int i = 0; i < static_cast<int>(keys.size()); ++i)
        entries.push_back({keys[i], i});
    CombSort(
        static_cast<uint32_t>(entries.size()), [&](uint32_t i) { return entries[i].first; },
        [&](uint32_t i, uint32_t j) { std::swap(entries[i], entries[j]); });
    std::vector<int> order;
    for (const auto& e : entries)
        order.push_back(e.second);
    EXPECT_EQ(order, (std::vector<int>{0, 11, 2, 10, 4, 5, 6, 7, 3, 9, 12, 1, 8}));
}
