// The back-trace on the values program as the cross compiler builds it,
// unoptimised and optimised: the K listing through a recursion into a
// leaf, the caller of a frame at every instruction of a function (its
// prologue and epilogue too), argument words, and the stack window's lines.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/console.h"
#include "load/stopped_program.h"
#include "program/backtrace.h"
#include "program/evaluator.h"
#include "program/mips_encoding.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"

namespace {

class Backtrace : public StoppedProgram, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        StoppedProgram::SetUp();
        Load(GetParam());
    }

    // Stops at the entry of fact(1), the innermost activation.
    void RunToInnermostFact()
    {
        do
            RunTo(Address("fact"));
        while (RegisterCache.low[4] != 1 && !HasFailure());
    }

    // A return address: the word two instructions before it calls `callee`.
    static bool ReturnsFromCallOf(uint32_t address, uint32_t callee)
    {
        const uint32_t call = ReadTargetWord(address - 8);
        return mips::kJal.Matches(call) && mips::JumpTarget(call, address - mips::kReturnOffset) == callee;
    }
};

// K lists the outermost frame first: main, fact four times, then the leaf
// the PC is in, each with its caller's return address and its parameter.
TEST_P(Backtrace, ListsTheRecursionIntoTheLeaf)
{
    RunTo(Address("leaf"));
    std::string out;
    for (char c : Print("K"))   // without the name's highlight escapes
        if (c != '\xFF' && c != '\x03' && c != '\xFE')
            out += c;
    const std::vector<std::string> expected = {"main+", "fact+", "fact+", "fact+", "fact+", "leaf("};
    const std::vector<std::string> arguments = {"()", "(n=4)", "(n=3)", "(n=2)", "(n=1)", "(n=1)"};
    std::vector<std::string> lines;
    for (size_t p = 0, q; p < out.size(); p = q + 1) {
        q = out.find('\n', p);
        if (q == std::string::npos)
            q = out.size();
        lines.push_back(out.substr(p, q - p));
    }
    ASSERT_EQ(lines.size(), expected.size()) << out;
    const char* callee[] = {"fact", "fact", "fact", "fact", "leaf"};
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_NE(line.find(expected[i]), std::string::npos) << line;
        EXPECT_EQ(line.substr(line.size() - arguments[i].size()), arguments[i]) << line;
        EXPECT_EQ(line[19], ':') << "the source-position column: " << line;
        const uint32_t address = static_cast<uint32_t>(std::stoul(line.substr(21, 8), nullptr, 16));
        if (i + 1 < lines.size())
            EXPECT_TRUE(ReturnsFromCallOf(address, Address(callee[i]))) << line;
        else
            EXPECT_EQ(address, Address("leaf"));
    }
    EXPECT_EQ(BuildBacktraceList(), lines.size());
    char text[kBacktraceLineSize];
    GetBacktraceLine(text, static_cast<int16_t>(lines.size()));
    EXPECT_STREQ(text, "");
}

// At every instruction of fact(1), from its entry to its return, its caller
// is fact(2) at the return address of the recursive call, with the stack
// pointer fact(1) was entered with; inside leaf, the caller is fact.
TEST_P(Backtrace, FindsTheCallerAtEveryInstruction)
{
    RunToInnermostFact();
    const uint32_t entrySp = RegisterCache.low[29], returnAddress = RegisterCache.low[31];
    ASSERT_TRUE(ReturnsFromCallOf(returnAddress, Address("fact")));
    const uint32_t fact = Address("fact"), leaf = Address("leaf");
    for (int steps = 0; GetTargetPc() != returnAddress && steps < 200 && !HasFailure(); ++steps) {
        const uint32_t pc = GetTargetPc();
        ASSERT_GT(UnwindToCaller(), 0) << std::hex << pc;
        if (pc >= leaf && pc < fact) {
            EXPECT_TRUE(ReturnsFromCallOf(GetUnwindPc(), leaf)) << std::hex << pc;
        } else {
            EXPECT_EQ(GetUnwindPc(), returnAddress) << std::hex << pc;
            EXPECT_EQ(UnwindState.sp, entrySp) << std::hex << pc;
        }
        Step();
    }
    EXPECT_EQ(GetTargetPc(), returnAddress);
}

TEST_P(Backtrace, ArgumentWordsOfTheCurrentFunction)
{
    RunToInnermostFact();
    RunTo(LineAddress("return r;"));   // n is in its argument slot at -O0
    const char* text = "?1";
    EvalCommandExpression(&text);
    EXPECT_EQ(EngineErrorWord, 1) << "fact has one argument word";
    EngineErrorWord = 0;
    text = "?0";
    const uint32_t word = EvalCommandExpression(&text);
    EXPECT_EQ(EngineErrorWord, 0);
    if (std::string(GetParam()) == "O0") {
        EXPECT_EQ(word, 1u);
    }
    EXPECT_EQ(word, ArgumentWord(0));
    EngineErrorWord = 0;
}

TEST_P(Backtrace, StackWindowLines)
{
    RunTo(Address("leaf"));
    const uint32_t sp = RegisterCache.low[29];
    WriteTargetWord(sp + 12, Address("fact") + 8);
    char line[kCaptureBufferSize];
    StackWindowFlags = 0;
    FormatStackLine(line, 0);
    EXPECT_EQ(std::string(line).substr(0, 10), " SP     : ");
    FormatStackLine(line, 3);   // the console's hexadecimal digits are upper case
    char expected[64];
    std::snprintf(expected, sizeof expected, " SP+  C : %08X", Address("fact") + 8);
    EXPECT_STREQ(line, expected);
    StackWindowFlags = 3;   // the address and the symbol
    FormatStackLine(line, 3);
    std::snprintf(expected, sizeof expected, " SP+  C[%08X] : %08X fact+8", sp + 12, Address("fact") + 8);
    EXPECT_STREQ(line, expected);
    StackWindowFlags = 0;
}

INSTANTIATE_TEST_SUITE_P(Variants, Backtrace, ::testing::Values("O0", "O1"));

// A frame's source line: the line of the PC at the stop, and in a caller
// the line of its call. The return address after the call and its delay
// slot lies on the next line at -O0 and, at -O2, in code inlined after the
// call. The lines are gdb's on the same files.
struct FrameLine {
    const char* file;
    const char* text;   // of the frame's line
};

struct CallerLineCase {
    const char* variant;
    FrameLine stop;   // the first address of this line, reached `hits` times
    int hits;
    std::vector<FrameLine> callers;   // outermost first
};

void PrintTo(const CallerLineCase& c, std::ostream* os) { *os << c.variant << " at " << c.stop.text; }

class CallerLines : public StoppedProgram, public ::testing::WithParamInterface<CallerLineCase> {
protected:
    static std::string CallsProgram(const char* variant)
    {
        return oracle::BuildDir() + "/tests/load/calls-" + variant + ".elf";
    }

    // FILE.C:line, as the module is named.
    static std::string Place(const FrameLine& f)
    {
        std::string file = f.file;
        for (char& ch : file)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return file + ":" + std::to_string(SourceLine(f.text, f.file));
    }
};

TEST_P(CallerLines, EachFrameShowsTheLineOfItsCall)
{
    const CallerLineCase& c = GetParam();
    LoadFile(CallsProgram(c.variant));
    for (int i = 0; i < c.hits; ++i)
        RunTo(LineAddress(c.stop.text, c.stop.file));
    std::vector<std::string> expected, shown;
    for (const FrameLine& f : c.callers)
        expected.push_back(Place(f));
    expected.push_back(Place(c.stop));
    // Each line: a blank, the file padded to 12, ':', the line in 4.
    for (uint16_t i = BuildBacktraceList(); i-- > 0;) {
        const std::string line = BacktraceList[i];
        std::string file = line.substr(1, 12);
        file.erase(file.find_last_not_of(' ') + 1);
        shown.push_back(file + ":" + std::to_string(std::stoi(line.substr(14, 4))));
    }
    EXPECT_EQ(shown, expected);
}

const FrameLine kMainCallsFold{"calls_main.c", "fold(6);"};
const FrameLine kFoldRecurses{"calls_fold.c", "fold(n - 1);"};

INSTANTIATE_TEST_SUITE_P(Calls, CallerLines,
                         ::testing::Values(
                             // In scaled, called by the innermost fold.
                             CallerLineCase{"O0",
                                            {"calls_fold.c", "calls_seen += y;"},
                                            1,
                                            {kMainCallsFold,
                                             kFoldRecurses,
                                             kFoldRecurses,
                                             kFoldRecurses,
                                             kFoldRecurses,
                                             kFoldRecurses,
                                             kFoldRecurses,
                                             {"calls_fold.c", "calls_seen += scaled(n);"}}},
                             // At the entry of fold(3): fold(6) goes on with n - 1 and n - 2
                             // inline and calls fold(3), whose return address lies in the copy of
                             // scaled inlined after the call.
                             CallerLineCase{"O2", {"calls_fold.c", "if (n > 0)"}, 2, {kMainCallsFold, kFoldRecurses}}));

// A failure handler that never returns, called as its caller's last
// instruction: the return address lies past the caller's end, in whatever
// follows it. Each caller is the function of its call, at the line of the
// call (the code inlined there), with the caller's frame as its call left
// it. gdb's bt on the same code lists the same functions, each caller at
// the return address, at these lines (it names the inlined check too).
struct NoReturnFrame {
    const char* name;
    const char* line;        // text of the frame's line in noreturn.c
    const char* arguments;   // as K shows them
};

struct NoReturnCase {
    const char* program;
    std::vector<NoReturnFrame> frames;   // outermost first
};

void PrintTo(const NoReturnCase& c, std::ostream* os) { *os << c.program; }

class NoReturnCalls : public StoppedProgram, public ::testing::WithParamInterface<NoReturnCase> { };

TEST_P(NoReturnCalls, EachCallerIsTheFunctionOfItsCall)
{
    const NoReturnCase& c = GetParam();
    LoadFile(oracle::BuildDir() + "/tests/load/" + c.program + ".elf");
    RunTo(Address("fail"));
    std::string out;
    for (char ch : Print("K"))   // without the names' highlight escapes
        if (ch != '\xFF' && ch != '\x03' && ch != '\xFE')
            out += ch;
    EXPECT_EQ(out.find(LoadMessageText(kMessageBacktraceCutShort)), std::string::npos) << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    ASSERT_EQ(lines.size(), c.frames.size()) << out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const NoReturnFrame& f = c.frames[i];
        const std::string& line = lines[i];
        char place[32];
        std::snprintf(place, sizeof place, " %-12s:%4u", "NORETURN.C", SourceLine(f.line, "noreturn.c"));
        EXPECT_EQ(line.substr(0, 18), place) << line;
        const uint32_t address = static_cast<uint32_t>(std::stoul(line.substr(21, 8), nullptr, 16));
        const std::string frame = line.substr(30);
        EXPECT_EQ(frame.substr(0, frame.find_first_of("+(")), f.name) << line;
        EXPECT_EQ(frame.substr(frame.find('(')), f.arguments) << line;
        // Each caller's address is the return address of its call.
        if (i + 1 < lines.size())
            EXPECT_TRUE(mips::IsLinkingCall(ReadTargetWord(address - mips::kReturnOffset))) << line;
        else
            EXPECT_EQ(address, Address("fail")) << line;
    }
}

const NoReturnFrame kFails{"fail", "fail_code = code;", "(code=3)"};

INSTANTIATE_TEST_SUITE_P(
    Programs, NoReturnCalls,
    ::testing::Values(NoReturnCase{"noreturn-O1", {{"main", "fail(v);", "()"}, kFails}},
                      NoReturnCase{"noreturn-O2", {{"main", "fail(v);", "()"}, kFails}},
                      NoReturnCase{"noreturn-Os", {{"main", "fail(v);", "()"}, kFails}},
                      // run's frame, past whose end its return address lies,
                      // leads to main.
                      NoReturnCase{"noreturn-run-O2",
                                   {{"main", "return run(3) + 1;", "()"}, {"run", "fail(v);", "(v=3)"}, kFails}}),
    [](const auto& info) {
        std::string name = info.param.program;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

}   // namespace
