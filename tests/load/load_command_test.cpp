// The L and LP commands typed in the command window: file names, the
// question before loading the previous file again, reloads, cancel by Esc,
// and what a load tells the plug-in and the system-call service.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/options.h"
#include "engine/strfuncs.h"
#include "load/load_fixture.h"
#include "program/debug_store.h"
#include "program/load_command.h"
#include "program/modules.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"
#include "target/plugin_bridge.h"
#include "target/registers.h"
#include "target/system_call.h"
#include "temp_folder.h"

namespace {

std::vector<uint16_t> Notices;
int RecordNotice(uint16_t code)
{
    Notices.push_back(code);
    return 0;
}

class LoadCommandTest : public LoadSession {
protected:
    void SetUp() override
    {
        LoadSession::SetUp();
        Notices.clear();
        NolNtcStsChg = RecordNotice;
    }
    void TearDown() override
    {
        NolNtcStsChg = [](uint16_t) { return -1; };
        LoadSession::TearDown();
    }

    uint32_t Address(const char* name)
    {
        uint32_t address = 0;
        EXPECT_TRUE(GetSymbolAddress(name, &address)) << name;
        return address;
    }
};

TEST_F(LoadCommandTest, LoadsAProgramAndSetsItsEntryAndTheSystemCallEntry)
{
    std::string out = Run("L " + TestProgram("strict"));
    EXPECT_NE(out.find("Load " + TestProgram("strict")), std::string::npos) << out;
    EXPECT_NE(out.find("Complete"), std::string::npos) << out;
    EXPECT_EQ(RegisterCache.low[kRowPc], Address("_start"));
    EXPECT_EQ(SystemCallEntry, Address("tolva_syscall"));
    EXPECT_EQ(EngineMessageWord & 0x4000, 0x4000);
    EXPECT_EQ(std::string(MessageBuffer).substr(0, 7), "Sysc ON");
    EXPECT_NE(MainSymbolIndex, 0u);
    EXPECT_EQ(std::string(PooledText(GetSymbolRecord(MainSymbolIndex - 1)->name)), "main");

    EngineMessageWord = 0;
    Run("LP " + TestProgram("strict"));   // the same entry: nothing more to show
    EXPECT_EQ(EngineMessageWord, 0);
    EXPECT_EQ(SystemCallEntry, Address("tolva_syscall"));
}

TEST_F(LoadCommandTest, MissingFileIsRefusedAndLeavesNothingLoaded)
{
    Run("L " + TestProgram("strict"));
    std::string out = Run("L no-such-program");
    EXPECT_NE(out.find(Message(kMessageNoFile)), std::string::npos) << out;
    EXPECT_NE(out.find("Error"), std::string::npos) << out;
    EXPECT_EQ(SymbolCount(), 0u);
    EXPECT_EQ(ProgramFileName[0], 0);
    EXPECT_NE(LastErrorWord, 0);
}

// The start-up options hand the name over with a blank after it.
TEST_F(LoadCommandTest, TrailingBlanksOfTheNameAreDropped)
{
    std::string out = Run("L " + TestProgram("strict") + "  ");
    EXPECT_NE(out.find("Complete"), std::string::npos) << out;
}

// Quoted names keep blanks at their ends and may begin with the word P;
// an unclosed quote or text after the closing one names no file.
TEST_F(LoadCommandTest, QuotedNamesAreTakenWithoutTheirQuotes)
{
    std::filesystem::path dir = std::filesystem::path(oracle::BuildDir()) / "tests/load/quoted name";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(TestProgram("strict"), dir / "P prog.elf",
                               std::filesystem::copy_options::overwrite_existing);
    std::string name = (dir / "P prog.elf").string();
    std::string out = Run("L \"" + name + "\"");
    EXPECT_NE(out.find("Complete"), std::string::npos) << out;
    EXPECT_EQ(std::string(ProgramFileName), name);
    EXPECT_EQ(ReloadRequestFlag, 0);
    Run("LP \"" + name + "\"");
    EXPECT_EQ(ReloadRequestFlag, 1);
    EXPECT_EQ(std::string(ProgramFileName), name);
    for (std::string bad : {"L \"" + name, "L \"" + name + "\"x\"", std::string("L \"\"")}) {
        std::string refused = Run(bad);
        EXPECT_NE(refused.find(Message(kMessageNoFile)), std::string::npos) << bad << refused;
        EXPECT_EQ(std::string(ProgramFileName), name) << bad;
    }
}

TEST_F(LoadCommandTest, NameThatDoesNotFitIsRefusedBeforeAnythingChanges)
{
    Run("L " + TestProgram("strict"));
    uint32_t symbols = SymbolCount();
    std::string out = Run("L " + std::string(250, 'a'));   // with the base directory in front
    EXPECT_NE(out.find(Message(kMessageNoFile)), std::string::npos) << out;
    EXPECT_EQ(SymbolCount(), symbols);
    EXPECT_EQ(std::string(ProgramFileName), TestProgram("strict"));
}

// A relative name is put in the loaded program's folder, and the file
// commands say where they went with the system's own separator.
TEST_F(LoadCommandTest, RelativeNamesArePrintedInTheProgramsFolderWithSlashes)
{
    const std::string folder = std::filesystem::current_path().string();
    Run("L " + Patched(TestProgram("strict"), "first.elf", {}));
    Patched(TestProgram("strict"), "second.elf", {});
    const std::pair<std::string, std::string> cases[] = {
        {"L second.elf", "Load " + folder + "/second.elf\n"},
        {"WR kept.s,80000000,8000000F", "Write " + folder + "/kept.s\n"},
        {"RD kept.s", "Read " + folder + "/kept.s\n"},
    };
    for (const auto& [command, said] : cases)
        EXPECT_NE(Run(command).find(said), std::string::npos) << command;
}

// A working directory whose full name is longer than the base directory
// holds: a load from a folder below it stays in it and finds the program's
// source in that folder, and PATH names the folder (or the working
// directory itself, before the load).
TEST_F(LoadCommandTest, LoadBelowALongWorkingDirectoryStaysThereAndFindsTheSource)
{
    TestWorkFolder work("veldrin-long-cwd");
    std::filesystem::path deep = work.Path();
    while (deep.string().size() <= kCurrentDirSize)
        deep /= std::string(100, 'd');
    std::filesystem::create_directories(deep / "sub");
    std::filesystem::current_path(deep);
    for (const char* file : {"dry", "dry.c"})
        std::filesystem::copy_file(oracle::BuildDir() + "/demo/" + file, deep / "sub" / file);
    EXPECT_NE(Run("PATH .").find("\n .\n"), std::string::npos) << "the working directory, named from itself";
    const std::string missing = Message(kMessageSourceNotFound);
    const std::string out = Run("L sub/dry");
    EXPECT_NE(out.find("Complete"), std::string::npos) << out;
    EXPECT_EQ(out.find(missing.substr(0, missing.find('%'))), std::string::npos) << out;
    EXPECT_EQ(std::filesystem::current_path(), deep);
    const std::string path = Run("PATH");
    EXPECT_NE(path.find("sub"), std::string::npos) << path;
}

TEST_F(LoadCommandTest, WithoutANameAsksBeforeLoadingThePreviousFileAgain)
{
    EXPECT_NE(Run("L").find(Message(kMessageNoFile)), std::string::npos) << "no previous file";
    Run("L " + TestProgram("strict"));

    std::string asked = Run("L");
    EXPECT_NE(asked.find("Sure ? (Y/N) "), std::string::npos) << asked;
    EXPECT_EQ(asked.find("Load "), std::string::npos) << "waits for the answer";
    ui_.TypeChar('n');
    EXPECT_EQ(Notices.size(), 1u) << "no load on N";

    Run("L");
    const uint8_t* mark = ScrollBackRing.end;
    ui_.TypeChar('y');
    EXPECT_NE(TextSince(mark).find("Complete"), std::string::npos);
    EXPECT_EQ(Notices.size(), 2u);
}

TEST_F(LoadCommandTest, ReloadWritesTheProgramAgainAndKeepsItsInformation)
{
    Run("L " + TestProgram("strict"));
    uint32_t symbols = SymbolCount(), modules = ModuleCount();
    uint32_t ratio = Address("ratio");
    uint32_t initial = ReadTargetWord(ratio);
    WriteTargetWord(ratio, 0x12345678);
    RegisterCache.low[kRowPc] = 0;

    std::string out = Run("LP " + TestProgram("strict"));
    EXPECT_NE(out.find("Complete"), std::string::npos) << out;
    EXPECT_EQ(ReadTargetWord(ratio), initial);
    EXPECT_EQ(RegisterCache.low[kRowPc], Address("_start"));
    EXPECT_EQ(SymbolCount(), symbols);
    EXPECT_EQ(ModuleCount(), modules);
}

// Without a start symbol the program starts at the header's entry when a
// loaded segment holds it, else at its first code byte.
TEST_F(LoadCommandTest, ProgramWithoutStartSymbolStartsAtItsEntry)
{
    const std::string program = TestProgram("entry-main");
    struct Case {
        const char* what;
        std::vector<uint8_t> entry;   // e_entry patched to this, or kept
        const char* startsAt;
    } cases[] = {
        {"ENTRY(main)", {}, "main"},
        {"entry outside the program", {0x12, 0x34, 0x56, 0x78}, "bump"},
    };
    for (const Case& c : cases) {
        std::string file = c.entry.empty() ? program : Patched(program, "entry.elf", {{24, c.entry}});
        std::string out = Run("L " + file);
        EXPECT_NE(out.find("Complete"), std::string::npos) << c.what << out;
        EXPECT_EQ(RegisterCache.low[kRowPc], Address(c.startsAt)) << c.what;
    }
    EXPECT_LT(Address("bump"), Address("main"));   // the first code byte is not main
}

// A quoted name typed at the prompt reaches the load whole, its comma and
// blank too.
TEST_F(LoadCommandTest, QuotedNameWithACommaLoads)
{
    const std::string name = (std::filesystem::current_path() / "with, comma.elf").string();
    std::filesystem::copy_file(TestProgram("strict"), name, std::filesystem::copy_options::overwrite_existing);
    std::string out = Run("L \"" + name + "\"");
    std::filesystem::remove(name);
    EXPECT_NE(out.find("Complete"), std::string::npos) << out;
    EXPECT_EQ(std::string(ProgramFileName), name);
}

// A structure or an enumeration whose description outgrows the reader's
// scratch buffer is refused as a bad format, never written past the buffer.
TEST_F(LoadCommandTest, DescriptorLargerThanItsScratchIsABadFormat)
{
    for (const char* program : {"wide-struct", "wide-enum"}) {
        std::string out = Run("L " + TestProgram(program));
        EXPECT_NE(out.find(Message(kMessageLoadErrorBase + kLoadBadFormat)), std::string::npos) << program << out;
    }
}

// A store that fills up keeps what it took: the program is loaded with its
// symbols, its debug information marked incomplete.
TEST_F(LoadCommandTest, FullStoreKeepsWhatItHolds)
{
    std::string out = Run("L " + TestProgram("big"));
    EXPECT_NE(out.find(Message(kMessageStoreFull)), std::string::npos) << out;
    EXPECT_EQ(DebugInfoIncompleteFlag, 1);
    EXPECT_EQ(SymbolCount(), DefinedGlobals(TestProgram("big")).size());
    EXPECT_EQ(RegisterCache.low[kRowPc], Address("_start"));
    EXPECT_EQ(std::string(ProgramFileName), TestProgram("big"));
    EXPECT_EQ(Notices.size(), 1u);
}

// The plug-in hears of a load only when the program was loaded, whichever
// way the load started.
TEST_F(LoadCommandTest, PluginHearsOfSuccessfulLoadsOnly)
{
    struct Case {
        std::string line;
        size_t notices;
    };
    const Case cases[] = {
        {"L " + TestProgram("strict"), 1},
        {"LP " + TestProgram("strict"), 2},
        {"LP no-such-program", 2},
        {"L no-such-program", 2},
    };
    for (const Case& c : cases) {
        Run(c.line);
        EXPECT_EQ(Notices.size(), c.notices) << c.line;
    }
    EXPECT_EQ(RunEngineAction(("L " + TestProgram("strict")).c_str(), ActionLoadProgram), 0);
    EXPECT_EQ(Notices, std::vector<uint16_t>(3, kPluginProgramLoaded));
}

// Esc during the console percentages cancels: nothing stays loaded and the
// line ends with an error, so that a macro does not go on as after a load.
TEST_F(LoadCommandTest, EscDuringAConsoleLoadCancelsIt)
{
    for (char c : "L " + Dry())
        ui_.TypeChar(static_cast<unsigned char>(c));
    const uint8_t* mark = ScrollBackRing.end;
    EngineInputMailbox.character = '\r';
    do
        ui_.ResumeOnce();
    while (TextSince(mark).find(" 0 %") == std::string::npos && !ui_.IsWaitingForKey());
    ASSERT_FALSE(ui_.IsWaitingForKey()) << "the load ended before Esc";
    EngineInputMailbox.character = 27;
    UiDouble::AdvanceTime(1000);
    ui_.RunUntilKeyWait();

    std::string out = TextSince(mark);
    EXPECT_NE(out.find("Cancel  "), std::string::npos) << out;
    EXPECT_EQ(out.find("Complete"), std::string::npos) << out;
    EXPECT_EQ(SymbolCount(), 0u);
    EXPECT_EQ(ProgramFileName[0], 0);
    EXPECT_NE(LastErrorWord, 0) << "a quiet error ends the line";
    EXPECT_TRUE(Notices.empty());
}

}   // namespace
