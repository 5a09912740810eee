// Variables without a place of their own in the clones program, as gdb
// shows them on the same code (gdb 13 on qemu-mips, the objects linked as
// a Linux program): the constant parameters of gcc's constant-propagation
// clones at every instruction, in ?, ? with a pattern, K and the watch
// list; structures passed by value at their functions' first
// instructions, where their words are still in a0 to a3 and the caller's
// stack (gdb reads the home words there, which hold nothing yet: the test
// takes the registers); a file static that gcc removed (gdb: <optimized
// out>), and static locals of functions inlined where they are called and
// of an out-of-line copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "load/stopped_program.h"
#include "program/scopes.h"
#include "program/value_format.h"
#include "program/watch_list.h"

namespace {

struct Variant {
    const char* name;
    bool little;
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

// The variant's name as a test name: O2-el is O2_el.
std::string VariantName(const ::testing::TestParamInfo<Variant>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

class ClonesProgram : public StoppedProgram, public ::testing::WithParamInterface<Variant> {
protected:
    void SetUp() override
    {
        SetUpBoard(GetParam().little);
        Run("N 10");
        LoadFile(oracle::BuildDir() + "/tests/load/clones-" + GetParam().name + ".elf");
    }
    void TearDown() override
    {
        Run("Y *");
        Run("N 16");
        StoppedProgram::TearDown();
    }

    // A static function of the program (gcc's clone of it, which has the
    // name in its debug information).
    static uint32_t StaticFunction(const char* name)
    {
        uint32_t address = 0;
        EXPECT_TRUE(StaticAddressOfAnyFile(name, &address, GetTargetPc())) << name;
        return address;
    }

    // The first address in the function's code of a line of clones.c (of
    // a function inlined there).
    uint32_t LineAddressIn(const char* function, const std::string& text)
    {
        const uint32_t wanted = SourceLine(text, "clones.c");
        uint32_t address = Address(function), line = 0;
        for (int n = 0; n < 256; ++n, address += 4)
            if (FindLineByAddress(address, &line) && line == wanted)
                return address;
        ADD_FAILURE() << text << " not in " << function;
        return 0;
    }

    std::string Arguments()
    {
        const std::string frame = InnermostFrame();
        return frame.substr(frame.find('('));
    }
};

using CloneParameters = ClonesProgram;

// gdb: spread (v=4660, bits=16, step=1), then (v=4667, bits=8, step=1);
// hash (s="ab", seed=5381); weigh (w=2.5, scale=1).
TEST_P(CloneParameters, AreTheirConstantsAtEveryInstruction)
{
    RunTo(StaticFunction("spread"));
    EXPECT_EQ(Print("? step"), "(int ) 1 (0x1)");
    EXPECT_EQ(Arguments(), "(v=4660,bits=16,step=1)");
    Step();
    ExpectPrints(
        {{"? step", "(int ) 1 (0x1)"}, {"? step + bits", "(int ) 17 (0x11)"}, {"? v", "(uint ) 4660 (0x1234)"}});
    RunTo(StaticFunction("spread"));
    EXPECT_EQ(Arguments(), "(v=4667,bits=8,step=1)");
    EXPECT_EQ(Print("W ?step"), "");
    FillWatchList();
    EXPECT_EQ(std::string(WatchLines.lines[0]), " 1| (int )step = 1 (0x1)");
    EXPECT_EQ(Print("? st*"), "(int )step = 1 (0x1)");
    Run("VAL step = 3");   // a constant has no place to take it
    EXPECT_EQ(Print("? step"), "(int ) 1 (0x1)");

    RunTo(StaticFunction("hash"));
    EXPECT_EQ(Print("? seed"), "(uint ) 5381 (0x1505)");
    Step();
    EXPECT_EQ(Print("? seed"), "(uint ) 5381 (0x1505)");

    RunTo(StaticFunction("weigh"));
    EXPECT_EQ(Print("? scale"), "(double ) 1.000000000000000e+000");
    Step();
    EXPECT_EQ(Print("? scale"), "(double ) 1.000000000000000e+000");
}

using StructureArgument = ClonesProgram;

// gdb at pkt_score's first instruction: text = "\000\000\000\000nx of
// black quartz," with a3 = 0x53706869 ("Sphi").
TEST_P(StructureArgument, IsInTheArgumentWordsAtTheEntry)
{
    RunTo(Address("pkt_score"));
    ExpectPrints({
        {"? p.id", "(int ) 7 (0x7)"},
        {"? p.flags", "(int ) 1 (0x1)"},
        {"? p.text", "(char [24])  \"Sphinx of black quartz,\\0\""},
        {"? p.text[1]", "(char ) 'p'  112 (0x70)"},
        {"? p.text[4]", "(char ) 'n'  110 (0x6e)"},
    });
    RunTo(Address("tag_weight"));
    ExpectPrints({
        {"? t.name", "(char *) *" + Hex8(RegisterCache.low[4]) + " \"judge\""},
        {"? *t.name", "(char ) 'j'  106 (0x6a)"},
        {"? t.name[4]", "(char ) 'e'  101 (0x65)"},
        {"? t.weight", "(int ) 3 (0x3)"},
    });
}

using RemovedStatic = ClonesProgram;

// gdb: last_match = <optimized out>.
TEST_P(RemovedStatic, HasNoValue)
{
    RunTo(Address("pkt_score"));
    const std::string none = kUnreadableMark;
    EXPECT_EQ(Print("? last_match"), "(int ) " + none);
    EXPECT_EQ(Print("W ?last_match"), "");
    FillWatchList();
    EXPECT_EQ(std::string(WatchLines.lines[0]), " 1| (int )last_match = " + none);
    const std::string listed = Print("? last*");
    EXPECT_EQ(listed, "(int )last_match = " + none);
}

// A static local structure that gcc replaced by its 40,000 bytes, more
// than a value shown takes (gdb: big = {words = {5, 6, 7, 8, 0 <repeats
// 9996 times>}}): the program loads, the structure has no value, and the
// function's other constant has its own.
class LongConstant : public StoppedProgram {
protected:
    void TearDown() override
    {
        Run("N 16");
        StoppedProgram::TearDown();
    }
};

TEST_F(LongConstant, LeavesOnlyItsVariableWithoutAValue)
{
    SetUpBoard(false);
    Run("N 10");
    LoadFile(oracle::BuildDir() + "/tests/load/tables-O2.elf");
    RunTo(Address("pick"));
    const std::string none = kUnreadableMark;
    EXPECT_EQ(Print("? scale"), "(int ) 3 (0x3)");
    EXPECT_EQ(Print("? big.words[1]"), "(int ) " + none);
}

INSTANTIATE_TEST_SUITE_P(Optimised, CloneParameters, ::testing::Values(Variant{"O2", false}, Variant{"O2-el", true}),
                         VariantName);
INSTANTIATE_TEST_SUITE_P(Levels, StructureArgument,
                         ::testing::Values(Variant{"O0", false}, Variant{"O2", false}, Variant{"O2-el", true},
                                           Variant{"O1-strict", false}),
                         VariantName);
INSTANTIATE_TEST_SUITE_P(Optimised, RemovedStatic,
                         ::testing::Values(Variant{"O2", false}, Variant{"O2-el", true}, Variant{"O1-strict", false}),
                         VariantName);

using InlinedStatic = ClonesProgram;

// gdb at the second stop on note_solution's last line, inlined in place:
// seen = 2.
TEST_P(InlinedStatic, HasItsAddressInTheInlinedCopy)
{
    const uint32_t line = LineAddress("sink = seen * 100 + n;", "clones.c");
    RunTo(line);
    RunTo(line);
    ExpectPrints({{"? seen", "(int ) 2 (0x2)"}, {"? n", "(int ) 3 (0x3)"}});
    EXPECT_EQ(Print("? seen + 1"), "(int ) 3 (0x3)");
}

// gdb: hits = 1, 3 and 6 at count_hit's last line where it is inlined in
// place, and 6 at the first instruction of its out-of-line copy, called
// through hook.
TEST_P(InlinedStatic, HasItsAddressInEveryCopy)
{
    const uint32_t line = LineAddressIn("place", "sink = hits;");
    for (const char* hits : {"(int ) 1 (0x1)", "(int ) 3 (0x3)", "(int ) 6 (0x6)"}) {
        RunTo(line);
        EXPECT_EQ(Print("? hits"), hits);
    }
    RunTo(StaticFunction("count_hit"));
    ExpectPrints({{"? hits", "(int ) 6 (0x6)"}, {"? n", "(int ) 10 (0xa)"}});
    EXPECT_EQ(Arguments(), "(n=10)");
    EXPECT_EQ(Print("? hi*"), "(int )hits = 6 (0x6)");
}

// At -O2 the line's code lies among place's own, where gdb has no seen.
INSTANTIATE_TEST_SUITE_P(Optimised, InlinedStatic, ::testing::Values(Variant{"O1-strict", false}), VariantName);

}   // namespace
