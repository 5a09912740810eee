// The DWARF stack machine over location expressions as gcc writes them and
// as DWARF defines each operation: a table of expressions with the place or
// value each gives in a frame of known registers, frame base and memory,
// in both byte orders.
#include "program/dwarf_expression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kMemoryBase = 0x80001000;

// Registers r0 to r31 hold 0x100 * n, except r2 = 76 and r3 = 300.
struct TestFrame {
    uint32_t registers[32];
    TestFrame()
    {
        for (uint32_t n = 0; n < 32; ++n)
            registers[n] = 0x100 * n;
        registers[2] = 76;
        registers[3] = 300;
    }
};

// Memory at kMemoryBase, big-endian: 0x11223344, then 0x80001000 (a
// pointer to the first word); nothing else can be read.
bool ReadTestMemory(uint32_t address, unsigned size, uint32_t* value)
{
    const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x80, 0x00, 0x10, 0x00};
    const uint32_t offset = address - kMemoryBase;
    if (offset > sizeof bytes || size > sizeof bytes - offset)
        return false;
    *value = 0;
    for (unsigned i = 0; i < size; ++i)
        *value = *value << 8 | bytes[offset + i];
    return true;
}

ExpressionResult Evaluate(const std::vector<uint8_t>& bytes, bool littleEndian = false, bool frameBaseKnown = true)
{
    static TestFrame frame;
    const ExpressionFrame f{frame.registers, frameBaseKnown, 0x7FFF0000,    true,
                            0x7FFF0060,      littleEndian,   ReadTestMemory};
    return EvaluateExpression(bytes.data(), static_cast<uint32_t>(bytes.size()), f);
}

struct ExpressionCase {
    std::string name;
    std::vector<uint8_t> bytes;
    ExpressionPlace kind;
    uint32_t word;
};

// Opcodes by their DWARF names, for readable cases.
enum : uint8_t {
    Addr = 0x03,
    Deref = 0x06,
    Const1u = 0x08,
    Const1s = 0x09,
    Const2u = 0x0A,
    Const2s = 0x0B,
    Const4u = 0x0C,
    Const4s = 0x0D,
    Const8u = 0x0E,
    Constu = 0x10,
    Consts = 0x11,
    Dup = 0x12,
    Drop = 0x13,
    Over = 0x14,
    Pick = 0x15,
    Swap = 0x16,
    Rot = 0x17,
    Abs = 0x19,
    And = 0x1A,
    Div = 0x1B,
    Minus = 0x1C,
    Mod = 0x1D,
    Mul = 0x1E,
    Neg = 0x1F,
    Not = 0x20,
    Or = 0x21,
    Plus = 0x22,
    PlusUconst = 0x23,
    Shl = 0x24,
    Shr = 0x25,
    Shra = 0x26,
    Xor = 0x27,
    Bra = 0x28,
    Eq = 0x29,
    Ge = 0x2A,
    Gt = 0x2B,
    Le = 0x2C,
    Lt = 0x2D,
    Ne = 0x2E,
    Skip = 0x2F,
    Lit0 = 0x30,
    Reg0 = 0x50,
    Breg0 = 0x70,
    Regx = 0x90,
    Fbreg = 0x91,
    Bregx = 0x92,
    DerefSize = 0x94,
    Nop = 0x96,
    CallFrameCfa = 0x9C,
    ImplicitValue = 0x9E,
    StackValue = 0x9F,
    EntryValue = 0xA3,
    GnuEntryValue = 0xF3,
};

constexpr auto Value = ExpressionPlace::Value;
constexpr auto Memory = ExpressionPlace::Memory;
constexpr auto Register = ExpressionPlace::Register;
constexpr auto None = ExpressionPlace::None;

const ExpressionCase kCases[] = {
    // gcc's computed values at -O1: a register plus one, eight minus a register.
    {"RegisterPlusOne", {Breg0 + 2, 1, StackValue}, Value, 77},
    {"EightMinusRegister", {Lit0 + 8, Breg0 + 3, 0, Minus, StackValue}, Value, static_cast<uint32_t>(8 - 300)},
    {"SavedRegisterMinusFive", {Breg0 + 16, 0x7B, StackValue}, Value, 0x1000 - 5},
    // Places: an address, a frame slot, a register, memory through a pointer.
    {"Address", {Addr, 0x80, 0x00, 0x10, 0x00}, Memory, kMemoryBase},
    {"FrameBase", {Fbreg, 0x48}, Memory, 0x7FFF0000 - 56},
    {"Cfa", {CallFrameCfa}, Memory, 0x7FFF0060},
    {"Register", {Reg0 + 17}, Register, 17},
    {"Regx", {Regx, 40}, Register, 40},
    {"Bregx", {Bregx, 29, 8}, Memory, 0x1D00 + 8},
    {"Deref", {Addr, 0x80, 0x00, 0x10, 0x04, Deref}, Memory, kMemoryBase},
    {"DerefValue", {Addr, 0x80, 0x00, 0x10, 0x00, Deref, StackValue}, Value, 0x11223344},
    {"DerefSize", {Addr, 0x80, 0x00, 0x10, 0x01, DerefSize, 1, StackValue}, Value, 0x22},
    // Constants of each size and sign.
    {"Const1u", {Const1u, 0xF0, StackValue}, Value, 0xF0},
    {"Const1s", {Const1s, 0xF0, StackValue}, Value, 0xFFFFFFF0},
    {"Const2u", {Const2u, 0x12, 0x34, StackValue}, Value, 0x1234},
    {"Const2s", {Const2s, 0xFF, 0xFE, StackValue}, Value, 0xFFFFFFFE},
    {"Const4u", {Const4u, 0x12, 0x34, 0x56, 0x78, StackValue}, Value, 0x12345678},
    {"Const4s", {Const4s, 0xFF, 0xFF, 0xFF, 0xFF, StackValue}, Value, 0xFFFFFFFF},
    {"Const8uLowWord", {Const8u, 0, 0, 0, 1, 0x12, 0x34, 0x56, 0x78, StackValue}, Value, 0x12345678},
    {"Constu", {Constu, 0xE5, 0x8E, 0x26, StackValue}, Value, 624485},
    {"Consts", {Consts, 0x7F, StackValue}, Value, 0xFFFFFFFF},
    // Arithmetic and logic.
    {"Plus", {Lit0 + 5, Lit0 + 7, Plus, StackValue}, Value, 12},
    {"PlusUconst", {Lit0 + 5, PlusUconst, 0x80, 0x01, StackValue}, Value, 133},
    {"Mul", {Lit0 + 6, Lit0 + 7, Mul, StackValue}, Value, 42},
    {"DivSigned", {Consts, 0x79, Lit0 + 2, Div, StackValue}, Value, static_cast<uint32_t>(-3)},
    {"Mod", {Lit0 + 17, Lit0 + 5, Mod, StackValue}, Value, 2},
    {"Neg", {Lit0 + 9, Neg, StackValue}, Value, static_cast<uint32_t>(-9)},
    {"Abs", {Consts, 0x77, Abs, StackValue}, Value, 9},
    {"And", {Lit0 + 12, Lit0 + 10, And, StackValue}, Value, 8},
    {"Or", {Lit0 + 12, Lit0 + 3, Or, StackValue}, Value, 15},
    {"Xor", {Lit0 + 12, Lit0 + 10, Xor, StackValue}, Value, 6},
    {"Not", {Lit0, Not, StackValue}, Value, 0xFFFFFFFF},
    {"Shl", {Lit0 + 3, Lit0 + 4, Shl, StackValue}, Value, 48},
    {"Shr", {Consts, 0x70, Lit0 + 28, Shr, StackValue}, Value, 0xF},
    {"Shra", {Consts, 0x70, Lit0 + 2, Shra, StackValue}, Value, static_cast<uint32_t>(-4)},
    // Stack operations.
    {"Dup", {Lit0 + 3, Dup, Plus, StackValue}, Value, 6},
    {"Drop", {Lit0 + 3, Lit0 + 4, Drop, StackValue}, Value, 3},
    {"Over", {Lit0 + 3, Lit0 + 4, Over, Minus, Plus, StackValue}, Value, 4},
    {"Pick", {Lit0 + 1, Lit0 + 2, Lit0 + 3, Pick, 2, StackValue}, Value, 1},
    {"Swap", {Lit0 + 9, Lit0 + 4, Swap, Minus, StackValue}, Value, static_cast<uint32_t>(4 - 9)},
    {"Rot", {Lit0 + 1, Lit0 + 2, Lit0 + 3, Rot, Drop, Drop, StackValue}, Value, 3},
    // Comparisons are signed; branches (big-endian offsets).
    {"Lt", {Consts, 0x7F, Lit0, Lt, StackValue}, Value, 1},
    {"Ge", {Lit0 + 2, Lit0 + 2, Ge, StackValue}, Value, 1},
    {"Gt", {Lit0 + 2, Lit0 + 2, Gt, StackValue}, Value, 0},
    {"Le", {Lit0 + 1, Lit0 + 2, Le, StackValue}, Value, 1},
    {"Eq", {Lit0 + 1, Lit0 + 2, Eq, StackValue}, Value, 0},
    {"Ne", {Lit0 + 1, Lit0 + 2, Ne, StackValue}, Value, 1},
    {"SkipOver", {Skip, 0, 1, Lit0 + 1, Lit0 + 2, StackValue}, Value, 2},
    {"BranchTaken", {Lit0 + 1, Bra, 0, 1, Lit0 + 5, Lit0 + 6, StackValue}, Value, 6},
    {"BranchNotTaken", {Lit0, Bra, 0, 1, Lit0 + 5, StackValue}, Value, 5},
    {"Nop", {Nop, Lit0 + 4, Nop, StackValue}, Value, 4},
    // What gives no place: operations the machine does not take, faults.
    {"EntryValue", {GnuEntryValue, 1, Reg0 + 4, StackValue}, None, 0},
    {"DwarfFiveEntryValue", {EntryValue, 1, Reg0 + 4, StackValue}, None, 0},
    {"EmptyStack", {Plus}, None, 0},
    {"Empty", {}, None, 0},
    {"DivideByZero", {Lit0 + 1, Lit0, Div, StackValue}, None, 0},
    {"UnreadableMemory", {Lit0, Deref}, None, 0},
    {"OperandCutShort", {Const4u, 1, 2}, None, 0},
    {"AfterStackValue", {Lit0, StackValue, Lit0}, None, 0},
    {"RegisterWithStack", {Lit0, Reg0 + 1}, None, 0},
    {"BranchOutside", {Skip, 0, 0x10}, None, 0},
    {"EndlessLoop", {Skip, 0xFF, 0xFD}, None, 0},
};

class Expressions : public testing::TestWithParam<ExpressionCase> { };

TEST_P(Expressions, GiveTheirPlaceOrValue)
{
    const ExpressionCase& c = GetParam();
    const ExpressionResult r = Evaluate(c.bytes);
    EXPECT_EQ(static_cast<int>(r.kind), static_cast<int>(c.kind));
    if (c.kind != None) {
        EXPECT_EQ(r.word, c.word);
    }
}

INSTANTIATE_TEST_SUITE_P(Machine, Expressions, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ExpressionCase>& info) { return info.param.name; });

TEST(ExpressionOperands, FollowTheTargetByteOrder)
{
    EXPECT_EQ(Evaluate({Const2u, 0x34, 0x12, StackValue}, true).word, 0x1234u);
    EXPECT_EQ(Evaluate({Const4u, 0x78, 0x56, 0x34, 0x12, StackValue}, true).word, 0x12345678u);
    EXPECT_EQ(Evaluate({Const8u, 0x78, 0x56, 0x34, 0x12, 1, 0, 0, 0, StackValue}, true).word, 0x12345678u);
    EXPECT_EQ(Evaluate({Addr, 0x00, 0x10, 0x00, 0x80}, true).word, kMemoryBase);
}

TEST(ExpressionResults, ImplicitValueKeepsItsBytes)
{
    const ExpressionResult r = Evaluate({ImplicitValue, 4, 0xDE, 0xAD, 0xBE, 0xEF});
    ASSERT_EQ(static_cast<int>(r.kind), static_cast<int>(ExpressionPlace::Implicit));
    ASSERT_EQ(r.size, 4u);
    EXPECT_EQ(std::vector<uint8_t>(r.bytes, r.bytes + 4), (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(static_cast<int>(Evaluate({ImplicitValue, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9}).kind), static_cast<int>(None));
}

TEST(ExpressionResults, FrameBaseNeededButUnknownGivesNoPlace)
{
    EXPECT_EQ(static_cast<int>(Evaluate({Fbreg, 8}, false, false).kind), static_cast<int>(None));
    EXPECT_EQ(static_cast<int>(Evaluate({Fbreg, 8}, false, true).kind), static_cast<int>(Memory));
}

TEST(ExpressionScan, TakesOnlyWhatTheMachineRuns)
{
    const std::vector<uint8_t> taken = {Breg0 + 2, 1, StackValue};
    const std::vector<uint8_t> refused = {GnuEntryValue, 1, Reg0 + 4, StackValue};
    EXPECT_TRUE(IsEvaluableExpression(taken.data(), static_cast<uint32_t>(taken.size())));
    EXPECT_FALSE(IsEvaluableExpression(refused.data(), static_cast<uint32_t>(refused.size())));
    const uint8_t implicit[] = {ImplicitValue, 2, 0x93, 0x93, Lit0};
    EXPECT_EQ(SkipExpressionOperation(implicit, implicit + sizeof implicit), implicit + 4);
}

}   // namespace
