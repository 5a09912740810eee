// The entry program's values as gdb shows them on the same code (gdb 13 on
// qemu-mips and qemu-mipsel, the program's objects linked as a Linux
// program): floats and doubles that code without a floating-point unit
// keeps in general registers, and parameters, locals and a static local at
// their functions' first instructions, in both byte orders. From -O1 up
// gdb stops there too; at -O0 its values are those after the prologue,
// where the parameters have reached their homes in the frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "load/stopped_program.h"
#include "program/watch_list.h"

namespace {

struct VariantCase {
    const char* variant;
    bool little;
};

class EntryProgram : public StoppedProgram {
protected:
    void TearDown() override
    {
        Run("Y *");
        Run("N 16");
        StoppedProgram::TearDown();
    }

    void LoadEntry(const VariantCase& c)
    {
        Run("N 10");
        LoadFile(oracle::BuildDir() + "/tests/load/entry-" + c.variant + ".elf");
    }

    // The session on a board of the variant's byte order.
    void SetUpFor(const VariantCase& c) { SetUpBoard(c.little); }

    // Runs to the function's first instruction, `passes` times.
    static void RunToEntry(const char* function, int passes)
    {
        const uint32_t at = Address(function);
        for (int pass = 0; pass < passes; ++pass)
            RunTo(at);
    }

    std::string Arguments()
    {
        const std::string frame = InnermostFrame();
        return frame.substr(frame.find('('));
    }
};

// gdb at -O2: scaled = -64067.25 in r2 (0xc77a4340).
TEST_F(EntryProgram, FloatInAGeneralRegister)
{
    LoadEntry({"O2", false});
    RunTo(LineAddress("sink = n;", "entry.c"));
    ASSERT_EQ(RegisterCache.low[2], 0xC77A4340u);
    EXPECT_EQ(Print("? scaled"), "(float ) -6.406725e+004");
    EXPECT_EQ(Print("W ?scaled"), "");
    FillWatchList();
    EXPECT_EQ(std::string(WatchLines.lines[0]), " 1| (float )scaled = -6.406725e+004");
    ExpectPrints({{"VAL scaled = 2.5", "(float ) 2.500000e+000"}, {"? scaled", "(float ) 2.500000e+000"}});
    EXPECT_EQ(RegisterCache.low[2], 0x40200000u);
}

// A function's first instruction, reached `passes` times, and what ?, K
// and the list of the visible variables (? *, its locals first) show there.
struct EntryCase {
    const char* function;
    int passes;
    std::vector<PrintCase> prints;
    const char* arguments;
    const char* locals;
};

struct EntryParam {
    VariantCase variant;
    EntryCase entry;
};

void PrintTo(const EntryParam& p, std::ostream* os) { *os << p.variant.variant << ' ' << p.entry.function; }

class AtEntry : public EntryProgram, public ::testing::WithParamInterface<EntryParam> {
protected:
    void SetUp() override { SetUpFor(GetParam().variant); }
};

TEST_P(AtEntry, ParametersLocalsAndStatics)
{
    const EntryCase& c = GetParam().entry;
    LoadEntry(GetParam().variant);
    RunToEntry(c.function, c.passes);
    ExpectPrints(c.prints);
    EXPECT_EQ(Arguments(), c.arguments);
    const std::string listed = Print("? *");
    EXPECT_EQ(listed.substr(0, std::string(c.locals).size()), c.locals) << listed;
}

// gdb: mixd (a=2, b=3, n=3); apply_op (op=42 '*', a=29, b=23, line=3,
// col=4, flags=0 '\000') at its third call, r <optimized out>; stat_add
// (s={min = 11701, max = 32767, sum = 132786, count = 5}, v=-7); stat_make
// (min=-3, v=9); log_event (code=42) at its third call, pos = 2.
const EntryCase kEntries[] = {
    {"mixd",
     1,
     {{"? a", "(double ) 2.000000000000000e+000"}, {"? b", "(float ) 3.000000e+000"}, {"? n", "(int ) 3 (0x3)"}},
     "(a=2.000000000000000e+000,b=3.000000e+000,n=3)",
     "(double )a = 2.000000000000000e+000\n(float )b = 3.000000e+000\n(int )n = 3 (0x3)\n(struct stat)g_made"},
    {"apply_op",
     3,
     {{"? op", "(char ) '*'   42 (0x2a)"},
      {"? a * b", "(long long ) 667 (0x29b)"},
      {"? flags", "(uchar ) '\\0'   0 (0x0)"},
      {"? r", "(long long ) ???"}},
     "(op=42,a=29,b=23,line=3,col=4,flags=0)",
     "(char )op = '*'   42 (0x2a)\n(long long )a = 29 (0x1d)\n(long long )b = 23 (0x17)\n(int )line = 3 (0x3)"},
    {"stat_add",
     1,
     {{"? s", "(struct stat)  {min=11701,max=32767,sum=132786,count=5}"},
      {"? s.sum", "(long long ) 132786 (0x206b2)"},
      {"? v", "(short ) -7 (0xfff9)"}},
     "(s= {min=11701,max=32767,sum=132786,count=5},v=-7)",
     "(struct stat)s =  {min=11701,max=32767,sum=132786,count=5}\n(short )v = -7 (0xfff9)\n(struct stat)g_made"},
    {"stat_make",
     1,
     {{"? min", "(int ) -3 (0xfffffffd)"}, {"? v", "(short ) 9 (0x9)"}},
     "(min=-3,v=9)",
     "(int )min = -3 (0xfffffffd)\n(short )v = 9 (0x9)\n(struct stat)s = ???\n(struct stat)g_made"},
    {"log_event",
     3,
     {
         {"? pos", "(int ) 2 (0x2)"},
         {"? code", "(int ) 42 (0x2a)"},
     },
     "(code=42)",
     "(int )code = 42 (0x2a)\n(int )pos = 2 (0x2)\n(struct stat)g_made"},
};

// Unoptimised, where parameters have homes in the frame, and -O1, where
// location lists place them, in both byte orders.
const VariantCase kVariants[] = {{"O0", false}, {"O0-EL", true}, {"O1", false}, {"O1-EL", true}};

std::vector<EntryParam> EntryParams()
{
    std::vector<EntryParam> params;
    for (const VariantCase& v : kVariants)
        for (const EntryCase& e : kEntries)
            params.push_back({v, e});
    return params;
}

// A test name of the variant's: O0-EL gives O0_EL.
std::string VariantName(const VariantCase& c)
{
    std::string name = c.variant;
    for (char& letter : name)
        if (letter == '-')
            letter = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Functions, AtEntry, ::testing::ValuesIn(EntryParams()), [](const auto& info) {
    return VariantName(info.param.variant) + "_" + info.param.entry.function;
});

// Assignments at the entries write where the values were read: the
// argument registers (a double, and at -O1 a long long, in pieces), a
// structure's words among them, and the caller's stack.
class AssignAtEntry : public EntryProgram, public ::testing::WithParamInterface<VariantCase> {
protected:
    void SetUp() override { SetUpFor(GetParam()); }

    // The pair of registers from r holds the 64-bit value, in the target's
    // byte order.
    void ExpectPair(unsigned r, uint64_t value)
    {
        const auto high = static_cast<uint32_t>(value >> 32), low = static_cast<uint32_t>(value);
        const bool little = GetParam().little;
        EXPECT_EQ(RegisterCache.low[r], little ? low : high) << r;
        EXPECT_EQ(RegisterCache.low[r + 1], little ? high : low) << r + 1;
    }
};

TEST_P(AssignAtEntry, WritesTheArgumentPlaces)
{
    LoadEntry(GetParam());
    RunToEntry("mixd", 1);
    ExpectPrints({{"VAL a = 0.5", "(double ) 5.000000000000000e-001"},
                  {"VAL b = 1.5", "(float ) 1.500000e+000"},
                  {"? a", "(double ) 5.000000000000000e-001"}});
    ExpectPair(4, 0x3FE0000000000000);
    EXPECT_EQ(RegisterCache.low[6], 0x3FC00000u);

    RunToEntry("apply_op", 1);
    ExpectPrints(
        {{"VAL a = -2", "(long long ) -2 (0xfffffffffffffffe)"}, {"? a * b", "(long long ) -54 (0xffffffffffffffca)"}});
    ExpectPair(6, 0xFFFFFFFFFFFFFFFE);

    RunToEntry("stat_add", 1);
    ExpectPrints({{"VAL s.sum = 0x100000002", "(long long ) 4294967298 (0x100000002)"},
                  {"VAL s.count = 8", "(int ) 8 (0x8)"},
                  {"? s", "(struct stat)  {min=11701,max=32767,sum=4294967298,count=8}"}});
    ExpectPair(6, 0x100000002);
    EXPECT_EQ(ReadTargetWord(RegisterCache.low[kSp] + 16), 8u);
    // A float written through a pointer into the registers' homes is read back
    // from there.
    char home[32];
    std::snprintf(home, sizeof home, "*(float *)0x%x", RegisterCache.low[kSp] + 12);
    ExpectPrints({{std::string("VAL ") + home + " = 2.5", "(float ) 2.500000e+000"},
                  {std::string("? ") + home, "(float ) 2.500000e+000"}});
    EXPECT_EQ(RegisterCache.low[7], 0x40200000u);
}

INSTANTIATE_TEST_SUITE_P(Variants, AssignAtEntry, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return VariantName(info.param); });

}   // namespace
