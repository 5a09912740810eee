// TLB, CACHE and ACCS against the simulator.
#include "run_target_fixture.h"

using ::testing::HasSubstr;

namespace {

class CpuCommands : public TargetSession { };

TEST_F(CpuCommands, TlbEntryIsChangedAndShown)
{
    // The four values are entry 3's mask, HI, L0 and L1, in the order the listing below shows them
    // as M, HI, L0 and L1.
    Command(CmdTlbCommand, "3=1800,80000005,1F,3F");
    EXPECT_EQ(EngineErrorWord, 0);
    const std::string out = Command(CmdTlbCommand, "3");
    // The index is right-aligned in three columns, and the ASID is read from the low bits of HI,
    // so 80000005 shows ASID:05; L0 1F keeps no bits above the low six, so its bracketed value is
    // zero.
    EXPECT_EQ(out, "\n  3 M:00001800 HI:80000005(ASID:05) L0:0000001F(000000000) L1:0000003F(000000000)");
    // An empty field keeps the entry's value.
    Command(CmdTlbCommand, "3=,,7C0");
    // L0 7C0 shifted right by 6 gives 1F and then left by 12 gives 1F000, the bracketed value
    // shown.
    EXPECT_THAT(Command(CmdTlbCommand, "3"), HasSubstr(" HI:80000005(ASID:05) L0:000007C0(00001F000)"));
}

TEST_F(CpuCommands, TlbRangeIsClampedToTheLastEntry)
{
    // The arguments are hex, so this asks for entries 30 to 40, while the listing numbers entries
    // in decimal and stops at 31.
    const std::string out = Command(CmdTlbCommand, "1E,28");
    EXPECT_THAT(out, HasSubstr("\n 30 M:"));
    EXPECT_THAT(out, HasSubstr("\n 31 M:"));
    EXPECT_THAT(out, ::testing::Not(HasSubstr("\n 32")));
}

TEST_F(CpuCommands, CacheFlushRepeatsTheLastRange)
{
    const std::string out = Command(CmdCacheCommand, "80001000,100");
    EXPECT_EQ(out, "\nCache flushed.\nStart Address = 80001000\nLength        = 00000100\n");
    // An empty argument flushes the remembered range again, so the output matches the first call
    // exactly.
    EXPECT_EQ(Command(CmdCacheCommand, ""), out);
    EXPECT_EQ(Command(CmdCacheCommand, "80002000,0"), "");   // a length of 0 does nothing
}

// An ACCS argument, the width in bytes it must leave in BlockAccessWidth, and the text it prints.
struct AccessSizeCase {
    const char* argument;
    uint16_t width;
    const char* text;
};

class AccessSizes : public TargetSession, public ::testing::WithParamInterface<AccessSizeCase> { };

TEST_P(AccessSizes, SetTheBlockWidth)
{
    // Starting from 8 lets the empty-argument case show that ACCS only reports the width and
    // leaves it unchanged.
    BlockAccessWidth = 8;
    const std::string out = Command(CmdAccsCommand, GetParam().argument);
    EXPECT_EQ(BlockAccessWidth, GetParam().width);
    EXPECT_EQ(out, GetParam().text);
}

// Sizes are given in bits or as a letter (w for 16, Q for 64), and the leading blank in " 16" is
// skipped.
INSTANTIATE_TEST_SUITE_P(Options, AccessSizes,
                         ::testing::Values(AccessSizeCase{"", 8, "\nAccess size = 64 bits\n"},
                                           AccessSizeCase{"8", 1, "\nAccess size = 8 bits\n"},
                                           AccessSizeCase{" 16", 2, "\nAccess size = 16 bits\n"},
                                           AccessSizeCase{"32", 4, "\nAccess size = 32 bits\n"},
                                           AccessSizeCase{"w", 2, "\nAccess size = 16 bits\n"},
                                           AccessSizeCase{"Q", 8, "\nAccess size = 64 bits\n"}));

TEST_F(CpuCommands, UnknownAccessSizeKeepsTheWidth)
{
    // 12 is not a size, so the width set before the call survives and an error word is raised.
    BlockAccessWidth = 4;
    Command(CmdAccsCommand, "12");
    EXPECT_EQ(BlockAccessWidth, 4);
    EXPECT_NE(EngineErrorWord, 0);
}

}   // namespace
