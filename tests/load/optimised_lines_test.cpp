// Line breakpoints, goes to a line and back-traces in optimised code, each
// against gdb 13 on the same code (the program built as a Linux one from the
// same objects, under qemu-mips): where gdb's break puts a line's
// breakpoint, where G to a line copied into another function stops, and the
// frames of recursions whose functions test their arguments before they
// make their frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "load/exec_fixture.h"
#include "program/backtrace.h"
#include "engine/handover.h"
#include "program/evaluator.h"
#include "target/memory_layer.h"

namespace {

// The frames K lists, outermost first: the function of each line, or the
// line itself when it names no frame; empty lines left out.
std::vector<std::string> FrameNames(const std::string& listing)
{
    std::vector<std::string> names;
    for (size_t p = 0, q; p < listing.size(); p = q + 1) {
        q = listing.find('\n', p);
        if (q == std::string::npos)
            q = listing.size();
        std::string line;
        for (char c : listing.substr(p, q - p))   // without the name's highlight escapes
            if (c != '\xFF' && c != '\x03' && c != '\xFE')
                line += c;
        if (line.empty())
            continue;
        const size_t open = line.find('(');
        const size_t name = line.rfind(' ', open) + 1;
        const size_t plus = line.find('+', name);
        names.push_back(open == std::string::npos ? line : line.substr(name, std::min(plus, open) - name));
    }
    return names;
}

struct LineBreak {
    const char* file;
    uint32_t line;
    const char* function;   // where the breakpoint goes (gdb's break file:line, in the tables of gdb)
    uint32_t offset;
};

// The programs on the board of each byte order: big-endian, as the board is
// by default, and little-endian, as the emulator's target setting makes it.
class OptimisedProgram : public ExecSession {
protected:
    void StartBoard(bool little)
    {
        little_ = little;
        if (little)
            setenv("ZXE4W32_TARGET", "little", 1);
        ExecSession::SetUp();
        unsetenv("ZXE4W32_TARGET");
    }

    void Load(const std::string& name)
    {
        program_ = oracle::BuildDir() + "/tests/load/" + name + (little_ ? "-el" : "") + ".elf";
        ExecSession::Load(program_);
        ASSERT_EQ(TargetLittleEndian, little_ ? 1u : 0u);
    }

    // The functions of the program loaded last, static ones too, as nm
    // lists them: name and address.
    std::map<std::string, uint32_t> Functions() const
    {
        std::map<std::string, uint32_t> functions;
        for (const std::string& line : Tool("nm", {program_})) {
            std::istringstream in(line);
            std::string address, type, name;
            if ((in >> address >> type >> name) && (type == "t" || type == "T"))
                functions[name] = static_cast<uint32_t>(std::stoul(address, nullptr, 16));
        }
        return functions;
    }

    // Each location's address is where the line's breakpoint goes.
    void ExpectBreaks(const std::vector<LineBreak>& breaks) const
    {
        std::map<std::string, uint32_t> functions = Functions();
        for (const LineBreak& b : breaks) {
            const std::string location = std::string(".") + b.file + ":" + std::to_string(b.line);
            EXPECT_EQ(Hex(Evaluate(location)), Hex(functions[b.function] + b.offset)) << location;
        }
    }

    static uint32_t Evaluate(const std::string& text)
    {
        EngineErrorWord = 0;
        const char* cursor = text.c_str();
        const uint32_t value = EvalCommandExpression(&cursor);
        EXPECT_EQ(EngineErrorWord, 0) << text;
        EngineErrorWord = 0;
        return value;
    }

    // What K printed after its echo, without the prompt.
    std::vector<std::string> Backtrace()
    {
        const std::string out = Run("K");
        const size_t first = out.find('\n') + 1;
        return FrameNames(out.substr(first, out.rfind('\n') - first));
    }

private:
    bool little_ = false;
    std::string program_;
};

const char* ByteOrderName(bool little) { return little ? "Little" : "Big"; }

class EachByteOrder : public OptimisedProgram, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { StartBoard(GetParam()); }
};

struct ProgramBreaks {
    const char* program;
    std::vector<LineBreak> breaks;
};

void PrintTo(const ProgramBreaks& c, std::ostream* os) { *os << c.program; }

class LineBreaksTest : public OptimisedProgram, public ::testing::WithParamInterface<std::tuple<ProgramBreaks, bool>> {
protected:
    void SetUp() override { StartBoard(std::get<1>(GetParam())); }
};
// Every line that gdb breaks on as itself: at the first address of the line
// that begins a statement, also where the line shares its address with
// other lines or only a row inside another statement gives it one.
TEST_P(LineBreaksTest, BreakWhereGdbBreaks)
{
    const ProgramBreaks& c = std::get<0>(GetParam());
    Load(c.program);
    ExpectBreaks(c.breaks);
}

INSTANTIATE_TEST_SUITE_P(Optimised, LineBreaksTest,
                         ::testing::Combine(::testing::Values(
                                                // Narrow locals at -O2: their lines' first instructions are moved
                                                // before the loop and into both ends.
                                                ProgramBreaks{"parse-O2",
                                                              {{"parse.c", 14, "parse_fields", 0},
                                                               {"parse.c", 19, "parse_fields", 0},
                                                               {"parse.c", 20, "parse_fields", 24},
                                                               {"parse.c", 21, "parse_fields", 72},
                                                               {"parse.c", 22, "parse_fields", 76},
                                                               {"parse.c", 23, "parse_fields", 80},
                                                               {"parse.c", 25, "parse_fields", 100},
                                                               {"parse.c", 26, "parse_fields", 112},
                                                               {"parse.c", 27, "parse_fields", 116},
                                                               {"parse.c", 28, "parse_fields", 120},
                                                               {"parse.c", 29, "parse_fields", 120},
                                                               {"parse.c", 30, "parse_fields", 120},
                                                               {"parse.c", 35, "main", 0}}},
                                                // A filter at -O1 whose accumulation is inlined into main.
                                                ProgramBreaks{"filt-O1",
                                                              {{"filt.c", 5, "main", 16},
                                                               {"filt.c", 7, "main", 16},
                                                               {"filt.c", 8, "main", 16},
                                                               {"filt.c", 9, "main", 44},
                                                               {"filt.c", 10, "main", 148},
                                                               {"filt.c", 16, "filt_run", 0},
                                                               {"filt.c", 18, "filt_run", 40},
                                                               {"filt.c", 20, "filt_run", 64},
                                                               {"filt.c", 25, "main", 16},
                                                               {"filt.c", 26, "main", 148},
                                                               {"filt.c", 27, "main", 152}}},
                                                // A state machine of two units at -Os.
                                                ProgramBreaks{"sm-Os",
                                                              {{"sm_main.c", 10, "sm_run", 0},
                                                               {"sm_main.c", 11, "sm_run", 100},
                                                               {"sm_main.c", 12, "sm_run", 132},
                                                               {"sm_main.c", 14, "sm_run", 56},
                                                               {"sm_main.c", 19, "main", 0},
                                                               {"sm_tab.c", 9, "log_it", 0},
                                                               {"sm_tab.c", 10, "log_it", 32},
                                                               {"sm_tab.c", 15, "act_idle", 0},
                                                               {"sm_tab.c", 16, "act_idle", 16},
                                                               {"sm_tab.c", 17, "act_idle", 36},
                                                               {"sm_tab.c", 22, "act_run", 0},
                                                               {"sm_tab.c", 23, "act_run", 16},
                                                               {"sm_tab.c", 24, "act_run", 28}}}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             std::string name =
                                 std::string(std::get<0>(info.param).program) + ByteOrderName(std::get<1>(info.param));
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// A line without a statement row (gdb moves its break to the next line that
// has one) keeps the first address the line table gives it, also where it
// shares that address with another line's statement.
TEST_P(EachByteOrder, ALineWithoutAStatementKeepsItsFirstAddress)
{
    for (const auto& [program, breaks] :
         {std::pair<const char*, std::vector<LineBreak>>{"filt-O1", {{"filt.c", 21, "filt_run", 64}}},
          {"sm-Os", {{"sm_main.c", 15, "sm_run", 68}, {"sm_tab.c", 11, "log_it", 32}}}}) {
        Load(program);
        ExpectBreaks(breaks);
    }
}

// The line that only a copy inlined into main holds, at the address where
// the next line of main starts too: G to it stops there, as gdb's break
// stops at main+148.
TEST_P(EachByteOrder, GoToAnInlinedLineStopsWhereAnotherLineStartsToo)
{
    Load("filt-O1");
    RunToStop("G ,.filt.c:10");
    EXPECT_EQ(Hex(Pc()), Hex(Symbol("main") + 148));
}

struct RecursionCase {
    const char* breakAt;               // a line breakpoint and its pass
    std::vector<std::string> frames;   // gdb's back-trace there, outermost first
};

void PrintTo(const RecursionCase& c, std::ostream* os) { *os << c.breakAt; }

class RecursionTest : public OptimisedProgram, public ::testing::WithParamInterface<std::tuple<RecursionCase, bool>> {
protected:
    void SetUp() override { StartBoard(std::get<1>(GetParam())); }
};

// Recursive functions that test their argument before they make their
// frames: every activation is listed, down from main.
TEST_P(RecursionTest, ListsEveryFrameDownFromMain)
{
    const RecursionCase& c = std::get<0>(GetParam());
    Load("list-O1");
    Run(std::string("BP ") + c.breakAt);
    RunToStop("G");
    EXPECT_EQ(Backtrace(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Recursions, RecursionTest,
                         ::testing::Combine(::testing::Values(RecursionCase{".list.c:15,5",
                                                                            {"main", "list_sum", "list_sum", "list_sum",
                                                                             "list_sum", "list_sum"}},
                                                              RecursionCase{".list.c:23,3",
                                                                            {"main", "gcd", "gcd", "gcd"}}),
                                            ::testing::Bool()));

// Where no caller can be found short of main, the listing says so above the
// outermost frame it found, and never ends as though main were reached.
TEST_P(EachByteOrder, BacktraceSaysWhereItStopped)
{
    Load("list-O1");
    RunToStop("G list_sum");
    RegisterCache.low[kRegisterRa] = Pc();   // a caller that makes no progress
    const std::vector<std::string> frames = Backtrace();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], std::string(LoadMessageText(kMessageBacktraceCutShort)));
    EXPECT_EQ(frames[1], "list_sum");
}

INSTANTIATE_TEST_SUITE_P(Boards, EachByteOrder, ::testing::Bool(),
                         [](const auto& info) { return std::string(ByteOrderName(info.param)); });

}   // namespace
