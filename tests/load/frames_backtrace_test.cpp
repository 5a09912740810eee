// The back-trace of the frames program at every instruction from main's
// first to its return, at -O0 to -O3 and in both byte orders: each frame's
// function and address as the calls made them, in prologues, bodies and
// epilogues (one before a call in tail position), in a function that saves
// its return address more than thirty instructions after its start, and in
// division routines without debug information.
// gdb 13's bt on the same code under qemu-mips lists the same functions
// and return addresses at each of these instructions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/handover.h"
#include "load/stopped_program.h"
#include "program/backtrace.h"
#include "program/mips_encoding.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"

namespace {

struct FramesVariant {
    const char* name;   // the program's file name in tests/load
    bool little;
};

void PrintTo(const FramesVariant& v, std::ostream* os) { *os << v.name; }

class FramesProgram : public StoppedProgram {
protected:
    void Start(const FramesVariant& v)
    {
        SetUpBoard(v.little);
        const std::string program = oracle::BuildDir() + "/tests/load/" + v.name + ".elf";
        LoadFile(program);
        for (const std::string& line : Tool("nm", {program})) {
            std::istringstream in(line);
            std::string address, type, name;
            if ((in >> address >> type >> name) && (type == "t" || type == "T"))
                functions_[static_cast<uint32_t>(std::stoul(address, nullptr, 16))] = name;
        }
    }

    // The text without the frame names' highlight escapes.
    static std::string Plain(const std::string& text)
    {
        std::string plain;
        for (char c : text)
            if (c != '\xFF' && c != '\x03' && c != '\xFE')
                plain += c;
        return plain;
    }

    // The frames of the back-trace list, outermost first, as name@address.
    static std::vector<std::string> Listed()
    {
        std::vector<std::string> frames;
        for (uint16_t i = BuildBacktraceList(); i-- > 0;) {
            const std::string line = Plain(BacktraceList[i]);
            const size_t open = line.find('(');
            const size_t name = line.rfind(' ', open) + 1;
            const size_t end = std::min(line.find('+', name), open);
            frames.push_back(line.substr(name, end - name) + "@" + line.substr(name - 9, 8));
        }
        return frames;
    }

    std::map<uint32_t, std::string> functions_;   // by start address
};

class FramesBacktrace : public FramesProgram, public ::testing::WithParamInterface<FramesVariant> {
protected:
    void SetUp() override { Start(GetParam()); }
};

// The calls made so far, outermost first: each function entered by a
// linking call, with the address it returns to. A jump to a function (a
// call in tail position) puts that function in the caller's place.
struct Call {
    std::string function;
    uint32_t returnAddress;
};

TEST_P(FramesBacktrace, ListsTheCallsAtEveryInstruction)
{
    RunTo(Address("main"));
    std::vector<Call> calls{{"main", RegisterCache.low[31]}};
    std::vector<std::string> wrong;
    int steps = 0;
    for (; GetTargetPc() != calls.front().returnAddress && steps < 20000 && !HasFailure(); ++steps) {
        const uint32_t pc = GetTargetPc();
        std::vector<std::string> expected;
        for (size_t i = 0; i < calls.size(); ++i)
            expected.push_back(calls[i].function + "@" + Hex8(i + 1 < calls.size() ? calls[i + 1].returnAddress : pc));
        const std::vector<std::string> listed = Listed();
        if (listed != expected && wrong.size() < 8) {
            std::string text = Hex8(pc) + ":";
            for (const std::string& frame : listed)
                text += " " + frame;
            text += ", as called:";
            for (const std::string& frame : expected)
                text += " " + frame;
            wrong.push_back(text);
        }
        const uint32_t word = ReadTargetWord(pc);
        Step();   // a call takes its delay slot along
        if (mips::IsLinkingCall(word))
            calls.push_back({functions_[GetTargetPc()], pc + mips::kReturnOffset});
        else if (mips::kJ.Matches(word) && functions_.count(GetTargetPc()))
            calls.back().function = functions_[GetTargetPc()];
        else if (GetTargetPc() == calls.back().returnAddress)
            calls.pop_back();
    }
    EXPECT_EQ(GetTargetPc(), calls.front().returnAddress) << steps << " steps";
    std::string shown;
    for (const std::string& w : wrong)
        shown += "\n" + w;
    EXPECT_TRUE(wrong.empty()) << "frames listed at" << shown;
}

// K at the line of the remainder in ts_from_ticks, where gdb's bt says
// ts_from_ticks (t=<optimized out>, zone=2) at frames_dev.c:22 and
// main () at frames_main.c:18 at each level.
TEST_P(FramesBacktrace, KListsTheConversionAndMainWithTheirLines)
{
    RunTo(LineAddress("dev_now.usec =", "frames_dev.c"));
    const std::string out = Plain(Print("K"));
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << out;
    EXPECT_EQ(lines[0].substr(0, lines[0].find(" : ")), " FRAMES_MAIN.C:  18") << out;
    EXPECT_EQ(lines[1].substr(0, lines[1].find(" : ")), " FRAMES_DEV.C:  22") << out;
    EXPECT_NE(lines[0].find(" main+"), std::string::npos) << out;
    EXPECT_NE(lines[1].find(" ts_from_ticks+"), std::string::npos) << out;
    EXPECT_NE(lines[1].find("zone=2)"), std::string::npos) << out;
}

// In ts_from_ticks called by keep_level from the second pass of mixd's
// loop, mixd's n lies in a register that keep_level and ts_from_ticks saved
// for their callers: it is read from their save slots, as gdb's frame 2
// shows n=3 at each level.
TEST_P(FramesBacktrace, ACallersVariableIsReadWhereItsCalleesSavedIt)
{
    for (int pass = 0; pass < 3; ++pass)
        RunTo(LineAddress("dev_now.usec =", "frames_dev.c"));
    ExpectPrints({{"? n,mixd", "(int ) 3 (0x3)"}});
}

INSTANTIATE_TEST_SUITE_P(Levels, FramesBacktrace,
                         ::testing::Values(FramesVariant{"frames-O0", false}, FramesVariant{"frames-O1", false},
                                           FramesVariant{"frames-O2", false}, FramesVariant{"frames-O3", false},
                                           FramesVariant{"frames-O2-el", true}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

}   // namespace

class FramesUnoptimised : public FramesProgram {
protected:
    void SetUp() override { Start({"frames-O0", false}); }
};

// A stack whose saved frame pointer and return address were overwritten so
// that the callers lead back to the frame at the PC: K and the back-trace
// list end where a caller's pc and sp are those of an earlier frame, and
// say that they stopped there.
TEST_F(FramesUnoptimised, AFrameSeenBeforeEndsTheList)
{
    RunTo(LineAddress("mix_last = b;", "frames_mix.c"));
    const uint32_t pc = GetTargetPc(), sp = RegisterCache.low[29];
    ASSERT_GT(UnwindToCaller(), 0);
    const uint32_t cfa = UnwindState.sp, size = cfa - sp;
    // mixd keeps its return address at CFA - 4 and the frame pointer, from
    // which its CFA counts, at CFA - 8. The caller found is mixd again at
    // the pc, whose CFA is the sp at the stop, and its caller that frame.
    ASSERT_EQ(WriteTargetWord(cfa - 4, pc), 0);
    ASSERT_EQ(WriteTargetWord(cfa - 8, sp - size), 0);
    ASSERT_EQ(WriteTargetWord(sp - 4, pc), 0);
    const std::vector<std::string> frame(2, "mixd@" + Hex8(pc));
    EXPECT_EQ(Listed(), frame);
    EXPECT_TRUE(BacktraceCutShort);
    const std::string out = Print("K");
    EXPECT_NE(out.find(LoadMessageText(kMessageBacktraceCutShort)), std::string::npos) << out;
}
