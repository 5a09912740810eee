// The interpreter's own commands, typed into a running engine: keyword
// lookup, PRINTF, N, PRMPT, EXIT and Q, HELP, TIME, the redirections and
// the handling of errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/handover.h"
#include "engine/lineeditor.h"
#include "engine/strfuncs.h"
#include "program/source_files.h"
#include "engine/console.h"
#include "resources/message_ids.h"
#include "interpreter_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Adds a temporary directory for the files the redirection tests make. In TearDown the session
// ends before the directory is removed.
class InterpreterTest : public EngineSession {
protected:
    void SetUp() override
    {
        EngineSession::SetUp();
        // The process id keeps test runs in separate processes from sharing a directory.
        dir_ = std::filesystem::temp_directory_path() / ("veldrin-interp-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        EngineSession::TearDown();
        std::filesystem::remove_all(dir_);
    }
    std::string PathOf(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

TEST_F(InterpreterTest, KeywordsAreLoadedInDescendingOrder)
{
    // At start the macro table holds only the built-in commands, in strictly descending order by
    // unsigned byte compare.
    ASSERT_EQ(MacroTable.count, kBuiltinCommandCount);
    for (unsigned i = 1; i < MacroTable.count; ++i) {
        EXPECT_GT(StrCmpUnsigned(MacroEntryName(i - 1), MacroEntryName(i)), 0) << i;
    }
}

struct LookupCase {
    const char* word;
    const char* keyword;   // null: no keyword
};

class KeywordLookupTest : public EngineSession, public ::testing::WithParamInterface<LookupCase> { };

// Where several keywords are prefixes of the word, the longest wins, regardless of case. A word
// with no keyword prefix gives a negative entry.
TEST_P(KeywordLookupTest, LongestKeywordWins)
{
    unsigned length = 0;
    const int entry = FindKeywordEntry(GetParam().word, &length);
    if (GetParam().keyword == nullptr) {
        EXPECT_LT(entry, 0);
        return;
    }
    ASSERT_GE(entry, 0);
    EXPECT_STREQ(MacroEntryName(static_cast<unsigned>(entry)), GetParam().keyword);
    EXPECT_EQ(length, std::string(GetParam().keyword).size());
}

// db8000 takes DB over D; in "D B" the blank stops at D; NROMD1 takes NROMD over NROM; >>x takes
// >> over >; }ELSEIF{1 takes }ELSEIF{ over }ELSE{.
INSTANTIATE_TEST_SUITE_P(Words, KeywordLookupTest,
                         ::testing::Values(LookupCase{"db8000", "DB"}, LookupCase{"D B", "D"},
                                           LookupCase{"NROMD1", "NROMD"}, LookupCase{"NROM", "NROM"},
                                           LookupCase{">>x", ">>"}, LookupCase{">x", ">"},
                                           LookupCase{"}ELSEIF{1", "}ELSEIF{"}, LookupCase{"}ELSE{", "}ELSE{"},
                                           LookupCase{"PRINTF'a'", "PRINTF"}, LookupCase{"#define", "#DEFINE"},
                                           LookupCase{"JUNK", nullptr}, LookupCase{"0", nullptr}));

struct PrintfCase {
    const char* line;
    const char* printed;
};

class PrintfTest : public EngineSession, public ::testing::WithParamInterface<PrintfCase> { };

TEST_P(PrintfTest, PrintsTheFormattedText) { EXPECT_THAT(Run(GetParam().line), HasSubstr(GetParam().printed)); }

// & starts a conversion and && prints one &, while % is plain text. _12 is decimal 12, 1F is read
// in radix 16, and the escape \101 gives A while \q gives q.
INSTANTIATE_TEST_SUITE_P(
    Lines, PrintfTest,
    ::testing::Values(PrintfCase{"PRINTF 'a=&d',5", "\na=5"}, PrintfCase{"PF 'x=&x y=&d',1F,_12", "x=1F y=12"},
                      PrintfCase{"printf 'sum=&d',_2+_3*_4", "sum=14"},
                      // Missing arguments, the '*' width among them, are 0.
                      PrintfCase{"PRINTF '<&d &d>',7", "<7 0>"}, PrintfCase{"PRINTF '[&*d]',3,7", "[  7]"},
                      PrintfCase{"PRINTF '[&*d]'", "[0]"}, PrintfCase{"PRINTF 'pct %d &&'", "pct %d &"},
                      PrintfCase{"PRINTF 'q\\101\\q'", "qAq"},
                      // A double-byte character whose second byte is a backslash stays
                      // whole: 表示 then an escape that still works.
                      PrintfCase{"PRINTF '\x95\x5C\x8E\xA6\\n'", "\x95\x5C\x8E\xA6\n"}));

// A comma inside the quotes still splits the line, and the broken arguments are a command error.
TEST_F(InterpreterTest, PrintfCommaInsideTheFormatSplitsIt)
{
    const std::string out = Run("PRINTF 'x,y'");
    EXPECT_THAT(out, HasSubstr(Message(kMessageCommandError).substr(1)));
}

TEST_F(InterpreterTest, UnknownCommandAndEmptyPrintfAreCommandErrors)
{
    EXPECT_THAT(Run("JUNK 1"), HasSubstr(Message(kMessageCommandError).substr(1)));
    EXPECT_THAT(Run("PRINTF"), HasSubstr(Message(kMessageCommandError).substr(1)));
}

TEST_F(InterpreterTest, LineThatCannotBeSplit)
{
    // An unclosed bracket or a trailing comma cannot be split into arguments and is a format
    // error, while a format alone prints.
    EXPECT_THAT(Run("PRINTF 'a',[1"), HasSubstr(Message(kMessageBadFormat).substr(1)));
    EXPECT_THAT(Run("PRINTF 'b',"), HasSubstr(Message(kMessageBadFormat).substr(1)));
    EXPECT_THAT(Run("PRINTF 'c'"), HasSubstr("\nc"));
}

TEST_F(InterpreterTest, PrintfTakesTenArgumentsAtMost)
{
    // Eleven conversions and eleven values: the eleventh value 7 is dropped, so its &d prints 0,
    // giving 1234567890 then 0.
    EXPECT_THAT(Run("PRINTF '&d&d&d&d&d&d&d&d&d&d&d',1,2,3,4,5,6,7,8,9,0,7"), HasSubstr("\n12345678900"));
}

TEST_F(InterpreterTest, RadixCommand)
{
    // N takes 10 and 16. N 8 is refused and the radix stays 10. In radix 16 the argument 10 prints
    // as 16 through &d.
    EXPECT_THAT(Run("N 10"), Not(HasSubstr(Message(kMessageBadData).substr(1))));
    EXPECT_EQ(DefaultRadix, 10);
    EXPECT_THAT(Run("PRINTF '&d',10"), HasSubstr("\n10"));
    EXPECT_THAT(Run("N 8"), HasSubstr(Message(kMessageBadData).substr(1)));
    EXPECT_EQ(DefaultRadix, 10);
    Run("N 16");
    EXPECT_EQ(DefaultRadix, 16);
    EXPECT_THAT(Run("PRINTF '&d',10"), HasSubstr("\n16"));
}

TEST_F(InterpreterTest, PromptCharacter)
{
    // The blanks after PRMPT are skipped, and the next character becomes the prompt.
    Run("PRMPT   #");
    EXPECT_EQ(PromptChar, '#');
    Run("PRMPT >");
    EXPECT_EQ(PromptChar, '>');
}

TEST_F(InterpreterTest, ExitAndQLeaveTheCloseRequest)
{
    // EXIT and Q each leave one request 100 for the interface.
    Run("EXIT");
    EXPECT_EQ(ui_.CountRequests(100), 1);
    Run("Q");
    EXPECT_EQ(ui_.CountRequests(100), 2);
}

struct HelpCase {
    const char* line;
    std::uintptr_t topic;
};

class HelpTest : public EngineSession, public ::testing::WithParamInterface<HelpCase> { };

TEST_P(HelpTest, LeavesTheHelpRequestWithItsTopic)
{
    // Defines the user macro UM so that HELP UM can be checked: it gets topic 0, as HELP alone and
    // HELP 0 do, while DB gets 0x23 and while{ gets 2.
    Run("{UM\rPRINTF 'u'\r}");
    ui_.ClearRequests();
    Run(GetParam().line);
    ASSERT_EQ(ui_.CountRequests(14), 1);
    for (const RecordedRequest& r : ui_.Requests()) {
        if (r.code == 14) {
            EXPECT_EQ(r.a1, GetParam().topic);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Topics, HelpTest,
                         ::testing::Values(HelpCase{"HELP", 0}, HelpCase{"HELP DB", 0x23}, HelpCase{"HELP while{", 2},
                                           HelpCase{"HELP UM", 0}, HelpCase{"HELP 0", 0}));

TEST_F(InterpreterTest, TimeShowsTheLapSinceClr)
{
    // TIME CLR restarts the lap at 0. After the test clock moves 1234 ms, TIME shows 1.234 sec.
    EXPECT_THAT(Run("TIME CLR"), HasSubstr("  (LapTime= 0.000 sec)"));
    UiDouble::AdvanceTime(1234);
    EXPECT_THAT(Run("TIME"), HasSubstr("  (LapTime= 1.234 sec)"));
    EXPECT_THAT(Run("TIME CLR"), HasSubstr("  (LapTime= 0.000 sec)"));
}

TEST_F(InterpreterTest, CopyFileTakesTheConsoleAndEndsWithEof)
{
    // "> path" copies the console into the file with CR LF line ends, and ">" alone closes it with
    // one EOF byte 1A at the end.
    const std::string path = PathOf("copy.txt");
    Run("> " + path);
    Run("PRINTF 'hello'");
    Run(">");
    const std::string first = ReadFile(path);
    EXPECT_THAT(first, HasSubstr("\r\nhello"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), '\x1A');

    // ">>" appends: the earlier text minus its EOF byte is kept, and only one EOF is left at the
    // end.
    Run(">> " + path);
    Run("PRINTF 'more'");
    Run(">>");
    const std::string second = ReadFile(path);
    EXPECT_EQ(second.compare(0, first.size() - 1, first, 0, first.size() - 1), 0);
    EXPECT_THAT(second, HasSubstr("more"));
    EXPECT_EQ(std::count(second.begin(), second.end(), '\x1A'), 1);
}

// The copy is in the file whenever the engine waits for the next line, and
// ">>" to the file being copied to goes on with it.
TEST_F(InterpreterTest, CopyFileHoldsTheLinesAtEachPromptAndAppendToItContinues)
{
    const std::string path = PathOf("same.txt");
    Run("> " + path);
    Run("PRINTF 'one'");
    // Read while copying is still on: the line is in the file by the next prompt. The ">>" to the
    // same file continues the copy, and the final ">" leaves a single EOF.
    EXPECT_THAT(ReadFile(path), HasSubstr("one"));
    Run(">> " + path);
    Run("PRINTF 'two'");
    Run(">");
    const std::string text = ReadFile(path);
    EXPECT_THAT(text, HasSubstr("one"));
    EXPECT_THAT(text, HasSubstr("two"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\x1A'), 1);
}

// A label for the trace, the lines that prepare the case, and the command that waits.
struct HandOverCase {
    const char* what;
    std::vector<std::string> setUp;
    const char* waiting;   // the command that keeps the engine from its prompt
};

// What was printed is in the file while the engine waits or lets the target
// run, not only at the next prompt: each resume here comes a poll later.
TEST_F(InterpreterTest, CopyFileHoldsWhatWasPrintedWhileTheEngineWaitsOrTheTargetRuns)
{
    // Each case defines the macro HANDOVER, which prints a line and then runs the waiting command,
    // and starts copying before calling it.
    const HandOverCase cases[] = {
        {"WAIT", {}, "WAIT 60"},
        // A branch to itself, run to a break address it never reaches (and
        // without the trace, which would fill): the run never stops by itself.
        {"G", {"ED 80000000,1000FFFF,0"}, "G =80000000,80001000"},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = PathOf("handed.txt");
        for (const std::string& line : c.setUp)
            Run(line);
        Run("{HANDOVER");
        Run("PRINTF 'before the wait\\n'");
        Run(c.waiting);
        Run("}");
        Run("> " + path);
        std::string whileWaiting;
        int resumes = 0;
        // Runs before each engine resume. Moving the clock 150 ms makes a key poll due each time;
        // on the 20th resume the file is read while the engine still waits, and Esc is posted to
        // end the wait.
        ui_.beforeResume = [&] {
            UiDouble::AdvanceTime(150);   // the next key poll is due
            if (++resumes == 20) {
                whileWaiting = ReadFile(path);
                EngineInputMailbox.character = 27;   // Esc ends the wait or the run
            }
        };
        Run("HANDOVER");
        // The hook is removed and the copy and macro are ended, so the next case starts clean.
        ui_.beforeResume = nullptr;
        Run(">");
        Run("KILL HANDOVER");
        EXPECT_GT(resumes, 20) << "the engine waited";
        EXPECT_THAT(whileWaiting, HasSubstr("before the wait\r\n"));
    }
}

TEST_F(InterpreterTest, AppendKeepsALastByteThatIsNotEof)
{
    const std::string path = PathOf("plain.txt");
    // A file whose last byte is not EOF keeps all its bytes when appended to.
    WriteFile(path, "abc");
    Run(">> " + path);
    Run("PRINTF 'd'");
    Run(">");
    EXPECT_EQ(ReadFile(path).compare(0, 3, "abc"), 0);
}

TEST_F(InterpreterTest, RelativeCopyFileGoesToTheBaseDirectory)
{
    // A relative name is placed in the base directory. BaseDirectory is emptied afterwards, so
    // later tests use no base.
    SetBaseDirectory(dir_.string().c_str());
    Run("> relative.txt");
    Run(">");
    BaseDirectory[0] = '\0';
    EXPECT_TRUE(std::filesystem::exists(dir_ / "relative.txt"));
}

TEST_F(InterpreterTest, CopyFileThatCannotBeCreated)
{
    // Creating a file in a directory that does not exist fails with the cannot-create message and
    // leaves CopyFileHandle at 0.
    EXPECT_THAT(Run("> " + PathOf("missing-dir/x.txt")), HasSubstr(Message(kMessageCannotCreate).substr(1)));
    EXPECT_EQ(CopyFileHandle, 0);
}

TEST_F(InterpreterTest, CommandFileRunsItsLines)
{
    const std::string path = PathOf("cmds.txt");
    // "<" runs the file's CR LF lines as commands. A file that does not exist gives the no-file
    // message.
    WriteFile(path, "PRINTF 'one'\r\nPRINTF 'two'\r\n");
    const std::string out = Run("< " + path);
    EXPECT_THAT(out, HasSubstr("one"));
    EXPECT_THAT(out, HasSubstr("two"));
    EXPECT_THAT(Run("< " + PathOf("nothing.txt")), HasSubstr(Message(kMessageNoFile).substr(1)));
}

// PRINTF 'LABEL=&d' with a sum of ones that makes the line `length` long.
std::string SumLine(const std::string& label, std::size_t length)
{
    // Each +1 adds two characters, so the line ends at length or one below it. The format holds no
    // digit 1, so the count of 1s in the line is the sum printed.
    std::string line = "PRINTF '" + label + "=&d',1";
    while (line.size() + 2 <= length)
        line += "+1";
    return line;
}

// A line longer than the editor's 255 characters is refused whole, typed
// or read from a command file, and the longest one that fits runs.
TEST_F(InterpreterTest, LinesLongerThanTheLineBufferAreRefused)
{
    // longest is one below the line buffer size, the most the editor takes; tooLong is 40 past the
    // buffer.
    const std::string longest = SumLine("SUM", kWorkingLineSize - 1);
    const std::string tooLong = SumLine("CUT", kWorkingLineSize + 40);
    ASSERT_EQ(longest.size(), std::size_t{kWorkingLineSize - 1});
    const auto ones = std::count(longest.begin(), longest.end(), '1');
    EXPECT_THAT(Run(longest), HasSubstr("SUM=" + std::to_string(ones)));
    std::string out = Run(tooLong);
    EXPECT_THAT(out, HasSubstr(Message(kMessageLineTooLong).substr(1)));
    EXPECT_THAT(out, Not(::testing::ContainsRegex("CUT=[0-9]")));
    // The newest history line is still the one that fit, so the refused line was not stored.
    char newest[kWorkingLineSize];
    CommandHistoryRing.cursor = CommandHistoryRing.head;
    ASSERT_EQ(HistorySearch("", newest, kHistoryOlder), 1);
    EXPECT_EQ(newest, longest) << "the refused line is not offered again";

    const std::string path = PathOf("long.txt");
    // The same line read from a command file is refused the same way.
    WriteFile(path, tooLong + "\r\n");
    out = Run("< " + path);
    EXPECT_THAT(out, HasSubstr(Message(kMessageLineTooLong).substr(1)));
    EXPECT_THAT(out, Not(::testing::ContainsRegex("CUT=[0-9]")));
}

TEST_F(InterpreterTest, AnErrorDropsTheRestOfTypedText)
{
    // JUNK fails, so the queued PRINTF after it is dropped, while text queued after the error
    // runs.
    QueueTypedText("JUNK\rPRINTF 'not run'\r", 1);
    ui_.RunUntilKeyWait();
    EXPECT_THAT(TextSince(ScrollBackRing.start), Not(HasSubstr("not run")));
    QueueTypedText("PRINTF 'is run'\r", 1);
    ui_.RunUntilKeyWait();
    EXPECT_THAT(TextSince(ScrollBackRing.start), HasSubstr("is run"));
}

TEST_F(InterpreterTest, PreviousErrorIsReadable)
{
    Run("JUNK");
    Run("PRINTF 'ok'");
    // __ERR__ reads the previous command's error: 0 after the good PRINTF, 1 after the refused N
    // 7.
    EXPECT_THAT(Run("PRINTF 'err=&d',__ERR__"), HasSubstr("err=0"));
    Run("N 7");
    EXPECT_THAT(Run("PRINTF 'err=&d',__ERR__"), HasSubstr("err=1"));
}

TEST_F(InterpreterTest, WaitWithZeroOrABadCountReturnsAtOnce)
{
    // WAIT 0 and a count that does not parse return at once without error, leaving the engine at
    // its key wait.
    EXPECT_THAT(Run("WAIT 0"), Not(HasSubstr(Message(kMessageCommandError).substr(1))));
    EXPECT_THAT(Run("WAIT xyz"), Not(HasSubstr(Message(kMessageCommandError).substr(1))));
    EXPECT_TRUE(ui_.IsWaitingForKey());
}

}   // namespace

namespace {

class ScreenCommandTest : public EngineSession { };

TEST_F(ScreenCommandTest, LocatePlacesTheNextOutputInTheRegion)
{
    // LOCATE 10,1 is relative to the region, so X lands at column 10 of the row below
    // TextScreen.topRow.
    RunAll({"SALL", "{LX\rLOCATE 10,1\rPRINTF 'X'\r}"});
    Run("LX");
    const std::string row = UiDouble::ScreenRow(TextScreen.topRow + 1u);
    ASSERT_GT(row.size(), 10u);
    EXPECT_EQ(row[10], 'X');
    Run("LALL");
}

TEST_F(ScreenCommandTest, ClsClearsTheRegion)
{
    Run("PRINTF 'before-cls'");
    Run("CLS");
    // Each row from topRow to the one before bottomRow is checked for the old text.
    for (unsigned row = TextScreen.topRow; row + 1u < TextScreen.bottomRow; ++row) {
        EXPECT_EQ(UiDouble::ScreenRow(row).find("before-cls"), std::string::npos) << row;
    }
}

}   // namespace
