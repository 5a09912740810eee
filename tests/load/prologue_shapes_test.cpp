// Prologues that the programs of the load tests do not have, written into
// the target: the return address saved after another register, daddiu and
// sd, a pc before the save, and a frameless function whose return address
// is found on the stack.
#include <gtest/gtest.h>

#include <vector>

#include "load/load_fixture.h"
#include "program/backtrace.h"
#include "program/debug_store.h"
#include "program/symbols.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

constexpr uint32_t kBase = 0x80008000;   // the function f
constexpr uint32_t kCaller = kBase + 0x100;
constexpr uint32_t kSp = 0x80009000;
constexpr uint32_t kOutside = 0x00001234;   // no code address
constexpr uint32_t kNop = 0, kJrRa = 0x03E00008;

struct ShapeCase {
    const char* name;
    std::vector<uint32_t> code;
    uint32_t pcOffset;
    std::vector<uint32_t> stack;   // words from sp on
    uint32_t r31;
    uint32_t callerPc;
    uint32_t callerSp;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class PrologueShapes : public LoadSession, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(PrologueShapes, UnwindsToTheCaller)
{
    const ShapeCase& c = GetParam();
    for (size_t i = 0; i < c.code.size(); ++i)
        ASSERT_EQ(WriteTargetWord(kBase + 4 * static_cast<uint32_t>(i), c.code[i]), 0);
    const uint32_t call = 0x0C000000 | ((kBase >> 2) & 0x03FFFFFF);   // jal f
    for (uint32_t i = 0; i < 4; ++i)
        ASSERT_EQ(WriteTargetWord(kCaller + 4 * i, i == 1 ? call : kNop), 0);
    for (size_t i = 0; i < c.stack.size(); ++i)
        ASSERT_EQ(WriteTargetWord(kSp + 4 * static_cast<uint32_t>(i), c.stack[i]), 0);
    ASSERT_EQ(AddGlobalSymbol("f", kBase, 0), 0);
    ASSERT_EQ(AddGlobalSymbol("caller", kCaller, 0), 0);
    SortSymbolsByAddress();
    CodeRangeStart = kBase;
    CodeRangeLength = 0x400;
    RegisterCache.low[kRowPc] = kBase + c.pcOffset;
    RegisterCache.low[29] = kSp;
    RegisterCache.low[31] = c.r31;
    ASSERT_GT(UnwindToCaller(), 0);
    EXPECT_EQ(GetUnwindPc(), c.callerPc);
    if (c.callerSp) {
        EXPECT_EQ(UnwindState.sp, c.callerSp);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrologueShapes,
    ::testing::Values(
        ShapeCase{"RaSavedAfterAnotherRegister", {0x27BDFFE0, 0xAFB00010, 0xAFBF001C, kNop, kNop}, 12,
                  {0, 0, 0, 0, 0, 0, 0, kCaller + 12}, kOutside, kCaller + 12, kSp + 32},
        ShapeCase{"BeforeTheRaSave", {0x27BDFFE0, 0xAFB00010, 0xAFBF001C, kNop, kNop}, 8,
                  {0, 0, 0, 0, 0, 0, 0, 0xDEAD0000}, kCaller + 12, kCaller + 12, kSp + 32},
        ShapeCase{"DoublewordSaves", {0x67BDFFE0, 0xFFBF0018, kNop, kNop}, 8,
                  {0, 0, 0, 0, 0, 0, 0xFFFFFFFF, kCaller + 12}, kOutside, kCaller + 12, kSp + 32},
        // r31 points outside the code: the first stack word that follows a
        // call is taken, not any word that lies in the code.
        ShapeCase{"ReturnAddressFromTheStack", {kNop, kNop, kJrRa, kNop}, 4,
                  {kBase + 0x20, kCaller + 12}, kOutside, kCaller + 12, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
