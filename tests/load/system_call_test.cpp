// The target's system calls under the debugger, on a program the cross
// compiler built: it prints, takes a key and uses host files through them
// while G waits; a breakpoint at the entry and a single step stop there
// with the call served once; SYSC and INIT switch the service.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "load/exec_fixture.h"
#include "load/programs/console_calls.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"
#include "target/plugin_bridge.h"
#include "target/system_call.h"

namespace {

std::vector<uint16_t> Notices;

class SystemCallTest : public ExecSession {
protected:
    void SetUp() override
    {
        ExecSession::SetUp();
        Load(TestProgram("console"));
        ToDisassembly();
        Notices.clear();
        NolNtcStsChg = [](uint16_t code) {
            Notices.push_back(code);
            return 0;
        };
    }
    void TearDown() override
    {
        NolNtcStsChg = [](uint16_t) { return -1; };
        for (const char* file : {CONSOLE_FILE, LONGEST_FILE})
            std::filesystem::remove(file);
        ExecSession::TearDown();
    }

    // Types the command and lets the engine work until it waits for a key
    // again (the target stopped) or, after a while, with the target running.
    void Start(const std::string& line) { ui_.TypeLine(line); }
    void Finish()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ui_.IsWaitingForKey() && std::chrono::steady_clock::now() < end)
            ui_.RunUntilKeyWait();
        ASSERT_TRUE(ui_.IsWaitingForKey()) << "the target did not stop";
    }
    // A key typed while the target runs: the engine takes keys at its next
    // input poll.
    void TypeWhileRunning(char c)
    {
        UiDouble::AdvanceTime(1000);
        ui_.TypeChar(c);
    }
    static int32_t Answer(int slot) { return static_cast<int32_t>(ReadTargetWord(Symbol("answers") + 4 * slot)); }
    static uint32_t Entry() { return Symbol("tolva_syscall"); }
    static uint32_t ProgramEnd() { return Symbol("_start") + 0x1C; }   // after its BREAK
    static std::string FileText(const char* name)
    {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // How often the text occurs.
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(SystemCallTest, ProgramPrintsTakesAKeyAndUsesHostFilesWhileGoWaits)
{
    const uint8_t* mark = ScrollBackRing.end;
    Start("G");
    ASSERT_FALSE(ui_.IsWaitingForKey()) << "the program waits for its key";
    TypeWhileRunning('q');
    Finish();
    EXPECT_EQ(Pc(), ProgramEnd());
    const std::string out = TextSince(mark);
    // A CR the target prints is followed by a LF.
    const std::size_t greeting = out.find("console: press a key\r\n"), key = out.find("k=q\r\n"),
                      done = out.find("console: done\r\n");
    ASSERT_NE(greeting, std::string::npos) << out;
    EXPECT_LT(greeting, key) << out;
    EXPECT_LT(key, done) << out;
    EXPECT_NE(done, std::string::npos) << out;

    struct Expected {
        int slot;
        int32_t value;
    };
    // Handles are the table's indices; every refusal is -1.
    const Expected answers[] = {
        {ANSWER_FIRST_GETC, 0},         {ANSWER_KEY, 'q'},          {ANSWER_CREAT, 0},
        {ANSWER_WRITE, FILE_BYTES},     {ANSWER_CLOSE, 1},          {ANSWER_OPEN_READ, 0},
        {ANSWER_SEEK_END, FILE_BYTES},  {ANSWER_SEEK_START, 0},     {ANSWER_READ, FILE_BYTES},
        {ANSWER_READ_SAME, 1},          {ANSWER_OPEN_TRUNCATE, 0},  {ANSWER_WRITE_SHORT, 5},
        {ANSWER_OPEN_EXCLUSIVE, -1},    {ANSWER_OPEN_APPEND, 0},    {ANSWER_WRITE_TAIL, 5},
        {ANSWER_CLOSE_NEVER_GIVEN, -1}, {ANSWER_CLOSE_TWICE, -1},   {ANSWER_READ_CLOSED, -1},
        {ANSWER_WRITE_FAR, -1},         {ANSWER_SEEK_NEGATIVE, -1}, {ANSWER_CLOSE_PAST_TABLE, -1},
        {ANSWER_LONGEST_NAME, 0},       {ANSWER_NAME_TOO_LONG, -1}, {ANSWER_OPEN_MISSING, -1},
        {ANSWER_TABLE_FULL, -1},        {ANSWER_CLOSE_ALL, 0},      {ANSWER_AFTER_CLOSE_ALL, 0},
    };
    for (const Expected& e : answers)
        EXPECT_EQ(Answer(e.slot), e.value) << "answer " << e.slot;
    EXPECT_EQ(FileText(CONSOLE_FILE), "short+tail");
    EXPECT_TRUE(std::filesystem::exists(LONGEST_FILE));
    // The calls do not end the run: the plug-in hears of one start and one stop.
    EXPECT_EQ(Notices, (std::vector<uint16_t>{kPluginTargetStarted, kPluginTargetStopped}));
}

TEST_F(SystemCallTest, BreakpointAtTheEntryStopsThereWithTheCallServedOnce)
{
    Run("BP tolva_syscall");
    Start("G");
    Finish();
    EXPECT_EQ(Pc(), Entry()) << "the first call, getc";
    const uint8_t* mark = ScrollBackRing.end;
    Start("G");
    Finish();
    EXPECT_EQ(Pc(), Entry());
    EXPECT_EQ(Reg(1), kSystemCallCode + CALL_PUTS);
    EXPECT_EQ(Count(TextSince(mark), "press a key"), 1) << "served at the stop";
    EXPECT_EQ(Notices,
              (std::vector<uint16_t>{kPluginTargetStarted, kPluginTargetStopped, kPluginTargetStarted,
                                     kPluginTargetStopped}));

    Run("BC *");
    Start("G");
    TypeWhileRunning('x');
    Finish();
    EXPECT_EQ(Pc(), ProgramEnd());
    EXPECT_EQ(Count(TextSince(mark), "press a key"), 1) << "not served again from the entry";
    EXPECT_EQ(Answer(ANSWER_KEY), 'x');
}

TEST_F(SystemCallTest, SingleStepOntoTheEntryServesTheCallAndStops)
{
    Run("G tolva_call");
    Run("G tolva_call");   // the second call: puts
    const uint8_t* mark = ScrollBackRing.end;
    while (Pc() != Entry() && Pc() < Entry() + 0x10)
        Run("T");
    EXPECT_EQ(Pc(), Entry());
    EXPECT_EQ(Count(TextSince(mark), "press a key"), 1);
    Run("T");
    EXPECT_EQ(Pc(), Entry() + 4);
    EXPECT_EQ(Count(TextSince(mark), "press a key"), 1);
}

// The emulator's own list (NSBP) shows the entry's break coming and going;
// a breakpoint of the user at the entry keeps its break.
TEST_F(SystemCallTest, SyscSwitchesTheServiceAndItsBreak)
{
    EXPECT_NE(Run("SYSC").find("SYSTEM CALL = ON Entry Point=" + Hex(Entry())), std::string::npos);
    EXPECT_NE(Run("NSBP").find("NSBP: 1 breakpoint"), std::string::npos);

    EXPECT_NE(Run("SYSC main").find(Message(kMessageBadAddress)), std::string::npos)
        << "the entry's first word must be 0";
    EXPECT_EQ(SystemCallEntry, Entry());

    Run("SYSC off");
    EXPECT_EQ(SystemCallEntry, 0u);
    EXPECT_NE(Run("SYSC").find("SYSTEM CALL = OFF"), std::string::npos);
    EXPECT_EQ(Run("SYSC").find("Entry Point"), std::string::npos);
    EXPECT_NE(Run("NSBP").find("NSBP: 0 breakpoints"), std::string::npos);

    Run("SYSC " + Hex(Entry()));
    EXPECT_EQ(SystemCallEntry, Entry());
    Run("BP tolva_syscall");
    Run("SYSC OFF");
    EXPECT_NE(Run("NSBP").find("NSBP: 1 breakpoint"), std::string::npos) << "the user's breakpoint stays";
    Run("BC *");
    EXPECT_NE(Run("NSBP").find("NSBP: 0 breakpoints"), std::string::npos);
}

// INIT switches the service off and closes what the target left open.
TEST_F(SystemCallTest, InitClosesTheTargetsFilesAndClearsTheEntry)
{
    const uint32_t block = Symbol("back"), name = block + 16;
    for (uint32_t i = 0; i < sizeof CONSOLE_FILE; ++i)
        WriteTargetByte(name + i, static_cast<uint8_t>(CONSOLE_FILE[i]));
    WriteTargetWord(block, name);
    WriteTargetWord(block + 4, 0);
    EXPECT_EQ(HostFileCall(SystemCallNumber::kCreat, block), 0u);
    WriteTargetWord(block, 0);   // {handle 0, buffer, 1 byte}
    WriteTargetWord(block + 4, name);
    WriteTargetWord(block + 8, 1);
    EXPECT_EQ(HostFileCall(SystemCallNumber::kWrite, block), 1u);

    Run("INIT");
    EXPECT_EQ(SystemCallEntry, 0u);
    EXPECT_EQ(HostFileCall(SystemCallNumber::kWrite, block), 0xFFFFFFFFu) << "handle 0 is closed";
    EXPECT_EQ(FileText(CONSOLE_FILE), "c");
}

}   // namespace
