// Prologues that the programs of the load tests do not have, written into
// the target: the return address saved after another register, daddiu and
// sd, a pc before the save, a frameless function whose return address is
// found on the stack, and functions that test an argument before they make
// their frames.
#include <gtest/gtest.h>

#include <vector>

#include "load/load_fixture.h"
#include "program/backtrace.h"
#include "program/debug_store.h"
#include "program/mips_encoding.h"
#include "program/symbols.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

constexpr uint32_t kBase = 0x80008000;   // the function f
constexpr uint32_t kCaller = kBase + 0x100;
constexpr uint32_t kSp = 0x80009000;
constexpr uint32_t kOutside = 0x00001234;   // no code address
constexpr uint32_t kNop = 0, kJrRa = mips::kJrRa;
constexpr unsigned kA0 = 4, kA1 = 5, kS0 = 16, kSpRegister = 29, kRa = 31;
constexpr uint32_t kAddiuSp = mips::IType(mips::kOpAddiu, kSpRegister, kSpRegister, -32);
constexpr uint32_t kDaddiuSp = mips::IType(mips::kOpDaddiu, kSpRegister, kSpRegister, -32);
constexpr uint32_t kSwS0 = mips::IType(mips::kOpSw, kSpRegister, kS0, 0x10);
constexpr uint32_t kSwRa = mips::IType(mips::kOpSw, kSpRegister, kRa, 0x1C);
constexpr uint32_t kSdRa = mips::IType(mips::kOpSd, kSpRegister, kRa, 0x18);
constexpr uint32_t kAddiuSpBack = mips::IType(mips::kOpAddiu, kSpRegister, kSpRegister, 32);
// beqz a0 to word 8; bnez a1 to word 4.
constexpr uint32_t kBeqzToWord8 = mips::IType(mips::kOpBeq, kA0, 0, 7);
constexpr uint32_t kBnezToWord4 = mips::IType(mips::kOpBne, kA1, 0, 3);

struct ShapeCase {
    const char* name;
    std::vector<uint32_t> code;
    uint32_t pcOffset;
    std::vector<uint32_t> stack;   // words from sp on
    uint32_t r31;
    uint32_t callerPc;
    uint32_t callerSp;
    bool branchAndLink = false;   // the caller calls f by bal, not jal
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class PrologueShapes : public LoadSession, public ::testing::WithParamInterface<ShapeCase> { };

TEST_P(PrologueShapes, UnwindsToTheCaller)
{
    const ShapeCase& c = GetParam();
    for (size_t i = 0; i < c.code.size(); ++i)
        ASSERT_EQ(WriteTargetWord(kBase + 4 * static_cast<uint32_t>(i), c.code[i]), 0);
    const uint32_t callAt = kCaller + 4;
    const uint32_t call = c.branchAndLink ? mips::RegimmBranch(mips::kBgezal, 0, callAt, kBase) : mips::Jal(kBase);
    for (uint32_t i = 0; i < 4; ++i)
        ASSERT_EQ(WriteTargetWord(kCaller + 4 * i, kCaller + 4 * i == callAt ? call : kNop), 0);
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
    ::testing::Values(ShapeCase{"RaSavedAfterAnotherRegister",
                                {kAddiuSp, kSwS0, kSwRa, kNop, kNop},
                                12,
                                {0, 0, 0, 0, 0, 0, 0, kCaller + 12},
                                kOutside,
                                kCaller + 12,
                                kSp + 32},
                      ShapeCase{"BeforeTheRaSave",
                                {kAddiuSp, kSwS0, kSwRa, kNop, kNop},
                                8,
                                {0, 0, 0, 0, 0, 0, 0, 0xDEAD0000},
                                kCaller + 12,
                                kCaller + 12,
                                kSp + 32},
                      ShapeCase{"DoublewordSaves",
                                {kDaddiuSp, kSdRa, kNop, kNop},
                                8,
                                {0, 0, 0, 0, 0, 0, 0xFFFFFFFF, kCaller + 12},
                                kOutside,
                                kCaller + 12,
                                kSp + 32},
                      // r31 points outside the code: the first stack word that follows a
                      // call is taken, not any word that lies in the code.
                      ShapeCase{"ReturnAddressFromTheStack",
                                {kNop, kNop, kJrRa, kNop},
                                4,
                                {kBase + 0x20, kCaller + 12},
                                kOutside,
                                kCaller + 12,
                                0},
                      // A bal is a call too: the word after its delay slot is a return.
                      ShapeCase{"ReturnAddressAfterABal",
                                {kNop, kNop, kJrRa, kNop},
                                4,
                                {kBase + 0x20, kCaller + 12},
                                kOutside,
                                kCaller + 12,
                                0,
                                true},
                      // The frame is made after the test, on its fall-through (a
                      // recursive list walk), and on its branch's side (gcd). The
                      // frame's first word looks like a return address too: a search
                      // of the stack would stop there.
                      ShapeCase{"FrameAfterABranch",
                                {kBeqzToWord8, kNop, kAddiuSp, kSwRa, kNop, kNop, kJrRa, kAddiuSpBack, kJrRa, kNop},
                                16,
                                {kCaller + 12, 0, 0, 0, 0, 0, 0, kCaller + 12},
                                kOutside,
                                kCaller + 12,
                                kSp + 32},
                      ShapeCase{"FrameWhereABranchGoes",
                                {kBnezToWord4, kNop, kJrRa, kNop, kAddiuSp, kSwRa, kNop, kNop, kJrRa, kAddiuSpBack},
                                24,
                                {kCaller + 12, 0, 0, 0, 0, 0, 0, kCaller + 12},
                                kOutside,
                                kCaller + 12,
                                kSp + 32},
                      // Its return before the frame is made.
                      ShapeCase{"ReturnBeforeTheFrame",
                                {kBnezToWord4, kNop, kJrRa, kNop, kAddiuSp, kSwRa, kNop, kNop, kJrRa, kAddiuSpBack},
                                8,
                                {0, 0, 0, 0, 0, 0, 0, 0xDEAD0000},
                                kCaller + 12,
                                kCaller + 12,
                                kSp}),
    [](const auto& info) { return std::string(info.param.name); });

}   // namespace
