// The events program's values as gdb shows them on the same ELF (gdb 13 on
// qemu-mips and qemu-mipsel, the program built as a Linux one from the same
// objects): an action's parameters at its first instruction, which begins
// an inlined call (-O2), and a pointer to void; the members of an unnamed
// union and of the unnamed structure inside it, printed in their place and
// named through the structure; a 64-bit sum that -O1 keeps in two registers
// apart, in both byte orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "load/stopped_program.h"
#include "program/evaluator.h"
#include "program/watch_list.h"

namespace {

class EventsProgram : public StoppedProgram {
protected:
    void TearDown() override
    {
        Run("Y *");
        Run("N 16");
        StoppedProgram::TearDown();
    }

    void LoadEvents(const std::string& variant) { LoadEventsFile(EventsFile(variant)); }

    void LoadEventsFile(const std::string& path)
    {
        Run("N 10");
        LoadFile(path);
    }

    static std::string EventsFile(const std::string& variant)
    {
        return oracle::BuildDir() + "/tests/load/events-" + variant + ".elf";
    }

    static uint32_t EventsLine(const std::string& text, const std::string& unit)
    {
        return LineAddress(text, "events_" + unit + ".c");
    }

    static std::string Pointer(const char* symbol) { return "*" + Hex8(Address(symbol)); }

    // The third pass of the filter's loop, where its sum lies in pieces.
    static void RunToThirdPass()
    {
        const uint32_t at = EventsLine("acc += in[i];", "filt");
        for (int pass = 0; pass < 3; ++pass)
            RunTo(at);
    }
};

// gdb: ctx = (void *) 0x4102f0 <g_mach>.
TEST_F(EventsProgram, PointerToVoid)
{
    LoadEvents("O0");
    RunTo(EventsLine("note_event(m, ev);", "act"));
    const std::string machine = Pointer("g_mach");
    ExpectPrints({{"? ctx", "(void *) " + machine}, {"? (struct machine *)ctx == m", "(int ) 1 (0x1)"}});
    const std::string frame = InnermostFrame();
    EXPECT_EQ(frame.substr(frame.find('(')), "(ev=-128,ctx=" + machine + ")");
}

// gdb: *ctx and ctx[0] are "Attempt to take contents of a non-pointer
// value."; through a cast the machine is read, and ctx+1 steps one byte.
TEST_F(EventsProgram, ContentsOfAPointerToVoidAreRefused)
{
    LoadEvents("O0");
    RunTo(EventsLine("note_event(m, ev);", "act"));
    struct EvalCase {
        const char* text;
        uint16_t error;
    };
    for (const EvalCase& c : {EvalCase{"*ctx", 1},
                              {"ctx[0]", 1},
                              {"sizeof(*ctx)", 1},
                              {"&*ctx", 1},
                              {"*(int *)ctx", 0},
                              {"ctx+1", 0},
                              {"ctx", 0}}) {
        ValueRecord v{};
        EXPECT_EQ(EvalCExpression(&v, GetTargetPc(), c.text, false), c.error) << c.text;
        EngineErrorWord = 0;
    }
    // ? takes a text that is no expression as a name pattern: *ctx lists ctx.
    const uint32_t machine = Address("g_mach");
    ExpectPrints({{"? *ctx", "(void *)ctx = *" + Hex8(machine)}, {"? ctx+1", "(void *) *" + Hex8(machine + 1)}});
}

// gdb: act_reset (ev=ev@entry=-128, ctx=0x4102f0 <g_mach>), and
// act_step (ev=3, ...): at -O2 the first instruction of each action lies
// in its inlined note_event already.
struct EntryCase {
    const char* function;
    const char* ev;   // in decimal and in hexadecimal
    const char* evHex;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.function; }

class InlinedEntry : public EventsProgram, public ::testing::WithParamInterface<EntryCase> { };

TEST_P(InlinedEntry, ParametersOfTheFunctionAtItsFirstInstructionAndAfter)
{
    const EntryCase& c = GetParam();
    LoadEvents("O2");
    RunTo(Address(c.function));
    const std::string pointer = Pointer("g_mach");
    ExpectPrints({{"? ev", std::string("(int ) ") + c.ev + " (" + c.evHex + ")"}, {"? ctx", "(void *) " + pointer}});
    const std::string arguments = std::string("(ev=") + c.ev + ",ctx=" + pointer + ")";
    std::string frame = InnermostFrame();
    EXPECT_EQ(frame.substr(frame.find(c.function)), c.function + arguments);
    Step();
    frame = InnermostFrame();
    EXPECT_EQ(frame.substr(frame.find(c.function)), c.function + std::string("+4") + arguments);
}

INSTANTIATE_TEST_SUITE_P(Actions, InlinedEntry,
                         ::testing::Values(EntryCase{"act_reset", "-128", "0xffffff80"},
                                           EntryCase{"act_step", "3", "0x3"}));

// gdb: {head = 1, tail = 2, {word = 305419896, {hi = 4660, lo = 22136},
// b = "\0224Vx"}, total = 4294967298}, and after ring_put word = 3405643842,
// hi = 51966, lo = 66, total = 4294967364.
TEST_F(EventsProgram, UnnamedUnionAndStructureMembers)
{
    LoadEvents("O0");
    RunTo(EventsLine("r->word = word;", "ring"));
    ExpectPrints({
        {"? g_ring",
         "(struct ring)  {head=1,tail=2,{word=305419896,{hi=4660,lo=22136},b= \"\\x124Vx\"},total=4294967298}"},
        {"? g_ring.word", "(uint ) 305419896 (0x12345678)"},
        {"? r->hi", "(ushort ) 4660 (0x1234)"},
        {"? (*r).lo + 1", "(int ) 22137 (0x5679)"},
        {"? g_ring.b[1]", "(uchar ) '4'   52 (0x34)"},
        {"? &r->total == &g_ring.total", "(int ) 1 (0x1)"},
    });

    EXPECT_EQ(Print("W ?g_ring"), "");
    EXPECT_EQ(Print("W ?r->lo"), "");
    FillWatchList();
    EXPECT_EQ(GetWatchLineFlags(1, 0), 1);
    const uint16_t lines = FillWatchList();
    std::vector<std::string> watched;
    for (uint16_t i = 0; i < lines; ++i) {
        char expression[kExpressionTextSize];
        GetWatchLineText(expression, static_cast<int16_t>(0x8000 | i), sizeof expression);
        watched.emplace_back(expression);
    }
    EXPECT_EQ(watched,
              (std::vector<std::string>{"g_ring", "g_ring.head", "g_ring.tail", "g_ring.word", "g_ring.hi", "g_ring.lo",
                                        "g_ring.b", "g_ring.total", "r->lo"}));
    EXPECT_EQ(std::string(WatchLines.lines[lines - 1]), " 2| (ushort )r->lo = 22136 (0x5678)");

    InspectScopePc = GetTargetPc();
    Run("INS *r");
    ASSERT_EQ(InspectTarget.count, 7);
    const char* members[] = {"head", "tail", "word", "hi", "lo", "b", "total"};
    for (uint16_t i = 0; i < InspectTarget.count; ++i) {
        MemberInfo m;
        ASSERT_TRUE(NthMember(&InspectTarget, i, &m));
        char expression[kExpressionTextSize];
        FormatMemberLine(expression, sizeof expression, "*r", m);
        EXPECT_EQ(std::string(expression), std::string("r->") + members[i]);
    }
    char line[kExpressionTextSize];
    FormatStructFieldLine(line, &InspectTarget, 3);
    EXPECT_STREQ(line, "  (ushort )hi = 4660 (0x1234)");

    RunTo(EventsLine("sink = (int)filt_run(samples, 6);", "main"));
    EXPECT_EQ(Print("? g_ring"),
              "(struct ring)  {head=2,tail=2,{word=3405643842,{hi=51966,lo=66},b= "
              "\"\xCA\\xfe\\0B\"},total=4294967364}");   // 0xCA a katakana
}

// gdb: acc = 12884900003 (0x2fffff8a3) at the third pass of the loop's
// first line, where the sum lies in r2 and r5 (big-endian: r2 the high
// word; little-endian: r2 the low word).
struct ByteOrderCase {
    const char* variant;
    bool little;
};

void PrintTo(const ByteOrderCase& c, std::ostream* os) { *os << c.variant; }

class PiecedSum : public EventsProgram, public ::testing::WithParamInterface<ByteOrderCase> {
protected:
    void SetUp() override
    {
        // The board of the program's byte order.
        if (GetParam().little)
            setenv("ZXE4W32_TARGET", "little", 1);
        EventsProgram::SetUp();
        unsetenv("ZXE4W32_TARGET");
    }
};

TEST_P(PiecedSum, IsReadFromEveryPieceInTheTargetsByteOrder)
{
    LoadEvents(GetParam().variant);
    RunToThirdPass();
    ExpectPrints({
        {"? acc", "(long long ) 12884900003 (0x2fffff8a3)"},
        {"? acc - 12884900000", "(long long ) 3 (0x3)"},
        {"? in", "(short *) ???"},
    });
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, PiecedSum,
                         ::testing::Values(ByteOrderCase{"O1", false}, ByteOrderCase{"O1-EL", true}));

// gdb: level = 0.75, which soft-float code keeps in r6 and r7; an
// assignment writes both.
TEST_F(EventsProgram, DoubleInPieces)
{
    LoadEvents("O1-soft");
    RunTo(EventsLine("g_level = level;", "filt"));
    ExpectPrints({{"? level", "(double ) 7.500000000000000e-001"},
                  {"? n", "(int ) 2 (0x2)"},
                  {"VAL level = -2.5", "(double ) -2.500000000000000e+000"},
                  {"? level", "(double ) -2.500000000000000e+000"}});
    EXPECT_EQ(RegisterCache.low[6], 0xC0040000u);
    EXPECT_EQ(RegisterCache.low[7], 0u);
}

// The sum's list with its two entries over the loop's first line (r2 and
// r3, then r2 and r5) made one there with other pieces: a word in memory
// (g_ring.word, after ring_put) or on the stack and r5, or a piece that has
// no place or cannot be read; or one piece of the whole value, its place.
enum class Words { kNone, kStackAndR5, kRingWordAndR5, kR2AndR3 };   // kNone: the value is not available

struct PatchedPiecesCase {
    const char* name;
    std::vector<uint8_t> expression;   // DW_OP_addr is followed by g_ring.word's address
    Words words;                       // where the high word and the low word are
};

void PrintTo(const PatchedPiecesCase& c, std::ostream* os) { *os << c.name; }

constexpr uint8_t kOpAddr = 0x03, kOpReg2 = 0x52, kOpReg5 = 0x55, kOpBreg0 = 0x70, kOpBreg29 = 0x8D;
constexpr uint8_t kOpPiece = 0x93, kOpNop = 0x96;
constexpr size_t kEntryBytes = 16;   // begin, end, a 16-bit length and six bytes

class PatchedPieces : public EventsProgram, public ::testing::WithParamInterface<PatchedPiecesCase> {
protected:
    // The first entry takes the second's range and the length of both.
    static std::string PatchedProgram(const std::string& file, uint32_t ringWord)
    {
        const std::vector<char> bytes = Bytes(file);
        const std::vector<char> second{kOpReg2, char(kOpPiece), 4, kOpReg5, char(kOpPiece), 4};
        const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(Section(file, ".debug_loc").offset);
        const auto at = std::search(from, bytes.end(), second.begin(), second.end());
        EXPECT_NE(at, bytes.end());
        const size_t first = static_cast<size_t>(at - bytes.begin()) - 10 - kEntryBytes;
        std::vector<uint8_t> merged(bytes.begin() + first + kEntryBytes, bytes.begin() + first + kEntryBytes + 8);
        const uint8_t length = 2 * kEntryBytes - 10;
        merged.insert(merged.end(), {0, length});
        std::vector<uint8_t> expression = GetParam().expression;
        if (expression[0] == kOpAddr)
            expression.insert(
                expression.begin() + 1,
                {uint8_t(ringWord >> 24), uint8_t(ringWord >> 16), uint8_t(ringWord >> 8), uint8_t(ringWord)});
        expression.resize(length, kOpNop);
        merged.insert(merged.end(), expression.begin(), expression.end());
        return Patched(file, "pieces.elf", {{first, merged}});
    }
};

TEST_P(PatchedPieces, AreReadEachFromItsPlace)
{
    const std::string file = EventsFile("O1");
    const uint32_t ringWord = DefinedGlobals(file).at("g_ring") + 4;
    LoadEventsFile(PatchedProgram(file, ringWord));
    RunToThirdPass();
    std::string expected = "(long long ) ???";
    const Words words = GetParam().words;
    if (words != Words::kNone) {
        const uint32_t* r = RegisterCache.low;
        const bool pair = words == Words::kR2AndR3;
        const uint32_t high = pair ? r[2] : ReadTargetWord(words == Words::kStackAndR5 ? r[kSp] + 8 : ringWord);
        const uint64_t value = uint64_t{high} << 32 | r[pair ? 3 : 5];
        char text[64];
        std::snprintf(text, sizeof text, "(long long ) %lld (0x%llx)", static_cast<long long>(value),
                      static_cast<unsigned long long>(value));
        expected = text;
    }
    EXPECT_EQ(Print("? acc"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, PatchedPieces,
    ::testing::Values(
        PatchedPiecesCase{"NoPlace", {kOpReg2, kOpPiece, 4, kOpPiece, 4}, Words::kNone},
        PatchedPiecesCase{
            "Unreadable", {kOpReg2, kOpPiece, 4, kOpBreg0, 0x40, kOpPiece, 4}, Words::kNone},   // 0xFFFFFFC0
        PatchedPiecesCase{"StackAndRegister", {kOpBreg29, 8, kOpPiece, 4, kOpReg5, kOpPiece, 4}, Words::kStackAndR5},
        PatchedPiecesCase{"MemoryAndRegister", {kOpAddr, kOpPiece, 4, kOpReg5, kOpPiece, 4}, Words::kRingWordAndR5},
        PatchedPiecesCase{"OneWholePiece", {kOpReg2, kOpPiece, 8}, Words::kR2AndR3}),
    [](const auto& info) { return std::string(info.param.name); });

}   // namespace
