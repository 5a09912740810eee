// Every emulator call that a command reaches, made to fail: the user sees
// the emulator's text for the failure, and the register cache and the read
// cache still agree with the target.
#include "run_target_fixture.h"

#include <cstring>
#include <memory>

#include "emu_board.h"
#include "engine/handover.h"
#include "target/cpu_settings.h"
#include "target/emu_breakpoints.h"

using namespace api_test;
using ::testing::HasSubstr;

namespace {

// Code 1 is also the engine's own "bad data": a failure must still read as
// the emulator's.
constexpr int kFailure = ZXE_ERR_HANDLE;
constexpr uint8_t kScribble = 0xA5;

// Failing entries. Those with an output buffer fill it first, as a library
// that gave up half-way would.
template <class... Args> int Fail(EmulatorHandle, Args...) { return kFailure; }
int FailReadAllReg64(EmulatorHandle, uint32_t* slots)
{
    std::memset(slots, kScribble, ZXE_REGISTER_SLOTS * 8);
    return kFailure;
}
int FailGetReg64(EmulatorHandle, uint32_t, uint64_t* value)
{
    std::memset(value, kScribble, sizeof *value);
    return kFailure;
}
int FailReadMemory(EmulatorHandle, const ZxeMemAddress*, uint32_t* count, void* buffer)
{
    std::memset(buffer, kScribble, *count);
    return kFailure;
}
int FailGetData(EmulatorHandle, ZxeTlbRecord* record, uint32_t size)
{
    std::memset(record, kScribble, size);
    return kFailure;
}
int FailGetEnv(EmulatorHandle, EmuInfoRecord* info, EmuEnvRecord* env)
{
    std::memset(info, kScribble, sizeof *info);
    std::memset(env, kScribble, sizeof *env);
    return kFailure;
}

struct FailureCase {
    const char* what;
    void (*inject)();    // the failing entry into its slot
    bool running;        // the target runs when the command is given
    void (*handler)();   // the command (null: the assignment line below)
    const char* arguments;
    bool printsText;   // the command also prints the emulator's text
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

// PRINTF as the interpreter gives it its words.
void Printf()
{
    StrCopyLen(InputLine, ParseCursor);
    SplitCommandWords();
    CmdPrintf();
}

// ESC and the key waits that follow it until the stop is seen.
void EscAndWait()
{
    CmdEsc();
    for (int round = 0; round < 1000 && !WaitForStop(1); ++round)
        ;
}

constexpr const char* kConfig = "MAP 80000000,80FFFFFF\r\nINIT_PC 80001000\r\n";

class EmulatorFailure : public TargetSession, public ::testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override
    {
        TargetSession::SetUp();
        directory_ = std::make_unique<PrivateDirectory>(kConfig);
        FatalExitFlags = 0;
        WriteWords(kCode, {Addiu(a0, a0, 1), Beq(zero, zero, -2), Nop()});
        WriteWords(0x80000100, {0x12345678});
        SetTargetRegister(ZXE_REG_PC, 0xFFFFFFFF00000000ull | kCode);
        ReloadRegisterCache(0);
    }
    void TearDown() override
    {
        directory_.reset();
        TargetSession::TearDown();
    }

    static void StartRunning()
    {
        AsyncGoMode = 2;
        GoEngine(0);
        AsyncGoMode = 0;
    }

    // The target copy of the register cache is whole: as it was before the
    // command, or what the target holds now.
    static void ExpectCacheWhole(const RegisterCacheRecord& before)
    {
        uint32_t target[ZXE_REGISTER_SLOTS][2];
        ASSERT_EQ(ZxeReadAllReg64(EmuHandle, &target[0][0]), ZXE_OK);
        const bool unchanged = std::memcmp(before.targetCopy, RegisterCache.targetCopy, sizeof target) == 0;
        const bool current = std::memcmp(target, RegisterCache.targetCopy, sizeof target) == 0;
        EXPECT_TRUE(unchanged || current) << "register cache half-changed";
    }

    // A line held by the read cache is the target's memory.
    static void ExpectReadCacheMatchesTarget()
    {
        if (TargetReadCache.base == 0xFFFFFFFF)
            return;
        uint8_t line[16];
        ZxeMemAddress where{1, 0, TargetReadCache.base};
        uint32_t count = sizeof line;
        ASSERT_EQ(ZxeReadMemory(EmuHandle, &where, &count, line), ZXE_OK);
        EXPECT_EQ(std::memcmp(line, TargetReadCache.line, sizeof line), 0) << "read cache and target differ";
    }

private:
    std::unique_ptr<PrivateDirectory> directory_;
};

TEST_P(EmulatorFailure, ShowsTheEmulatorsTextAndLeavesTheCachesTrue)
{
    const FailureCase& c = GetParam();
    if (c.running) {
        InTask(StartRunning);
        ASSERT_EQ(RunState, kRunRunning);
    }
    char expected[kEmuTextSize];
    ASSERT_EQ(ZxeGetErrorString(EmuHandle, kFailure, expected, sizeof expected), ZXE_OK);
    std::strcpy(EmuErrorText, "an earlier text");
    EngineMessageWord = 0;
    const RegisterCacheRecord before = RegisterCache;
    c.inject();
    const std::string out =
        c.handler ? Command(c.handler, c.arguments) : InTask([&] { RegisterAssignment(c.arguments); });
    ZxeLibrary = ZxeLibraryDefaults();
    EXPECT_EQ(EngineMessageWord, MessageWordEmuErrorText);
    EXPECT_STREQ(EmuErrorText, expected);
    if (c.printsText) {
        EXPECT_THAT(out, HasSubstr(expected));
    }
    if (c.running) {
        ZxeBinding::Break();
        RunState = kRunIdle;
        TargetStartedFlag = 0;
    }
    ExpectReadCacheMatchesTarget();
    if (!c.running) {
        ExpectCacheWhole(before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, EmulatorFailure,
    ::testing::Values(
        FailureCase{"Init by INIT", [] { ZxeLibrary.Init = Fail; }, false, CmdInit, "", false},
        FailureCase{"GetEnv by INIT", [] { ZxeLibrary.GetEnv = FailGetEnv; }, false, CmdInit, "", false},
        FailureCase{"SetEnv by INIT", [] { ZxeLibrary.SetEnv = Fail; }, false, CmdInit, "", false},
        FailureCase{"Reset by RESET", [] { ZxeLibrary.Reset = Fail; }, false, CmdReset, "", false},
        FailureCase{"ReadAllReg64 by RESET", [] { ZxeLibrary.ReadAllReg64 = FailReadAllReg64; }, false, CmdReset, "",
                    false},
        FailureCase{"SetReg64 by an assignment", [] { ZxeLibrary.SetReg64 = Fail; }, false, nullptr, "_R4=5", true},
        FailureCase{"GetReg64 by an assignment", [] { ZxeLibrary.GetReg64 = FailGetReg64; }, false, nullptr, "_R4=5",
                    false},
        FailureCase{"GetData by TLB", [] { ZxeLibrary.GetData = FailGetData; }, false, CmdTlbCommand, "3", false},
        FailureCase{"SetData by TLB", [] { ZxeLibrary.SetData = Fail; }, false, CmdTlbCommand, "3=0,0,0,0", false},
        FailureCase{"SetData2 by CACHE", [] { ZxeLibrary.SetData2 = Fail; }, false, CmdCacheCommand, "80000000,100",
                    true},
        FailureCase{"Command by &", [] { ZxeLibrary.Command = Fail; }, false, CmdPassThrough, "&VER", true},
        FailureCase{"GetEnv by ENV", [] { ZxeLibrary.GetEnv = FailGetEnv; }, false, CmdEnvCommand, "", true},
        FailureCase{"SetEnv by ENV", [] { ZxeLibrary.SetEnv = Fail; }, false, CmdEnvCommand, "AUTO", true},
        FailureCase{"GetDataEx by BH", [] { ZxeLibrary.GetDataEx = Fail; }, false, CmdBhCommand, "", true},
        FailureCase{"SetDataEx by BH", [] { ZxeLibrary.SetDataEx = Fail; }, false, CmdBhCommand, "IBP1 80001000", true},
        FailureCase{"GetDataEx by ROM", [] { ZxeLibrary.GetDataEx = Fail; }, false, CmdRomCommand, "1", true},
        FailureCase{"ReadMemory by PRINTF", [] { ZxeLibrary.ReadMemory = FailReadMemory; }, false, Printf,
                    "'&x',*80000100", false},
        FailureCase{"ReadMemory of a running target", [] { ZxeLibrary.ReadMemory = FailReadMemory; }, true, Printf,
                    "'&x',*80000100", false},
        FailureCase{"Break by ESC", [] { ZxeLibrary.Break = Fail; }, true, CmdEsc, "", false},
        FailureCase{"Info by ESC", [] { ZxeLibrary.Info = Fail; }, true, EscAndWait, "", false},
        FailureCase{"GetBreakStatus by ESC", [] { ZxeLibrary.GetBreakStatus = Fail; }, true, EscAndWait, "", false},
        FailureCase{"Trace by TS", [] { ZxeLibrary.Trace = Fail; }, true, CmdTs, "", false},
        FailureCase{"Run after a paused read", [] { ZxeLibrary.Run = Fail; }, true, Printf, "'&x',*80000100", false}));

// A library that has no text for a failure leaves no earlier text standing
// for it.
TEST_F(EmulatorFailure, AFailureWithoutTextIsNotShownWithAnEarlierOne)
{
    std::strcpy(EmuErrorText, "an earlier text");
    ZxeLibrary.GetErrorString = Fail;
    ZxeLibrary.Reset = Fail;
    Command(CmdReset, "");
    EXPECT_EQ(EngineMessageWord, MessageWordEmuErrorText);
    EXPECT_STREQ(EmuErrorText, "Emulator error 1");
}

// Without the environment there is no hardware id: the box says why.
TEST_F(EmulatorFailure, AFailedEnvironmentQueryIsNamedInTheHardwareIdBox)
{
    ZxeLibrary.GetEnv = FailGetEnv;
    Command(CmdInit, "");
    ZxeLibrary = ZxeLibraryDefaults();
    EXPECT_THAT(MessageBuffer, HasSubstr(EmuErrorText));
}

// While a run is polled, a status query that fails ends the wait.
TEST_F(EmulatorFailure, AFailedStatusQueryEndsTheWait)
{
    InTask(StartRunning);
    ZxeLibrary.Info = Fail;
    EXPECT_EQ(CheckTargetStopped(), 1);
    EXPECT_EQ(TargetStartedFlag, 0);
    EXPECT_EQ(EngineErrorWord, kFailure);
    ZxeLibrary = ZxeLibraryDefaults();
    ZxeBinding::Break();
}

}   // namespace
