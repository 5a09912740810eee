// The macro language in a running engine: definitions and their undo,
// argument substitution, the loop and IF constructs, BREAK, nesting, KILL
// and MLIST with its file round trip.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/macro.h"
#include "engine/console.h"
#include "resources/message_ids.h"
#include "interpreter_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The search restarts one byte past each hit, so overlapping hits count: "aa" occurs twice in
// "aaa".
std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The entries' names, first to last.
std::vector<std::string> EntryNames()
{
    // The walk covers every entry, built-ins included, so two calls can be compared to show that a
    // refused command left the table's order and contents as they were.
    std::vector<std::string> names;
    for (unsigned i = 0; i < MacroTable.count; ++i)
        names.emplace_back(MacroEntryName(i));
    return names;
}

// Define sends "{name", each body line and "}" as separate commands and returns all of their
// output joined together.
class MacroTest : public EngineSession {
protected:
    // Defines a macro by typing its lines.
    std::string Define(const std::string& name, std::initializer_list<std::string> body)
    {
        std::string out = Run("{" + name);
        for (const std::string& line : body)
            out += Run(line);
        return out + Run("}");
    }
    // Like every message match in this file, it drops the message's first byte before searching
    // the output.
    std::string CommandError() const { return Message(kMessageCommandError).substr(1); }
};

TEST_F(MacroTest, BuiltinNamesCannotBeRedefined)
{
    // DB is a built-in, so the definition is refused and the table still holds only the built-in
    // entries.
    EXPECT_THAT(Define("DB", {"PRINTF 'no'"}), HasSubstr(Message(kMessageMacroNameIsCommand).substr(1)));
    EXPECT_EQ(MacroTable.count, kBuiltinCommandCount);
}

TEST_F(MacroTest, DoubleByteNameIsCalledAsItIsListed)
{
    Define("\x83\x63x", {"PRINTF 'tsu'"});   // ツx: the trail byte of ツ is 'c'
    // MLIST shows the 'x' upper-cased while the trail byte, 'c', stays as it is, so upper-casing
    // steps over trail bytes. The macro can be called as defined or as listed.
    EXPECT_THAT(Run("MLIST"), HasSubstr("\n\x83\x63X\n"));
    EXPECT_THAT(Run("\x83\x63x"), HasSubstr("\ntsu"));
    EXPECT_THAT(Run("MLIST \x83\x63X"), HasSubstr("PRINTF 'tsu'"));
}

TEST_F(MacroTest, LongerUserNameWinsOverTheBuiltin)
{
    Define("DBX", {"PRINTF 'dbx=%0'"});
    // "DBX1" is taken as DBX with argument 1 because the longer user name wins over DB. Names
    // match in any case, and "DB1" still runs the built-in dump.
    EXPECT_THAT(Run("DBX1"), HasSubstr("dbx=1"));
    EXPECT_THAT(Run("dbx 22"), HasSubstr("dbx=22"));
    const std::string dump = Run("DB1");
    EXPECT_THAT(dump, Not(HasSubstr("dbx=")));
}

struct ArgumentCase {
    const char* body;
    const char* call;
    const char* printed;
};

class MacroArgumentTest : public MacroTest, public ::testing::WithParamInterface<ArgumentCase> { };

TEST_P(MacroArgumentTest, SubstitutesTheArguments)
{
    Define("MM", {GetParam().body});
    EXPECT_THAT(Run(GetParam().call), HasSubstr(GetParam().printed));
}

// Traces: "[1,2]" is one bracketed argument, so %0 puts "1,2" into PRINTF and it prints two
// values. "%%" prints one '%', a missing %5 is empty, and leading blanks before an argument are
// dropped. %9 is the tenth argument.
INSTANTIATE_TEST_SUITE_P(Bodies, MacroArgumentTest,
                         ::testing::Values(ArgumentCase{"PRINTF 'a=&x b=&x',%0,%1", "MM 100,10", "a=100 b=10"},
                                           ArgumentCase{"PRINTF 'a=&x b=&x',%0", "MM [1,2]", "a=1 b=2"},
                                           ArgumentCase{"PRINTF '100%%'", "MM", "100%"},
                                           ArgumentCase{"PRINTF '[%5]'", "MM 1,2", "[]"},
                                           ArgumentCase{"PRINTF '[%0]'", "MM   lead", "[lead]"},
                                           ArgumentCase{"PRINTF '%9'", "MM 0,1,2,3,4,5,6,7,8,9", "\n9"}));

TEST_F(MacroTest, RepeatRunsOncePerWordUpToTen)
{
    // Each pass sets %0 to its word, while %1 prints B in every pass.
    const std::string abc = RunAll({"REPEAT{A,B,C", "PRINTF '<%0%1>'", "}"});
    EXPECT_THAT(abc, HasSubstr("<AB>"));
    EXPECT_THAT(abc, HasSubstr("<BB>"));
    EXPECT_THAT(abc, HasSubstr("<CB>"));
    // Only the first ten words run: twelve words give ten passes, "(10)" is printed and "(11)" is
    // not.
    const std::string twelve = RunAll({"REPEAT{1,2,3,4,5,6,7,8,9,10,11,12", "PRINTF '(%0)'", "}"});
    EXPECT_EQ(CountOf(twelve, "\n("), 10u);
    EXPECT_THAT(twelve, HasSubstr("(10)"));
    EXPECT_THAT(twelve, Not(HasSubstr("(11)")));
}

TEST_F(MacroTest, IfTestsSixteenBitsWhileThirtyTwo)
{
    // 10000 is hexadecimal, as the engine's numbers are. IF sees only its low 16 bits (0x10000 &
    // 0xFFFF = 0), so it is false. WHILE uses all 32 bits, so it is true, and its single pass ends
    // at BREAK.
    EXPECT_THAT(RunAll({"IF{10000", "PRINTF 'in-if'", "}"}), Not(HasSubstr("\nin-if")));
    EXPECT_THAT(RunAll({"WHILE{10000", "PRINTF 'in-while'", "BREAK", "}"}), HasSubstr("\nin-while"));
    EXPECT_EQ(IfDepth, 0);
}

struct IfCase {
    std::vector<std::string> lines;
    const char* ran;   // the marks printed, in order
};

class IfChainTest : public MacroTest, public ::testing::WithParamInterface<IfCase> { };

TEST_P(IfChainTest, RunsTheChosenBranchOnly)
{
    std::string out;
    for (const std::string& line : GetParam().lines)
        out += Run(line);
    std::string marks;
    // Each output line that starts with '#' adds the letter after it, so marks lists the branches
    // that ran, in order.
    for (std::size_t at = out.find("\n#"); at != std::string::npos; at = out.find("\n#", at + 1)) {
        marks.push_back(out[at + 2]);
    }
    EXPECT_EQ(marks, GetParam().ran);
    EXPECT_EQ(IfDepth, 0);
    // Both IF counters must be back to zero after every chain, including nested and skipped ones.
    EXPECT_EQ(IfBranchMark, 0);
}

// Traces: in the nested chain, the inner IF{0 runs its ELSE (b) and the outer body goes on to c.
// In the last case, the WHILE{1 inside a false IF is skipped, not run, and its "}" still pairs up,
// so only z prints.
INSTANTIATE_TEST_SUITE_P(
    Chains, IfChainTest,
    ::testing::Values(
        IfCase{{"IF{1", "PRINTF '#a'", "}ELSE{", "PRINTF '#b'", "}"}, "a"},
        IfCase{{"IF{0", "PRINTF '#a'", "}ELSE{", "PRINTF '#b'", "}"}, "b"},
        IfCase{{"IF{0", "PRINTF '#a'", "}ELSEIF{1", "PRINTF '#b'", "}ELSE{", "PRINTF '#c'", "}"}, "b"},
        IfCase{{"IF{0", "PRINTF '#a'", "}ELSEIF{0", "PRINTF '#b'", "}ELSE{", "PRINTF '#c'", "}"}, "c"},
        IfCase{{"IF{1", "PRINTF '#a'", "}ELSEIF{1", "PRINTF '#b'", "}ELSE{", "PRINTF '#c'", "}"}, "a"},
        IfCase{{"IF{1", "IF{0", "PRINTF '#a'", "}ELSE{", "PRINTF '#b'", "}", "PRINTF '#c'", "}"}, "bc"},
        IfCase{{"IF{0", "IF{1", "PRINTF '#a'", "}ELSE{", "PRINTF '#b'", "}", "}ELSE{", "PRINTF '#c'", "}"}, "c"},
        IfCase{{"IF{0", "WHILE{1", "PRINTF '#a'", "}", "}", "PRINTF '#z'"}, "z"}));

TEST_F(MacroTest, MalformedIfWordsAreCommandErrors)
{
    // A lone ELSE, an empty IF{, WHILE{ or REPEAT{, a WHILE{ with two words and a FOR{ with one
    // word are each a command error, and none of them leaves an IF open.
    EXPECT_THAT(Run("}ELSE{"), HasSubstr(CommandError()));
    EXPECT_THAT(Run("IF{"), HasSubstr(CommandError()));
    EXPECT_THAT(Run("WHILE{"), HasSubstr(CommandError()));
    EXPECT_THAT(Run("WHILE{1,2"), HasSubstr(CommandError()));
    EXPECT_THAT(Run("FOR{1"), HasSubstr(CommandError()));
    EXPECT_THAT(Run("REPEAT{"), HasSubstr(CommandError()));
    EXPECT_EQ(IfDepth, 0);
}

TEST_F(MacroTest, DoRunsItsBlockAtLeastOnce)
{
    // The block runs before "}WHILE 0" is tested, so one pass prints. A DO{ closed by a plain "}"
    // is a command error.
    EXPECT_EQ(CountOf(RunAll({"DO{", "PRINTF '#d'", "}WHILE 0"}), "\n#d"), 1u);
    EXPECT_THAT(RunAll({"DO{", "PRINTF '#e'", "}"}), HasSubstr(CommandError()));
}

TEST_F(MacroTest, ForRunsInitOnceAndStopsOnItsCondition)
{
    // Here the first word runs once; the condition 0 stops the loop before the body or the third
    // word runs.
    const std::string out = RunAll({"FOR{[PRINTF '#i'],0,[PRINTF '#s']", "PRINTF '#b'", "}"});
    EXPECT_THAT(out, HasSubstr("\n#i"));
    EXPECT_THAT(out, Not(HasSubstr("\n#b")));
    EXPECT_THAT(out, Not(HasSubstr("\n#s")));
}

TEST_F(MacroTest, BreakEndsTheInnermostLoopOnly)
{
    // BREAK skips the rest of the WHILE body, but the macro goes on after the loop, and the flag
    // is cleared afterwards.
    Define("LB", {"WHILE{1", "BREAK", "PRINTF '#never'", "}", "PRINTF '#after'"});
    const std::string out = Run("LB");
    EXPECT_THAT(out, HasSubstr("\n#after"));
    EXPECT_THAT(out, Not(HasSubstr("\n#never")));
    EXPECT_EQ(MacroBreakFlag, 0);
}

TEST_F(MacroTest, BreakInsideAnIfLeavesNoIfOpen)
{
    // The whole definition goes in as one input, with '\r' between its lines.
    Run("{BI\rWHILE{1\rIF{1\rBREAK\r}\r}\r}");
    Run("BI");
    EXPECT_EQ(IfDepth, 0);
    EXPECT_EQ(IfBranchMark, 0);
    // A stray "}" at the prompt does not leave an IF open.
    Run("}");
    EXPECT_EQ(IfDepth, 0);
}

TEST_F(MacroTest, SelfCallStopsAtTheSixteenthLevel)
{
    // The macro calls itself on every pass. Fifteen passes print before the too-deep message,
    // after which the depth is back to 0 and commands run again.
    Define("SELF", {"PRINTF '#r'", "SELF"});
    const std::string out = Run("SELF");
    EXPECT_THAT(out, HasSubstr(Message(kMessageMacroNestedTooDeep).substr(1)));
    EXPECT_EQ(CountOf(out, "\n#r"), 15u);
    EXPECT_EQ(MacroNestingDepth, 0);
    EXPECT_THAT(Run("PRINTF '#ok'"), HasSubstr("#ok"));
}

TEST_F(MacroTest, DefinitionAndKillAreRefusedInsideABody)
{
    Define("DK", {"{INNER", "PRINTF 'x'", "}"});
    // A definition inside a body and a KILL inside a body are each refused with their own message,
    // and DK is still defined afterwards.
    EXPECT_THAT(Run("DK"), HasSubstr(Message(kMessageDefineInMacro).substr(1)));
    Define("KK", {"KILL DK"});
    EXPECT_THAT(Run("KK"), HasSubstr(Message(kMessageKillInMacro).substr(1)));
    EXPECT_GE(FindMacroEntry("DK"), 0);
}

// The first and third words of a FOR{ run inside the loop: a definition or
// KILL there would move the loop's own stored block.
struct LoopWordCase {
    std::vector<std::string> lines;
    unsigned message;
};

class ForWordTest : public MacroTest, public ::testing::WithParamInterface<LoopWordCase> { };

TEST_P(ForWordTest, IsRefusedAsInsideTheBody)
{
    // A snapshot of the names and the fill point is taken before the loop; the refused word must
    // leave both unchanged and KA still callable. message is the message id the case expects.
    Define("KA", {"PRINTF 'ka'"});
    const std::vector<std::string> names = EntryNames();
    const char* const fill = MacroTable.fill;
    std::string out;
    for (const std::string& line : GetParam().lines)
        out += Run(line);
    EXPECT_THAT(out, HasSubstr(Message(GetParam().message).substr(1)));
    EXPECT_EQ(EntryNames(), names);
    EXPECT_EQ(MacroTable.fill, fill);
    EXPECT_THAT(Run("KA"), HasSubstr("\nka"));
}

INSTANTIATE_TEST_SUITE_P(Words, ForWordTest,
                         ::testing::Values(LoopWordCase{{"FOR{[{NEW],0", "}", "PRINTF 'x'", "}"}, 4},
                                           LoopWordCase{{"FOR{[KILL KA],0", "}"}, 5},
                                           LoopWordCase{{"FOR{,1,[KILL KA]", "BREAK", "}"}, 5}));

TEST_F(MacroTest, AbortInAForWhoseFirstWordCallsAMacroGivesTheBlockBack)
{
    Define("NOP", {"PRINTF 'n'"});
    const char* const fill = MacroTable.fill;
    // The "}ELSE{" aborts the FOR{ with a command error, and the fill point shows that its stored
    // block was given back even after its first word had called a macro.
    EXPECT_THAT(RunAll({"FOR{[NOP],1", "}ELSE{", "}"}), HasSubstr(CommandError()));
    EXPECT_EQ(MacroTable.fill, fill);
}

TEST_F(MacroTest, ForNestedInTheFirstWordOfAForStopsAtTheNestingLimit)
{
    std::string line = "PRINTF 'deep'";
    // Each pass wraps the line in one more FOR{, so after two passes it reads "FOR{[FOR{[PRINTF
    // 'deep'],0],0".
    for (int level = 0; level < 20; ++level)
        line = "FOR{[" + line + "],0";
    const char* const fill = MacroTable.fill;
    // Each FOR{ reads its (empty) block before it runs its first word.
    std::string out = Run(line);
    // Closing blocks are sent one at a time until the too-deep message shows up, at most twenty.
    for (int level = 0; level < 20 && out.find(Message(kMessageMacroNestedTooDeep).substr(1)) == std::string::npos;
         ++level)
        out += Run("}");
    EXPECT_THAT(out, HasSubstr(Message(kMessageMacroNestedTooDeep).substr(1)));
    // The FOR{ typed at the prompt and fifteen more in its words.
    EXPECT_EQ(CountOf(out, "\n?"), 16u);
    EXPECT_EQ(MacroTable.fill, fill);
    EXPECT_THAT(Run("PRINTF '#alive'"), HasSubstr("\n#alive"));
}

TEST_F(MacroTest, KeyinReadsTheLineFromTheKeyboard)
{
    Define("KI", {"KEYIN", "PRINTF '#done'"});
    // KEYIN leaves the body waiting at depth 1. The next typed line is run as KEYIN's line, then
    // the body goes on to print "#done" and the depth goes back to 0.
    Run("KI");
    EXPECT_EQ(MacroNestingDepth, 1);   // waiting in the body for the typed line
    const std::string out = Run("PRINTF '#typed'");
    EXPECT_THAT(out, HasSubstr("\n#typed"));
    EXPECT_THAT(out, HasSubstr("\n#done"));
    EXPECT_EQ(MacroNestingDepth, 0);
}

TEST_F(MacroTest, LoopLeftOpenByItsBodyIsReported)
{
    // The argument makes the body line an opener only when the body runs.
    Define("UL", {"%0"});
    const char* const fill = MacroTable.fill;
    // With "WHILE{1" as %0, the body opens a loop it never closes. The error is reported, the
    // stored text is given back and the depth is back to 0.
    EXPECT_THAT(Run("UL WHILE{1"), HasSubstr(Message(kMessageMacroNotClosed).substr(1)));
    EXPECT_EQ(MacroTable.fill, fill);
    EXPECT_EQ(MacroNestingDepth, 0);
}

TEST_F(MacroTest, RedefinitionGivesItsOldTextBack)
{
    Define("REDEF", {"PRINTF 'one'"});
    const char* const fill = MacroTable.fill;
    Define("REDEF", {"PRINTF 'two'"});
    // The two bodies have the same length, so an unchanged fill point shows that the old text was
    // released rather than kept.
    EXPECT_EQ(MacroTable.fill, fill);
    EXPECT_THAT(Run("REDEF"), HasSubstr("\ntwo"));
}

TEST_F(MacroTest, KillRemovesAndCompacts)
{
    const char* const start = MacroTable.fill;
    Define("KA", {"PRINTF 'ka'"});
    Define("KB", {"PRINTF 'kb'"});
    // KILL matches names in any case. After both kills the text area and the table are back where
    // they started.
    Run("KILL ka");
    EXPECT_LT(FindMacroEntry("KA"), 0);
    EXPECT_THAT(Run("KB"), HasSubstr("kb"));
    Run("KILL KB");
    EXPECT_EQ(MacroTable.fill, start);
    EXPECT_EQ(MacroTable.count, kBuiltinCommandCount);
}

TEST_F(MacroTest, KillOfUnknownOrBuiltinNamesOnlyPrints)
{
    // An unknown name and a built-in name both print "not defined" after the name, and a bare KILL
    // is a format error; none of them changes the table.
    EXPECT_THAT(Run("KILL NOPE"), HasSubstr("NOPE" + Message(kMessageMacroNotDefined)));
    EXPECT_THAT(Run("KILL DB"), HasSubstr("DB" + Message(kMessageMacroNotDefined)));
    EXPECT_THAT(Run("KILL"), HasSubstr(Message(kMessageBadFormat).substr(1)));
    EXPECT_EQ(MacroTable.count, kBuiltinCommandCount);
}

TEST_F(MacroTest, KillAllThenMlistListsNothing)
{
    Define("GONE", {"PRINTF 'g'"});
    Define("ALSO", {"PRINTF 'a'"});
    // "KILL *" removes every user macro.
    Run("KILL *");
    EXPECT_EQ(MacroTable.count, kBuiltinCommandCount);
    // Nothing but Q, the one built-in whose body is text.
    EXPECT_EQ(Run("MLIST"), "MLIST\nQ\n>");
    EXPECT_THAT(Run("PRINTF 'alive'"), HasSubstr("alive"));
}

TEST_F(MacroTest, MlistNamesInAscendingOrderAndOneBody)
{
    Define("ZB", {"PRINTF 'zb'"});
    Define("ZA", {"PRINTF 'za1'", "PRINTF 'za2'"});
    // MLIST on its own lists the names in ascending order; with a name, it lists that macro's
    // body.
    const std::string names = Run("MLIST");
    ASSERT_NE(names.find("ZA"), std::string::npos);
    EXPECT_LT(names.find("ZA"), names.find("ZB"));
    const std::string body = Run("MLIST za");
    EXPECT_THAT(body, HasSubstr("PRINTF 'za1'"));
    EXPECT_THAT(body, HasSubstr("PRINTF 'za2'"));
    EXPECT_THAT(Run("MLIST NONE"), HasSubstr("NONE" + Message(kMessageMacroNotDefined)));
}

class MacroFileTest : public MacroTest {
protected:
    void SetUp() override
    {
        MacroTest::SetUp();
        // The folder name holds the process id so that runs going on at the same time do not share
        // files, and it is removed after the base teardown.
        dir_ = std::filesystem::temp_directory_path() / ("veldrin-macro-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        MacroTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(MacroFileTest, MlistFileRoundTrip)
{
    Define("MM", {"PRINTF 'a=&x',%0"});
    Define("LOOP", {"REPEAT{%0,%1", "PRINTF '<%%0>'", "}"});
    const std::filesystem::path file = dir_ / "Macros.Mcr";
    // The path keeps its mixed case: the header line in the file shows it upper-cased, while the
    // file itself is created under the name as given.
    Run("MLIST >" + file.string());
    std::string upper = file.string();
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good()) << "the file keeps the case of its name";
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // Lines end in CRLF. The definitions are sorted by name and wrapped between "nlist" and
    // "list", so loading the file does not echo them.
    EXPECT_EQ(text,
              "* loading " + upper +
                  "\r\nnlist\r\n"
                  "{LOOP\r\nREPEAT{%0,%1\r\nPRINTF '<%%0>'\r\n}\r\n}\r\n"
                  "{MM\r\nPRINTF 'a=&x',%0\r\n}\r\n"
                  "{Q\r\nEXIT %0\r\n}\r\n"   // a text body: Q counts as a user macro
                  "list\r\n* load end\r\n");
    // After the write the copy file is closed again, and its handle is back to 0.
    EXPECT_EQ(CopyFileHandle, 0);

    Run("KILL *");
    EXPECT_LT(FindMacroEntry("MM"), 0);
    Run("< " + file.string());
    EXPECT_GE(FindMacroEntry("MM"), 0);
    EXPECT_GE(FindMacroEntry("LOOP"), 0);
    // Loading runs the file's closing "list", so listing is back on afterwards.
    EXPECT_EQ(ConsoleListing, 1);
    const std::string list = Run("MLIST");
    EXPECT_THAT(list, HasSubstr("LOOP"));
    EXPECT_THAT(list, HasSubstr("MM"));
    EXPECT_THAT(Run("MM 5"), HasSubstr("a=5"));
    const char* const fill = MacroTable.fill;
    Run("< " + file.string());   // reloading replaces the definitions in place
    EXPECT_EQ(MacroTable.fill, fill);
}

TEST_F(MacroFileTest, MlistFileGetsTheMacrosWhileListingIsOff)
{
    Define("MM", {"PRINTF 'a'"});
    const std::filesystem::path file = dir_ / "quiet.mcr";
    // NLIST hides the definitions from the output, but the file still gets them.
    const std::string shown = RunAll({"NLIST", "MLIST >" + file.string(), "LIST"});
    EXPECT_THAT(shown, Not(HasSubstr("{MM")));
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_THAT(text, HasSubstr("\r\n{MM\r\nPRINTF 'a'\r\n}\r\n"));
    EXPECT_THAT(text, HasSubstr("list\r\n* load end\r\n"));
}

// A small macro area (-B,3: 3072 bytes, 148 entries) to reach its limits.
class SmallMacroAreaTest : public MacroTest {
protected:
    // The engine is started with this option rather than through the base fixture's SetUp.
    void SetUp() override { ui_.Start("-B,3"); }
};

TEST_F(SmallMacroAreaTest, AFullAreaLeavesTheTableAsBefore)
{
    ASSERT_EQ(MacroTable.capacity, 148u);
    std::vector<std::string> before;
    const char* fill = nullptr;
    std::string out;
    // The snapshot is retaken before each attempt, so when the area fills up it holds the state
    // from just before the refused definition.
    for (int i = 0; i < 40 && out.find(Message(kMessageMacroBufferFull).substr(1)) == std::string::npos; ++i) {
        before = EntryNames();
        fill = MacroTable.fill;
        out = Define("M" + std::to_string(100 + i),
                     {"PRINTF 'some longer body text to fill the area quickly'",
                      "PRINTF 'and a second line of the same kind here'"});
    }
    ASSERT_THAT(out, HasSubstr(Message(kMessageMacroBufferFull).substr(1)));
    EXPECT_EQ(EntryNames(), before);
    EXPECT_EQ(MacroTable.fill, fill);
    EXPECT_LE(MacroTable.count, MacroTable.capacity - 2);
}

TEST_F(SmallMacroAreaTest, ALongNameIsRefusedBeforeItIsWritten)
{
    // Fill the area until a body line no longer fits.
    for (int i = 0; i < 40 && MacroTable.textEnd - MacroTable.fill > 200; ++i) {
        Define("F" + std::to_string(100 + i), {std::string(60, 'x')});
    }
    const std::vector<std::string> before = EntryNames();
    const char* const fill = MacroTable.fill;
    // The long name is refused before anything is written, so the table, the fill point and any
    // lookup of the name show no trace of it.
    EXPECT_THAT(Run("{" + std::string(250, 'N')), HasSubstr(Message(kMessageMacroBufferFull).substr(1)));
    EXPECT_EQ(EntryNames(), before);
    EXPECT_EQ(MacroTable.fill, fill);
    EXPECT_EQ(FindMacroEntry(std::string(250, 'N').c_str()), -1);
}

TEST_F(SmallMacroAreaTest, TheTableHoldsCapacityLessTwoEntries)
{
    std::string out;
    int defined = 0;
    for (int i = 0; i < 40 && out.find(Message(kMessageMacroBufferFull).substr(1)) == std::string::npos; ++i) {
        // Each macro has an empty body, so the entry table fills up before the text area does.
        out = Run("{E" + std::to_string(i) + "\r}");
        if (out.find(Message(kMessageMacroBufferFull).substr(1)) == std::string::npos)
            ++defined;
    }
    // With capacity 148, the table stops at 146 entries, and the count of user macros defined is
    // that number less the built-ins.
    EXPECT_EQ(MacroTable.count, MacroTable.capacity - 2);
    EXPECT_EQ(defined, static_cast<int>(MacroTable.capacity - 2 - kBuiltinCommandCount));
}

}   // namespace

namespace {

TEST_F(MacroTest, DeepestNestingOfLoopsFitsTheEngineStack)
{
    // Fifteen bodies: macros and FOR{ blocks in turn, each inside an IF{.
    Define("DEEP", {"FOR{,1", "IF{1", "DEEP", "}", "BREAK", "}"});
    // Each level nests a FOR{ and an IF{ before calling DEEP again. The run stops with the
    // too-deep message, and the engine still runs a plain command afterwards.
    const std::string out = Run("DEEP");
    EXPECT_THAT(out, HasSubstr(Message(kMessageMacroNestedTooDeep).substr(1)));
    EXPECT_THAT(Run("PRINTF '#alive'"), HasSubstr("\n#alive"));
}

}   // namespace
