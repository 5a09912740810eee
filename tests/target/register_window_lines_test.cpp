// The register window's lines: the layout for each choice of sections, the
// text of general, CP0, TLB and FPU lines against the commands' own output,
// the options of a general line, and the actions on each kind of line.
#include "run_target_fixture.h"

#include "target/register_window_lines.h"

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr uint32_t kR4 = 8, kR5 = 10;

class RegisterWindowLines : public TargetSession {
protected:
    std::string Line(int line)
    {
        char buffer[kCaptureBufferSize];
        RegWinFormatLine(buffer, line);
        return buffer;
    }
};

struct LayoutCase {
    uint16_t flags;
    int total;
    uint16_t cp0, tlb, fpu;
};

class RegisterWindowLayout : public RegisterWindowLines, public ::testing::WithParamInterface<LayoutCase> { };

TEST_P(RegisterWindowLayout, StacksTheChosenSections)
{
    const LayoutCase& c = GetParam();
    RegisterWindowFlags = c.flags;
    EXPECT_EQ(RegWinLayout(), c.total);
    EXPECT_EQ(RegWinCp0Start, c.cp0);
    EXPECT_EQ(RegWinTlbStart, c.tlb);
    EXPECT_EQ(RegWinFpuStart, c.fpu);
}

constexpr uint16_t kNone = kRegWinNoSection;
INSTANTIATE_TEST_SUITE_P(
    Flags, RegisterWindowLayout,
    ::testing::Values(LayoutCase{0, 35, kNone, kNone, kNone}, LayoutCase{kRegisterFlagCp0, 62, 35, kNone, kNone},
                      LayoutCase{kRegisterFlagTlb, 68, kNone, 35, kNone},
                      LayoutCase{kRegisterFlagFpu, 69, kNone, kNone, 35},
                      // The paired double view (STATUS.FR clear) shows every other register.
                      LayoutCase{kRegisterFlagFpu | kRegisterFlagDouble, 53, kNone, kNone, 35},
                      LayoutCase{kRegisterFlagCp0 | kRegisterFlagFpu, 96, 35, kNone, 62},
                      LayoutCase{kRegisterFlagCp0 | kRegisterFlagTlb | kRegisterFlagFpu, 129, 35, 62, 95}));

TEST_F(RegisterWindowLines, GeneralLineWithItsOptions)
{
    SetTargetRegister(kR4, 0xFFFFFFFFFFFFFFFEull);
    ReloadRegisterCache(0);
    EXPECT_EQ(Line(4), " R4(a0)          FFFFFFFE  ");
    RegisterWindowFlags = kRegisterFlagDecimal;
    EXPECT_EQ(Line(4), " R4(a0)          FFFFFFFE  (         -2)");
    RegisterWindowFlags = kRegisterFlagDecimal | kRegisterFlag64Bit;
    EXPECT_EQ(Line(4), " R4(a0)          FFFFFFFFFFFFFFFE  (-2)");
}

TEST_F(RegisterWindowLines, MemoryAtTheRegister)
{
    WriteWords(0x80001000, {0xFFFFFFF0});
    SetTargetRegister(kR5, 0x80001000);
    ReloadRegisterCache(0);
    RegisterWindowFlags = kRegisterFlagMemory | kRegisterFlagDecimal;
    EXPECT_THAT(Line(5), EndsWith(" *[FFFFFFF0](        -16)"));
}

// A register that points outside the memory map shows all ones, and the
// engine's next command does not find the map error the window's read left.
TEST_F(RegisterWindowLines, MemoryOutsideTheMapLeavesNoMapError)
{
    MemoryMapWords = 0;
    ASSERT_EQ(AddMemoryMapRange(0x80000000, 0x80FFFFFF), 0);
    SetTargetRegister(kR5, 0x10000000);
    ReloadRegisterCache(0);
    RegisterWindowFlags = kRegisterFlagMemory;
    MemoryMapError = 0;
    EXPECT_THAT(Line(5), EndsWith(" *[FFFFFFFF]"));
    EXPECT_EQ(MemoryMapError, 0);
    MemoryMapError = 0;
    ResetMemoryMap();
}

TEST_F(RegisterWindowLines, SectionLinesAreTheCommandsLines)
{
    RegisterWindowFlags = kRegisterFlagCp0 | kRegisterFlagTlb | kRegisterFlagFpu;
    RegWinLayout();
    Command(CmdTlbCommand, "3=1800,80000005,1F,3F");
    for (int blank : {35, 62, 95})
        EXPECT_EQ(Line(blank), "") << blank;
    // The commands print in the engine's form: a name and "= " before the
    // value where the window has the name alone.
    const std::string cp0 = Command(CmdCp0, "");
    EXPECT_THAT(cp0, HasSubstr("\n" + Line(36).substr(1, 16) + "= "));
    EXPECT_THAT(Line(36), HasSubstr("INDEX"));
    const std::string tlb = Command(CmdTlbCommand, "3");
    EXPECT_EQ(" TLB 3" + tlb.substr(std::string("\n  3").size()), Line(62 + 1 + 3));
    RegisterCache.fcr31 = 3;
    EXPECT_THAT(Line(96), HasSubstr("FCR31"));
    EXPECT_THAT(Line(96), HasSubstr("RM=11"));
    Command(CmdFpuCommand, "S F3=1.5");
    EXPECT_EQ(Line(96 + 1 + 3), " F3  1.500000e+000   ");
}

TEST_F(RegisterWindowLines, PairedFpuLinesShowEveryOtherRegister)
{
    RegisterWindowFlags = kRegisterFlagFpu | kRegisterFlagDouble;
    RegWinLayout();
    EXPECT_THAT(Line(35 + 2), HasSubstr(" F0 "));
    EXPECT_THAT(Line(35 + 3), HasSubstr(" F2 "));
    EXPECT_THAT(Line(35 + 17), HasSubstr(" F30 "));
}

struct ActionCase {
    uint16_t flags;
    int line;
    int action;
    int result;
    uint64_t r4After;
};

class RegisterWindowActions : public RegisterWindowLines, public ::testing::WithParamInterface<ActionCase> { };

TEST_P(RegisterWindowActions, ReachTheRegisterOfTheLine)
{
    const ActionCase& c = GetParam();
    SetTargetRegister(kR4, 0x10);
    ReloadRegisterCache(0);
    RegisterWindowFlags = c.flags;
    RegWinLayout();
    EXPECT_EQ(RegWinLineAction(nullptr, c.action, c.line), c.result);
    EXPECT_EQ(TargetRegister(kR4), c.r4After);
}

INSTANTIATE_TEST_SUITE_P(Lines, RegisterWindowActions,
                         ::testing::Values(
                             // A step that reached the target answers non-zero, so no beep.
                             ActionCase{0, 4, kRegWinIncrement, 1, 0x11}, ActionCase{0, 4, kRegWinDecrement, 1, 0xF},
                             ActionCase{0, 4, kRegWinZero, 1, 0}, ActionCase{0, 0, kRegWinIncrement, 0, 0x10},   // R0
                             ActionCase{0, 0, kRegWinChange, 0, 0x10},                   // R0 is not edited
                             ActionCase{kRegisterFlagTlb, 35, kRegWinChange, 0, 0x10},   // a section's blank line
                             ActionCase{kRegisterFlagCp0 | kRegisterFlagTlb, 62, kRegWinChange, 0, 0x10}));

TEST_F(RegisterWindowLines, ActionWithAContextDoesNothing)
{
    SetTargetRegister(kR4, 0x10);
    ReloadRegisterCache(0);
    RegWinLayout();
    int context = 0;
    EXPECT_EQ(RegWinLineAction(&context, kRegWinIncrement, 4), 0);
    EXPECT_EQ(TargetRegister(kR4), 0x10u);
}

}   // namespace
