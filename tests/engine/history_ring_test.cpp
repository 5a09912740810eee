// The command history ring: storing lines, dropping the oldest, and the
// prefix search in both directions with its wrap-around.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/lineeditor.h"

namespace {

// 0 when the newest and the oldest search both find a whole line of 'A'.
int SearchBothWaysExitCode()
{
    alarm(10);
    char older[kWorkingLineSize], newer[kWorkingLineSize];
    bool found = HistorySearch("A", older, kHistoryOlder) == 1 && HistorySearch("A", newer, kHistoryNewer) == 1;
    const std::string line(kWorkingLineSize - 1, 'A');
    return found && older == line && newer == line ? 0 : 1;
}

class HistoryRingTest : public ::testing::Test {
protected:
    void SetUp() override { ClearHistoryRing(); }

    void Add(std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            HistoryAdd(line);
    }
    // Repeated searches from the head, as the browse keys make them.
    std::vector<std::string> Walk(const char* prefix, int direction, int steps)
    {
        CommandHistoryRing.cursor = CommandHistoryRing.head;
        std::vector<std::string> found;
        for (int i = 0; i < steps; ++i) {
            char out[kWorkingLineSize];
            bool fromHead = CommandHistoryRing.cursor == CommandHistoryRing.head;
            int ok = HistorySearch(prefix, out, direction);
            if (!ok && !fromHead) {
                CommandHistoryRing.cursor = CommandHistoryRing.head;
                ok = HistorySearch(prefix, out, direction);
            }
            found.push_back(ok ? out : "-");
        }
        return found;
    }
    std::vector<std::string> AllNewestFirst()
    {
        std::vector<std::string> lines;
        CommandHistoryRing.cursor = CommandHistoryRing.head;
        char out[kWorkingLineSize];
        while (HistorySearch("", out, kHistoryOlder)) {
            lines.push_back(out);
            if (CommandHistoryRing.cursor == CommandHistoryRing.tail)
                break;
        }
        return lines;
    }
};

TEST_F(HistoryRingTest, SameLineTwiceInARowIsStoredOnce)
{
    Add({"DB 100", "DB 100"});
    EXPECT_EQ(AllNewestFirst(), (std::vector<std::string>{"DB 100"}));
    Add({"G", "DB 100"});
    EXPECT_EQ(AllNewestFirst(), (std::vector<std::string>{"DB 100", "G", "DB 100"}));
}

TEST_F(HistoryRingTest, EmptyLineIsNotStored)
{
    HistoryAdd("");
    EXPECT_EQ(CommandHistoryRing.nonEmpty, 0);
    char out[kWorkingLineSize];
    EXPECT_EQ(HistorySearch("", out, kHistoryOlder), 0);
}

TEST_F(HistoryRingTest, OlderAndNewerCycleThroughEntriesWithThePrefix)
{
    Add({"DB 100", "G", "DB 200"});
    EXPECT_EQ(Walk("DB", kHistoryOlder, 3), (std::vector<std::string>{"DB 200", "DB 100", "DB 200"}));
    EXPECT_EQ(Walk("DB", kHistoryNewer, 3), (std::vector<std::string>{"DB 100", "DB 200", "DB 100"}));
    EXPECT_EQ(Walk("X", kHistoryOlder, 2), (std::vector<std::string>{"-", "-"}));
}

TEST_F(HistoryRingTest, OldestLinesAreDroppedWholeAndWrappedLinesAreFoundWhole)
{
    // 30 lines of 61 bytes with their NULs: more than the ring holds.
    std::vector<std::string> added;
    for (int i = 0; i < 30; ++i) {
        std::string line = "LINE" + std::to_string(100 + i) + std::string(53, 'x');
        HistoryAdd(line.c_str());
        added.push_back(line);
    }
    std::vector<std::string> kept = AllNewestFirst();
    ASSERT_EQ(kept.size(), static_cast<size_t>(kHistoryRingSize / 61));
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], added[added.size() - 1 - i]);
    // Some kept line runs over the ring's end and still came back whole.
    EXPECT_LT(CommandHistoryRing.head, kHistoryRingSize);
    EXPECT_NE(CommandHistoryRing.tail, 0);
}

TEST_F(HistoryRingTest, ResetEmptiesTheHistoryButKeepsTheBytes)
{
    Add({"DB 100"});
    ResetHistoryRing();
    char out[kWorkingLineSize];
    EXPECT_EQ(HistorySearch("", out, kHistoryOlder), 0);
    EXPECT_EQ(CommandHistoryRing.ring[0], 'D');
}

TEST_F(HistoryRingTest, PrefixMatchWrapsAroundTheRingEnd)
{
    CommandHistoryRing.ring[kHistoryRingSize - 1] = 'D';
    CommandHistoryRing.ring[0] = 'B';
    EXPECT_EQ(HistoryPrefixMatch(kHistoryRingSize - 1, "DB"), 0);
    EXPECT_EQ(HistoryPrefixMatch(kHistoryRingSize - 1, "DW"), 1);
    EXPECT_EQ(HistoryPrefixMatch(5, ""), 0);
}

TEST_F(HistoryRingTest, RingWithoutAnyNulDoesNotHang)
{
    // A ring from a damaged file: no line ends anywhere.
    std::fill(std::begin(CommandHistoryRing.ring), std::end(CommandHistoryRing.ring), 'A');
    CommandHistoryRing.head = 700;
    CommandHistoryRing.tail = 100;
    CommandHistoryRing.nonEmpty = 1;
    CommandHistoryRing.cursor = CommandHistoryRing.head;
    GTEST_FLAG_SET(death_test_style, "fast");
    // In a child process, so that a walk without end is killed by the alarm
    // and fails the test instead of stopping the run.
    EXPECT_EXIT(std::_Exit(SearchBothWaysExitCode()), ::testing::ExitedWithCode(0), "");
}

}   // namespace
