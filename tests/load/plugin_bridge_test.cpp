// The plug-in bridge with the tests' own plug-in, loaded by its full path:
// told of the target's starts and stops and of loads, and every one of its
// 43 callbacks answered, from memory and registers to the requests the
// engine takes, also when called from another thread; refused while the
// target runs, inside a notice, or when the engine cannot take them. A
// refusing NolInit or a missing export leaves the stubs.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/breakpoints.h"
#include "hang_guard.h"
#include "load/exec_fixture.h"
#include "plugin/test_plugin.h"
#include "target/memory_layer.h"
#include "target/plugin_bridge.h"
#include "target/run_control.h"

namespace {

std::string PluginDirectory(const char* variant) { return std::string(VELDRIN_TEST_PLUGIN_DIR) + "/" + variant; }

std::string PluginPath(const char* variant) { return PluginDirectory(variant) + "/" + kPluginFileName; }

bool LibraryLoaded(const char* variant)
{
    void* library = dlopen(PluginPath(variant).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

// The stubs answer -1; a loaded plug-in's entry answers 0.
bool StubsInPlace()
{
    return NolNtcStsChg(kPluginTargetStarted) == -1 && NolExit() == -1 && NolInit(nullptr, 0, nullptr) == -1;
}

// The interface's timer message: the engine runs until it waits again.
UiDouble* TimerUi = nullptr;
void ResumeAsTheTimerDoes() { TimerUi->RunUntilKeyWait(); }

// The interface's event queue: a call from another thread wakes it.
std::atomic<int> Wakes{0};
void CountWake() { ++Wakes; }

class PluginBridgeTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        Load(TestProgram("exec"));
        ToDisassembly();
        kept_ = LibraryLoaded("whole");
        ASSERT_EQ(LoadPlugin(PluginDirectory("whole").c_str(), &instance_, 0), 0);
        void* library = dlopen(PluginPath("whole").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        call_ = reinterpret_cast<TestPluginCallEntry>(dlsym(library, "TestPluginCall"));
        fromThread_ = reinterpret_cast<TestPluginCallEntry>(dlsym(library, "TestPluginCallFromThread"));
        reinterpret_cast<TestPluginObserveEntry>(dlsym(library, "TestPluginObserve"))(&log_);
        dlclose(library);   // the bridge keeps its own
        TimerUi = &ui_;
        SetPluginTimerWindow(ResumeAsTheTimerDoes);
    }
    void TearDown() override
    {
        UnloadPlugin();
        EXPECT_EQ(log_.exitCalls, 1);
        // Released; a library whose threads called stays mapped for them.
        EXPECT_EQ(LibraryLoaded("whole"), kept_ || threadsCalled_);
        EXPECT_TRUE(StubsInPlace());
        SetPluginTimerWindow(nullptr);
        SetPluginCallWaker(nullptr);
        TimerUi = nullptr;
        ExecSession::TearDown();
    }

    int Call(int slot) { return call_(slot, &c_); }
    // The call made on a thread of its own while this one, the
    // interface's, serves the calls carried to it.
    int FromAnotherThread(int slot)
    {
        threadsCalled_ = true;
        std::atomic<bool> done{false};
        int answer = -1;
        std::thread caller([&] {
            answer = call_(slot, &c_);
            done = true;
        });
        while (!done) {
            ServePluginThreadCalls();
            std::this_thread::yield();
        }
        caller.join();
        return answer;
    }
    // The code pane's row that shows the address, 0 when none does.
    static uint16_t RowShowing(uint32_t address)
    {
        for (uint16_t row = PaneTop(); row < PaneEnd(); ++row)
            if (CodePane.rowValue[row] == address)
                return row;
        return 0;
    }
    std::vector<uint16_t> Notices() const { return {log_.notices, log_.notices + log_.noticeCount}; }

    int instance_ = 0;
    bool kept_ = false, threadsCalled_ = false;
    TestPluginLog log_{};
    TestSlotCall c_{};
    TestPluginCallEntry call_ = nullptr, fromThread_ = nullptr;
};

TEST_F(PluginBridgeTest, IsInitialisedAndToldOfStartsStopsAndLoads)
{
    EXPECT_EQ(log_.initCalls, 1);
    EXPECT_EQ(log_.instance, &instance_);
    EXPECT_EQ(log_.argument, 0u);
    Run("T");
    Run("LP " + TestProgram("exec"));
    EXPECT_EQ(Notices(), (std::vector<uint16_t>{kPluginTargetStarted, kPluginTargetStopped, kPluginProgramLoaded}));
}

TEST_F(PluginBridgeTest, SlotsWithoutEngineWorkAnswerAtOnce)
{
    struct Case {
        int slot, answer;
    };
    std::vector<Case> cases = {{0, RUVARU_DONE}, {1, RUVARU_DONE}, {21, RUVARU_DONE}, {17, RUVARU_NOT_SUPPORTED}};
    for (int slot = 22; slot <= 42; ++slot)
        cases.push_back({slot, RUVARU_NOT_SUPPORTED});
    for (const Case& c : cases)
        EXPECT_EQ(Call(c.slot), c.answer) << "slot " << c.slot;
    EXPECT_EQ(Call(2), RUVARU_DONE);
    EXPECT_EQ(c_.outWord, 1u) << "interface level";
    c_.outHalf = 7;
    EXPECT_EQ(Call(18), RUVARU_DONE);
    EXPECT_EQ(c_.outHalf, 0);
    c_.outHalf = 7;
    EXPECT_EQ(Call(9), RUVARU_DONE);
    EXPECT_EQ(c_.outHalf, 0) << "not running";
}

// The count moved is the interface's u16: the longest block it counts is
// moved whole and counted without a byte written beside the count; a
// longer one is refused before anything moves.
TEST_F(PluginBridgeTest, MemoryIsWrittenAndReadInBlocksTheCountHolds)
{
    constexpr uint32_t kAddress = 0x80200000, kCount = 0xFFFF;
    std::vector<uint8_t> bytes(kCount + 1), back(kCount + 1);
    for (uint32_t i = 0; i <= kCount; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + i / 256);
    c_.address = kAddress;
    c_.count = kCount;
    c_.buffer = bytes.data();
    c_.guard = 0xA55A;
    EXPECT_EQ(Call(4), RUVARU_DONE);
    EXPECT_EQ(c_.outCount, kCount);
    EXPECT_EQ(c_.guard, 0xA55A);
    EXPECT_EQ(ReadTargetByte(kAddress + 0x8000), bytes[0x8000]);
    EXPECT_EQ(ReadTargetByte(kAddress + kCount - 1), bytes[kCount - 1]);
    c_.buffer = back.data();
    EXPECT_EQ(Call(3), RUVARU_DONE);
    EXPECT_EQ(c_.outCount, kCount);
    EXPECT_EQ(c_.guard, 0xA55A);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + kCount, back.begin()));

    const std::vector<uint8_t> zeros(kCount + 1, 0);
    c_.count = kCount + 1;
    c_.buffer = const_cast<uint8_t*>(zeros.data());
    EXPECT_EQ(Call(4), RUVARU_MEMORY_WRITE_FAILED) << "a count the out-count cannot hold";
    EXPECT_EQ(c_.outCount, 0);
    EXPECT_EQ(ReadTargetByte(kAddress), bytes[0]) << "nothing written";
    back.assign(kCount + 1, 0x33);
    c_.buffer = back.data();
    EXPECT_EQ(Call(3), RUVARU_MEMORY_READ_FAILED);
    EXPECT_EQ(c_.outCount, 0);
    EXPECT_EQ(c_.guard, 0xA55A);

    // While the user's cancel of a transfer stands, nothing moves, and no
    // byte is claimed.
    c_.count = 4;
    TransferCancelFlag = 1;
    EXPECT_EQ(Call(3), RUVARU_MEMORY_READ_FAILED);
    EXPECT_EQ(c_.outCount, 0);
    EXPECT_EQ(Call(4), RUVARU_MEMORY_WRITE_FAILED);
    EXPECT_EQ(c_.outCount, 0);
    TransferCancelFlag = 0;

    // Beyond the board's 16 MB of RAM.
    c_.address = 0x81000000 - 16;
    c_.count = 64;
    EXPECT_EQ(Call(3), RUVARU_MEMORY_READ_FAILED);
    EXPECT_LT(c_.outCount, 64u);
    EXPECT_EQ(Call(4), RUVARU_MEMORY_WRITE_FAILED);
    EngineMessageWord = 0;
}

// In every notice the plug-in reads memory and a register as it would to
// look at the target: the stop notice finds the stopped target's bytes
// and PC, and an unmapped address fails there as after a load; while the
// target runs both are refused.
TEST_F(PluginBridgeTest, NoticesReadTheStoppedTarget)
{
    const uint32_t leaf = Symbol("leaf");
    struct Case {
        const char* command;
        uint32_t address;
        int memoryAnswer;
    };
    const Case cases[] = {
        {"T", 0x80000000, RUVARU_DONE},
        {"T", 0x70000000, RUVARU_MEMORY_READ_FAILED},
        {"G leaf", leaf, RUVARU_DONE},   // a free run, stopped at its breakpoint
        {"G leaf", 0x70000000, RUVARU_MEMORY_READ_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + Hex(c.address));
        Load(TestProgram("exec"));
        log_.noticeCount = 0;
        log_.probeAddress = c.address;
        log_.probeRegister = RUVARU_REGISTER_PC;
        RunToStop(c.command);
        log_.probeAddress = 0;
        ASSERT_EQ(Notices(), (std::vector<uint16_t>{kPluginTargetStarted, kPluginTargetStopped}));
        EXPECT_EQ(log_.reads[0].memoryAnswer, RUVARU_TARGET_RUNNING);
        EXPECT_EQ(log_.reads[0].registerAnswer, RUVARU_TARGET_RUNNING);

        const TestNoticeRead& stop = log_.reads[1];
        EXPECT_EQ(stop.memoryAnswer, c.memoryAnswer);
        if (c.memoryAnswer == RUVARU_DONE) {
            EXPECT_EQ(stop.countRead, 4);
            EXPECT_EQ(TargetBytesToValue(stop.bytes, 4), ReadTargetWord(c.address));
        } else {
            EXPECT_LT(stop.countRead, 4);
        }
        EXPECT_EQ(stop.registerAnswer, RUVARU_DONE);
        EXPECT_EQ(stop.registerValue, Pc());
        PendingErrorCode = 0;
        EngineMessageWord = 0;
    }
    EXPECT_EQ(Pc(), leaf);
}

// A write made in the stop notice is the plug-in's own access: it lands,
// and the plug-in hears of no pause and resume inside its call.
TEST_F(PluginBridgeTest, AWriteInTheStopNoticeBringsNoNoticeOfItsOwn)
{
    const uint32_t kAddress = 0x80200000;
    uint8_t word[4] = {0x12, 0x34, 0x56, 0x78};
    log_.noticeSlot = 4;
    log_.noticeCall.address = kAddress;
    log_.noticeCall.count = sizeof word;
    log_.noticeCall.buffer = word;
    log_.noticeCount = 0;
    Run("T");
    log_.noticeSlot = -1;
    EXPECT_EQ(Notices(), (std::vector<uint16_t>{kPluginTargetStarted, kPluginTargetStopped}));
    EXPECT_EQ(log_.noticeAnswer, RUVARU_DONE);
    EXPECT_EQ(ReadTargetWord(kAddress), TargetBytesToValue(word, 4));
    EXPECT_EQ(RunState, kRunIdle);
    EXPECT_EQ(TargetStartedFlag, 0) << "the target was not started again";
}

// A run that starts says so in the run state before the plug-in hears of
// it (the history window is told first): memory is out of reach then too,
// so that the plug-in's access never pauses and restarts the target.
TEST_F(PluginBridgeTest, MemoryIsOutOfReachWhileARunStarts)
{
    uint8_t word[4] = {1, 2, 3, 4};
    int answer = -1;
    ui_.onRequest = [&](const RecordedRequest& r) {
        if (r.code != RequestHistory || answer != -1)
            return;
        c_.address = 0x80200000;
        c_.count = sizeof word;
        c_.buffer = word;
        answer = Call(4);
    };
    log_.noticeCount = 0;
    RunToStop("G leaf");
    ui_.onRequest = nullptr;
    EXPECT_EQ(answer, RUVARU_TARGET_RUNNING);
    EXPECT_EQ(Notices(), (std::vector<uint16_t>{kPluginTargetStarted, kPluginTargetStopped}));
    EXPECT_EQ(Pc(), Symbol("leaf"));
}

TEST_F(PluginBridgeTest, RegistersByNumber)
{
    auto read = [&](uint16_t number) {
        c_.number = number;
        c_.outWord = 0xDEADBEEF;
        return Call(5);
    };
    auto write = [&](uint16_t number, uint32_t value) {
        c_.number = number;
        c_.value = value;
        return Call(6);
    };
    // 33 is LO and 34 HI, where the register table has HI first.
    EXPECT_EQ(write(RUVARU_REGISTER_LO, 0x1111), RUVARU_DONE);
    EXPECT_EQ(write(RUVARU_REGISTER_HI, 0x2222), RUVARU_DONE);
    EXPECT_EQ(RegisterCache.low[kRowLo], 0x1111u);
    EXPECT_EQ(RegisterCache.low[kRowHi], 0x2222u);
    EXPECT_EQ(read(RUVARU_REGISTER_LO), RUVARU_DONE);
    EXPECT_EQ(c_.outWord, 0x1111u);
    EXPECT_EQ(read(RUVARU_REGISTER_PC), RUVARU_DONE);
    EXPECT_EQ(c_.outWord, Pc());
    EXPECT_EQ(read(kRegisterSp), RUVARU_DONE);
    EXPECT_EQ(c_.outWord, Reg(kRegisterSp));
    EXPECT_EQ(read(RUVARU_REGISTER_CP0 + 12), RUVARU_DONE);
    EXPECT_EQ(c_.outWord, RegisterCache.cp0[12]) << "STATUS";
    RegisterCache.cp0[7] = 0x77;
    EXPECT_EQ(read(RUVARU_REGISTER_CP0 + 7), RUVARU_DONE) << "a CP0 number without a row reads";
    EXPECT_EQ(c_.outWord, 0x77u);

    struct Refused {
        uint16_t number;
        int readAnswer, writeAnswer;
    };
    const Refused refused[] = {
        {RUVARU_REGISTER_CP0 + 7, RUVARU_DONE, RUVARU_NO_SUCH_REGISTER},   // never written back
        {40, RUVARU_NO_SUCH_REGISTER, RUVARU_NO_SUCH_REGISTER},
        {RUVARU_REGISTER_CP0 + 32, RUVARU_NO_SUCH_REGISTER, RUVARU_NO_SUCH_REGISTER},
        {0, RUVARU_DONE, RUVARU_REGISTER_WRITE_FAILED},   // R0
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(read(r.number), r.readAnswer) << r.number;
        EXPECT_EQ(write(r.number, 5), r.writeAnswer) << r.number;
    }
    EXPECT_EQ(RegisterCache.cp0[7], 0x77u);

    // The working copy reaches the target with the next run.
    EXPECT_EQ(write(9, 0x12345678), RUVARU_DONE);
    Run("T");   // which reloads the registers at its stop
    EXPECT_EQ(Reg(9), 0x12345678u);
}

TEST_F(PluginBridgeTest, SymbolsAddressesAndSourcePositions)
{
    Load(TestProgram("console"));
    const std::string longName = "long_name_" +
        [] {
            std::string digits;
            for (int i = 0; i < 50; ++i)
                digits += "0123456789";
            return digits;
        }() +
        "ab";

    c_.text = "main";
    EXPECT_EQ(Call(7), RUVARU_DONE);
    EXPECT_EQ(c_.outWord, Symbol("main"));
    for (std::string unknown : {std::string("no_such_symbol"), std::string(600, 'a')}) {
        c_.text = unknown.c_str();
        EXPECT_EQ(Call(7), RUVARU_NOT_FOUND) << unknown;
    }

    struct Case {
        uint32_t address;
        std::string name;
        uint32_t offset;
    };
    const Case cases[] = {
        {Symbol("main") + 8, "main", 8},
        {Symbol(longName.c_str()), longName, 0},   // all of the longest name the store keeps
        {HighestSymbolAddress + 0x40,
         PooledText(SymbolByAddressIndex(FindSymbolIndexByAddr(HighestSymbolAddress) - 1)->name), 0x40},
    };
    for (const Case& c : cases) {
        c_.address = c.address;
        EXPECT_EQ(Call(8), RUVARU_DONE) << c.name;
        EXPECT_EQ(std::string(c_.name), c.name);
        EXPECT_EQ(c_.outWord, c.offset) << c.name;
    }
    c_.address = 0x100;
    EXPECT_EQ(Call(8), RUVARU_NOT_FOUND) << "below every symbol";

    // The file and line; the function only for a name with the compiler's '_'.
    uint32_t line = 0;
    const std::string file = FindLineAtOrBefore(Symbol("main") + 4, &line);
    c_.address = Symbol("main") + 4;
    EXPECT_EQ(Call(13), RUVARU_DONE);
    EXPECT_EQ(std::string(c_.file), file);
    EXPECT_EQ(c_.outHalf, line);
    EXPECT_EQ(std::string(c_.name), "");
    c_.address = Symbol("_start") + 4;
    EXPECT_EQ(Call(13), RUVARU_DONE);
    EXPECT_EQ(std::string(c_.name), "start");
    c_.address = 0x100;
    EXPECT_EQ(Call(13), RUVARU_NOT_FOUND);
}

TEST_F(PluginBridgeTest, RequestsAreDoneByTheEngineBeforeTheCallReturns)
{
    const uint32_t leaf = Symbol("leaf");
    c_.address = leaf;
    ui_.ClearRequests();
    EXPECT_EQ(Call(11), RUVARU_DONE);
    EXPECT_NE(RowShowing(leaf), 0);
    EXPECT_EQ(ui_.CountRequests(28), 1) << "the first code window comes forward";

    c_.address = 0x80200000;
    EXPECT_EQ(Call(12), RUVARU_DONE);
    ASSERT_EQ(ui_.CountRequests(28), 2);
    EXPECT_EQ(ui_.Requests().back().a1, 1u) << "the memory window";
    EXPECT_EQ(ui_.Requests().back().a2, 0x80200000u);

    SwitchDisplay();
    c_.address = leaf + 4;
    EXPECT_EQ(Call(10), RUVARU_DONE);
    EXPECT_EQ(CodePane.paneMode, kPaneSource);
    c_.address = 0x100;
    EXPECT_EQ(Call(10), RUVARU_NO_SOURCE_LINE);
    ToDisassembly();

    c_.address = leaf;
    EXPECT_EQ(Call(19), RUVARU_DONE);
    EXPECT_NE(EnabledBreakpointAt(leaf), 0);
    EXPECT_EQ(Call(14), RUVARU_DONE);
    EXPECT_EQ(Pc(), leaf) << "go ran to the breakpoint";
    EXPECT_EQ(Call(15), RUVARU_DONE);
    EXPECT_NE(Pc(), leaf) << "one step";
    EXPECT_EQ(Call(20), RUVARU_DONE);
    EXPECT_EQ(EnabledBreakpointAt(leaf), 0);

    // A stop asked of a stopped target is not kept for the next run.
    EXPECT_EQ(Call(16), RUVARU_DONE);
    EXPECT_EQ(ForceBreakFlag, 0);

    c_.number = RUVARU_REGISTER_PC;
    c_.value = Symbol("fact");
    EXPECT_EQ(Call(6), RUVARU_DONE);
    EXPECT_EQ(Pc(), Symbol("fact"));
}

// A plain GO that stops at once ends by the prompt loop's abort; the
// request is over then too, so that the plug-in's next ones are taken.
TEST_F(PluginBridgeTest, AGoThatStopsAtOnceLeavesTheNextRequestsTaken)
{
    Run("SYSC OFF");   // a plain GO runs free
    const uint32_t leaf = Symbol("leaf");
    c_.address = leaf;
    ASSERT_EQ(Call(19), RUVARU_DONE);
    EXPECT_EQ(Call(14), RUVARU_DONE);
    EXPECT_EQ(Pc(), leaf) << "go ran to the breakpoint";
    EXPECT_EQ(PluginRequest.code, PluginRequestCode::kNone);
    EXPECT_EQ(Call(15), RUVARU_DONE) << "the step after it is taken";
    EXPECT_NE(Pc(), leaf);
    EXPECT_EQ(Call(20), RUVARU_DONE);
    EXPECT_EQ(EnabledBreakpointAt(leaf), 0);
}

// While the target runs only stop and the queries are done, from the
// interface's thread and from another alike.
TEST_F(PluginBridgeTest, WhileTheTargetRunsOnlyStopAndQueriesAreDone)
{
    SetPluginCallWaker(CountWake);
    for (bool fromThread : {false, true}) {
        SCOPED_TRACE(fromThread ? "from another thread" : "from the interface's thread");
        const auto call = [&](int slot) { return fromThread ? FromAnotherThread(slot) : Call(slot); };
        Run("SYSC OFF");   // a plain GO then runs free
        Run("G");
        ASSERT_EQ(TargetRunIndicator, 1);
        uint8_t buffer[4] = {};
        c_.buffer = buffer;
        c_.count = sizeof buffer;
        c_.address = Symbol("leaf");
        for (int slot : {3, 4, 5, 6, 10, 11, 12, 14, 15, 19, 20})
            EXPECT_EQ(call(slot), RUVARU_TARGET_RUNNING) << "slot " << slot;
        EXPECT_EQ(call(9), RUVARU_DONE);
        EXPECT_EQ(c_.outHalf, 1);

        EXPECT_EQ(call(16), RUVARU_DONE);
        ui_.RunUntilKeyWait();
        EXPECT_EQ(TargetRunIndicator, 0);
        EXPECT_EQ(RunState, kRunIdle);
        EXPECT_EQ(Notices().back(), kPluginTargetStopped);
    }
}

// A bridge serving an editor calls from a thread of its own: each call is
// done on the interface's thread as it would be there, a request by the
// engine before the call returns.
TEST_F(PluginBridgeTest, CallsFromAnotherThreadAreDoneOnTheInterfaceThread)
{
    SetPluginCallWaker(CountWake);
    Wakes = 0;
    const uint32_t leaf = Symbol("leaf");
    c_.address = leaf;
    EXPECT_EQ(FromAnotherThread(19), RUVARU_DONE);
    EXPECT_NE(EnabledBreakpointAt(leaf), 0);
    EXPECT_EQ(FromAnotherThread(11), RUVARU_DONE);
    EXPECT_NE(RowShowing(leaf), 0);
    uint8_t bytes[4] = {};
    c_.buffer = bytes;
    c_.count = sizeof bytes;
    EXPECT_EQ(FromAnotherThread(3), RUVARU_DONE);
    EXPECT_EQ(TargetBytesToValue(bytes, 4), ReadTargetWord(leaf));
    EXPECT_EQ(FromAnotherThread(14), RUVARU_DONE);
    EXPECT_EQ(Pc(), leaf) << "go ran to the breakpoint";
    c_.number = RUVARU_REGISTER_PC;
    EXPECT_EQ(FromAnotherThread(5), RUVARU_DONE);
    EXPECT_EQ(c_.outWord, leaf);
    EXPECT_EQ(FromAnotherThread(20), RUVARU_DONE);
    EXPECT_EQ(EnabledBreakpointAt(leaf), 0);
    EXPECT_GE(Wakes, 6) << "each call woke the interface";

    // With nothing to wake the interface a call cannot be carried.
    SetPluginCallWaker(nullptr);
    EXPECT_EQ(fromThread_(0, &c_), RUVARU_WRONG_THREAD);
    threadsCalled_ = true;
}

// A plug-in that waits inside its notice for its own thread: the thread's
// calls that act at once are answered while the interface's thread is
// inside the plug-in, and its stop is never refused.
TEST_F(PluginBridgeTest, InsideANoticeCallsFromAnotherThreadDoNotWaitForTheInterface)
{
    SetPluginCallWaker(CountWake);
    const HangGuard guard(std::chrono::seconds(60));
    log_.noticeFromThread = 1;
    threadsCalled_ = true;
    log_.noticeCall.number = RUVARU_REGISTER_PC;
    for (int slot : {5, 16}) {
        log_.noticeSlot = slot;
        Run("T");
        EXPECT_EQ(log_.noticeAnswer, RUVARU_DONE) << "slot " << slot << " in the stop notice";
    }
    EXPECT_EQ(ForceBreakFlag, 0) << "the stop asked as the step started ends with it";
    // As on the interface's thread inside a notice, a write stands and
    // its refresh is left.
    uint8_t word[4] = {9, 8, 7, 6};
    log_.noticeSlot = 4;
    log_.noticeCall.address = 0x80200000;
    log_.noticeCall.count = sizeof word;
    log_.noticeCall.buffer = word;
    Run("T");
    EXPECT_EQ(log_.noticeAnswer, RUVARU_DONE);
    EXPECT_EQ(ReadTargetWord(0x80200000), TargetBytesToValue(word, 4));
    log_.noticeSlot = -1;
    log_.noticeFromThread = 0;
}

// A request the engine does not take is withdrawn, so that it never runs
// later; inside a notice no request is taken, since that would enter the
// engine while it sends the notice.
TEST_F(PluginBridgeTest, RequestsTheEngineCannotTakeAreRefusedAndWithdrawn)
{
    c_.address = Symbol("leaf");
    for (PluginTimerSender sender : {PluginTimerSender(nullptr), PluginTimerSender([] {})}) {
        SetPluginTimerWindow(sender);
        EXPECT_EQ(Call(19), RUVARU_REQUEST_NOT_TAKEN);
        EXPECT_EQ(PluginRequest.code, PluginRequestCode::kNone);
    }
    Run("");
    EXPECT_EQ(EnabledBreakpointAt(Symbol("leaf")), 0);
    SetPluginTimerWindow(ResumeAsTheTimerDoes);

    for (int slot : {14, 15, 11}) {
        log_.noticeSlot = slot;
        const uint32_t before = Pc();
        Run("T");
        EXPECT_EQ(log_.noticeAnswer, RUVARU_REQUEST_NOT_TAKEN) << "slot " << slot;
        EXPECT_EQ(PluginRequest.code, PluginRequestCode::kNone);
        Run("");
        EXPECT_NE(Pc(), before);
        EXPECT_LE(Pc() - before, 8u) << "slot " << slot << ": nothing ran but the step";
    }
    // Nor when the interface loads a program, outside the task.
    log_.noticeSlot = 14;
    EXPECT_EQ(RunEngineAction(("L " + TestProgram("exec")).c_str(), ActionLoadProgram), 0);
    EXPECT_EQ(log_.notices[log_.noticeCount - 1], kPluginProgramLoaded);
    EXPECT_EQ(log_.noticeAnswer, RUVARU_REQUEST_NOT_TAKEN);
    EXPECT_EQ(Pc(), Symbol("_start")) << "where the load put it";
    log_.noticeSlot = -1;
}

TEST(PluginLoadTest, PluginWithoutAllFourExportsOrRefusingInitIsNotUsed)
{
    int instance = 0;
    for (const char* variant : {"refusing", "three-exports"}) {
        EXPECT_EQ(LoadPlugin(PluginDirectory(variant).c_str(), &instance, 0), -1) << variant;
        EXPECT_TRUE(StubsInPlace()) << variant;
        EXPECT_FALSE(LibraryLoaded(variant)) << variant << " is released";
    }
    // Only a full path is loaded; a relative one would depend on the
    // working directory, a bare name on the library search path.
    std::filesystem::create_directory("relative");
    std::filesystem::copy_file(PluginPath("whole"), std::string("relative/") + kPluginFileName,
                               std::filesystem::copy_options::overwrite_existing);
    for (const std::string& directory : {std::string(""), std::string("relative"), std::string("/nowhere")})
        EXPECT_EQ(LoadPlugin(directory.c_str(), &instance, 0), -1) << directory;
    std::filesystem::remove_all("relative");
    EXPECT_TRUE(StubsInPlace());
    EXPECT_EQ(UnloadPlugin(), 0);
}

}   // namespace
