// The order in which the first paint creates the windows from the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "shell/frame.h"
#include "shell/window_layout.h"

namespace {

class FirstPaintOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memcpy(Saved, WindowLayoutTable, sizeof Saved);
        std::memset(WindowLayoutTable, 0, sizeof WindowLayoutTable);
    }
    void TearDown() override { std::memcpy(WindowLayoutTable, Saved, sizeof Saved); }

    std::vector<uint16_t> Order()
    {
        uint16_t kinds[13];
        FirstPaintCreationOrder(kinds);
        return std::vector<uint16_t>(kinds, kinds + 13);
    }
    WindowLayoutRecord Saved[kWindowKindCount];
};

TEST_F(FirstPaintOrderTest, DistinctZOrdersGiveTheirPositions)
{
    const uint16_t kinds[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13};
    for (int i = 0; i < 13; ++i)
        WindowLayoutTable[kinds[i]].zOrder = static_cast<uint8_t>(13 - i);
    EXPECT_EQ(Order(), (std::vector<uint16_t>{13, 12, 11, 10, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST_F(FirstPaintOrderTest, EqualZOrderPutsTheLaterKindAtTheFirstFreePosition)
{
    const uint16_t kinds[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13};
    for (int i = 0; i < 13; ++i)
        WindowLayoutTable[kinds[i]].zOrder = static_cast<uint8_t>(i + 1);
    WindowLayoutTable[11].zOrder = 3;   // as kind 2
    std::vector<uint16_t> order = Order();
    EXPECT_EQ(order[2], 2);
    EXPECT_EQ(order[3], 11);   // the first position free when its turn came
    EXPECT_EQ(WindowLayoutTable[11].zOrder, 4);
    for (uint16_t kind : kinds)
        EXPECT_NE(std::find(order.begin(), order.end(), kind), order.end()) << kind;
}

TEST_F(FirstPaintOrderTest, UnsavedRecordsCopyTheWatchRecordAndHighOnesAreCapped)
{
    WindowLayoutTable[0].zOrder = 5;
    WindowLayoutTable[0].left = 42;
    WindowLayoutTable[12].zOrder = 200;
    std::vector<uint16_t> order = Order();
    // A copy: the packed record cannot bind a reference to its field.
    EXPECT_EQ(int32_t{WindowLayoutTable[13].left}, 42);   // never saved: the watch record
    EXPECT_EQ(order[12], 12);                             // capped at 13
    EXPECT_EQ(order[4], 0);                               // the watch window keeps position 5
    for (uint16_t kind : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13})
        EXPECT_NE(std::find(order.begin(), order.end(), kind), order.end()) << kind;
}

}   // namespace
