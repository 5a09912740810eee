// The locals of a main that gcc puts in .text.startup: with strict DWARF 2
// at -O2, -O3 and -Os its frame base list is placed against its unit's
// range, which leaves main out, so the list does not lie in main. The
// frame base is then the CFA of main's frame description, as the list of
// the plain -O2 build and the unoptimised one say; without a frame
// description the locals have no value. gdb has no frame base there
// ("Could not find the frame base for main"): the values are those the
// code stored in main's frame (optimised, a at sp+72, b at sp+56 and h at
// sp+40 of its 112 bytes), as in a codec's main whose error code and bad
// characters showed as B64_OK and zeros.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "load/stopped_program.h"
#include "target/registers.h"

namespace {

struct MeetVariant {
    const char* variant;
    bool little;
    uint32_t h, a, b;   // the locals' offsets from main's sp
};

void PrintTo(const MeetVariant& v, std::ostream* os) { *os << v.variant; }

class MeetProgram : public StoppedProgram {
protected:
    void SetUp() override { SetUpFor(false); }
    // The session on a board of the build's byte order.
    void SetUpFor(bool little)
    {
        SetUpBoard(little);
        Run("N 10");
    }
    void TearDown() override
    {
        Run("N 16");
        StoppedProgram::TearDown();
    }

    void LoadAndRun(const std::string& variant)
    {
        LoadFile(oracle::BuildDir() + "/tests/load/meet-" + variant + ".elf");
        RunTo(LineAddress("g_level = h.t;", "meet.c"));
    }
};

class MainFrameBase : public MeetProgram, public ::testing::WithParamInterface<MeetVariant> {
protected:
    void SetUp() override { SetUpFor(GetParam().little); }
};

TEST_P(MainFrameBase, LocalsAfterTheCallAreWhereMainStoredThem)
{
    LoadAndRun(GetParam().variant);
    const uint32_t sp = RegisterCache.low[kSp];
    ExpectPrints({
        {"? &h", "(struct hit*) *" + Hex8(sp + GetParam().h)},
        {"? &a", "(struct pair*) *" + Hex8(sp + GetParam().a)},
        {"? &b", "(struct pair*) *" + Hex8(sp + GetParam().b)},
        {"? h", "(struct hit)  {ok=1,t=8.000000000000000e+000}"},
        {"? h.ok", "(int ) 1 (0x1)"},
        {"? h.t", "(double ) 8.000000000000000e+000"},
        {"? a.x", "(double ) 1.000000000000000e+000"},
        {"? a.y", "(double ) 2.000000000000000e+000"},
        {"? b.x", "(double ) 3.000000000000000e+000"},
        {"? b.y", "(double ) 8.000000000000000e+000"},
        {"? bad", "(char [8])  \"QU*=\\0\\0\\0\\0\""},
        {"? err", "(enum scan_err) SCAN_BAD_CHAR (1)"},
    });
}

const MeetVariant kVariants[] = {{"O2-strict", false, 40, 72, 56}, {"O3-strict", false, 40, 72, 56},
                                 {"Os-strict", false, 40, 72, 56}, {"O2-strict-EL", true, 40, 72, 56},
                                 {"O2", false, 40, 72, 56},        {"O0", false, 72, 40, 56}};

INSTANTIATE_TEST_SUITE_P(Builds, MainFrameBase, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<MeetVariant>& info) {
                             std::string name = info.param.variant;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

TEST_F(MeetProgram, WithoutFrameDescriptionsMainsLocalsHaveNoValue)
{
    LoadAndRun("O2-strict-noframe");
    ExpectPrints({
        {"? h.ok", "(int ) ???"},
        {"? a.x", "(double ) ???"},
        {"? b.y", "(double ) ???"},
        {"? err", "(enum scan_err) ???"},
        {"? bad", "(char [8]) ???"},
        {"? h", "(struct hit) ???"},
    });
}

}   // namespace
