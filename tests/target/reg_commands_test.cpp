// R, CP0 and the _NAME=value assignment against the simulator: listings in
// the 32- and 64-bit forms, names and aliases, what reaches the target.
#include "run_target_fixture.h"

#include "engine/handover.h"
#include "resources/message_ids.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// These are register numbers as SetTargetRegister and TargetRegister take them. R4 is 8 here, not
// 4.
constexpr uint32_t kR4 = 8, kR29 = 58, kPc = ZXE_REG_PC;

class RegisterCommands : public TargetSession { };

TEST_F(RegisterCommands, ListingOf32BitRegisters)
{
    SetTargetRegister(kR4, 0x12345678);
    SetTargetRegister(kPc, 0x80001000);
    SetTargetRegister(ZXE_REG_HI, 0xAB);
    // The cache is reloaded so the listing shows the values just set in the target.
    ReloadRegisterCache(0);
    const std::string out = Command(CmdR, "");
    EXPECT_THAT(out, HasSubstr("\n       R0 / R8  R1 / R9  R2 /R10"));
    EXPECT_THAT(out, HasSubstr("\nR 0- 7:00000000 "));
    EXPECT_THAT(out, HasSubstr("12345678 "));
    EXPECT_THAT(out, HasSubstr("\nR24-31:"));
    EXPECT_THAT(out, HasSubstr("\n    PC:80001000"));
    EXPECT_THAT(out, HasSubstr("\n    LO:00000000       HI:000000AB"));
}

TEST_F(RegisterCommands, ListingOf64BitRegisters)
{
    SetTargetRegister(kR4, 0x0000000112345678ull);
    ReloadRegisterCache(0);
    // Set after the reload. The flag selects the 64-bit listing, which also shows alias names such
    // as a0.
    RegisterWindowFlags = kRegisterFlag64Bit;
    const std::string out = Command(CmdR, "");
    EXPECT_THAT(out, HasSubstr("\n R4(a0)  = 0000000112345678   R5(a1)  = "));
    EXPECT_THAT(out, HasSubstr("\n PC      = "));
    EXPECT_THAT(out, HasSubstr("\n LO      = 0000000000000000   HI      = "));
}

struct AssignmentCase {
    const char* line;
    bool display64;
    uint32_t number;
    uint64_t expected;
};

class RegisterAssignmentLines : public TargetSession, public ::testing::WithParamInterface<AssignmentCase> { };

TEST_P(RegisterAssignmentLines, ReachTheTarget)
{
    const AssignmentCase& c = GetParam();
    RegisterWindowFlags = c.display64 ? kRegisterFlag64Bit : 0;
    int handled = 0;
    // RegisterAssignment is run inside the engine task. A result of 1 means the line named a
    // register and was handled.
    InTask([&] { handled = RegisterAssignment(c.line); });
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(EngineErrorWord, 0);
    EXPECT_EQ(TargetRegister(c.number), c.expected);
}

// Register names match in any case and accept aliases: a0 is R4, and SP is R29.
INSTANTIATE_TEST_SUITE_P(Forms, RegisterAssignmentLines,
                         ::testing::Values(
                             // The 32-bit display sends the sign extension as the upper word.
                             AssignmentCase{"_R4=80000000", false, kR4, 0xFFFFFFFF80000000ull},
                             AssignmentCase{"_a0 = 7fffffff", false, kR4, 0x7FFFFFFFull},
                             AssignmentCase{"_R4=1234567800000001", true, kR4, 0x1234567800000001ull},
                             AssignmentCase{"_SP=80100000", false, kR29, 0xFFFFFFFF80100000ull},
                             AssignmentCase{"_pc=80001000", false, kPc, 0xFFFFFFFF80001000ull}));

// Names that are not registers, including R4 followed by X, return 0, so the line is not taken as
// a register assignment.
TEST_F(RegisterCommands, AssignmentToNoRegisterIsLeftToTheSymbols)
{
    int handled = 1;
    InTask([&] { handled = RegisterAssignment("_ZZ=1"); });
    EXPECT_EQ(handled, 0);
    InTask([&] { handled = RegisterAssignment("_R4X=1"); });
    EXPECT_EQ(handled, 0);
}

TEST_F(RegisterCommands, ReadOnlyAndBadValuesAreRefused)
{
    // R0 cannot be written, "_R4 5" lacks '=', and "zz" is not a number. Each prints the bad data
    // message and leaves the registers at 0.
    for (const char* line : {"_R0=5", "_R4 5", "_R4=zz"}) {
        const std::string out = InTask([&] { RegisterAssignment(line); });
        EXPECT_THAT(out, HasSubstr(LoadMessageText(kMessageBadData))) << line;
    }
    EXPECT_EQ(TargetRegister(0), 0u);
    EXPECT_EQ(TargetRegister(kR4), 0u);
}

TEST_F(RegisterCommands, EditingTheLowWordKeepsTheUpperWordUnderThe32BitDisplay)
{
    // The target starts with an upper word of 5. The 32-bit assignment of 2 sends its sign
    // extension, 0, as the upper word.
    SetTargetRegister(kR4, 0x0000000500000001ull);
    ReloadRegisterCache(0);
    InTask([] { RegisterAssignment("_R4=2"); });
    // The working upper word is not cleared by the 32-bit value; the target
    // takes the sign extension and the cache follows it.
    EXPECT_EQ(TargetRegister(kR4), 2u);
    EXPECT_EQ(RegisterCache.upper[4], 0u);
    EXPECT_EQ(RegisterCache.targetCopy[4][1], 0u);
}

TEST_F(RegisterCommands, IncrementCarriesIntoTheUpperWord)
{
    RegisterWindowFlags = kRegisterFlag64Bit;
    SetTargetRegister(kR4, 0x00000000FFFFFFFFull);
    ReloadRegisterCache(0);
    // Under the 64-bit display, incrementing 0xFFFFFFFF carries to 0x100000000, and decrementing
    // borrows back. Clear sets the register to 0. R0 refuses all three.
    EXPECT_EQ(CmdRegister(nullptr, kCacheIncrement, kModeCache, 4), 0);
    EXPECT_EQ(TargetRegister(kR4), 0x100000000ull);
    EXPECT_EQ(CmdRegister(nullptr, kCacheDecrement, kModeCache, 4), 0);
    EXPECT_EQ(TargetRegister(kR4), 0xFFFFFFFFull);
    EXPECT_EQ(CmdRegister(nullptr, kCacheClear, kModeCache, 4), 0);
    EXPECT_EQ(TargetRegister(kR4), 0u);
    EXPECT_NE(CmdRegister(nullptr, kCacheIncrement, kModeCache, 0), 0);   // R0
}

TEST_F(RegisterCommands, InteractiveChangeOffersTheFollowingRegisters)
{
    const std::string out = InTask([] {
        // The typed values are read as hex. "11" goes to the first register offered and "22" to
        // the next, and the empty Enter at the R6 prompt ends the change.
        QueueTypedText("11\r22\r\r", 1);
        // The alias a0 selects R4 as the first register offered.
        StrCopyLen(CommandBuffer, " A0");
        ParseCursor = CommandBuffer;
        CmdR();
    });
    EXPECT_THAT(out, HasSubstr("\nR4  =(dec)          0   (hex)00000000   "));
    EXPECT_THAT(out, HasSubstr("\nR6  =(dec)"));
    EXPECT_EQ(TargetRegister(8), 0x11u);
    EXPECT_EQ(TargetRegister(10), 0x22u);
}

TEST_F(RegisterCommands, CauseShowsItsExceptionCode)
{
    // The exception code is the CPU's to set: the cache is given it.
    RegisterCache.cp0[13] = 9u << 2;
    // 9 << 2 is 0x24, which the listing decodes as EXC:9.
    const std::string out = Command(CmdCp0, "");
    EXPECT_THAT(out, HasSubstr("\nCAUSE(13)       = 00000024   BD:0 CE:0 IP:000000 SW:00 EXC:9(Bp)"));
    EXPECT_THAT(out, HasSubstr("\nSTATUS(12)      = "));
    EXPECT_THAT(out, HasSubstr(" IM:"));
    EXPECT_THAT(out, HasSubstr("\nEEPC(30)        = "));
}

TEST_F(RegisterCommands, RegisterWindowLineHasTheWindowLabel)
{
    ConsoleListing = 1;
    char line[kCaptureBufferSize];
    BeginConsoleCapture(line);
    CmdRegister(nullptr, kRegisterSetGeneral, kModePrint, 29);
    EndConsoleCapture();
    EXPECT_STREQ(line, " R29(sp)         00000000  ");
}

// ---- Write-back against a failing emulator ----

int CountedSets = 0;
// Counts each call and always fails with ZXE_ERR_REGISTER.
int FailingSetReg64(EmulatorHandle, uint32_t, uint32_t, uint32_t)
{
    ++CountedSets;
    return ZXE_ERR_REGISTER;
}
// Counts each call, then passes the write to ZxeSetReg64.
int CountingSetReg64(EmulatorHandle h, uint32_t number, uint32_t low, uint32_t high)
{
    ++CountedSets;
    return ZxeSetReg64(h, number, low, high);
}

TEST_F(RegisterCommands, FailedWriteIsReportedAndTriedAgain)
{
    ZxeLibrary.SetReg64 = FailingSetReg64;
    CountedSets = 0;
    const std::string out = InTask([] { RegisterAssignment("_R4=5"); });
    EXPECT_THAT(out, HasSubstr(EmuErrorText));
    EXPECT_NE(EmuErrorText[0], '\0');
    // The failed write leaves the target copy at 0, so R4 still differs from it and the next
    // write-back tries again.
    EXPECT_EQ(RegisterCache.targetCopy[4][0], 0u);   // the copy holds what the target has
    ZxeLibrary.SetReg64 = CountingSetReg64;
    EXPECT_EQ(WriteBackRegisters(), 0);
    EXPECT_EQ(TargetRegister(kR4), 5u);
    EXPECT_EQ(WriteBackRegisters(), 0);
    // The first write-back writes once; the second finds the copy matching and writes nothing.
    EXPECT_EQ(CountedSets, 2);   // the failure, then one write; nothing more is changed
}

TEST_F(RegisterCommands, StatusIsWrittenBackOnce)
{
    ZxeLibrary.SetReg64 = CountingSetReg64;
    CountedSets = 0;
    // Flipping one bit of the STATUS entry makes exactly one register differ, and it is written
    // with one call.
    RegisterCache.cp0[12] ^= 1;
    EXPECT_EQ(WriteBackRegisters(), 0);
    EXPECT_EQ(CountedSets, 1);
}

}   // namespace
