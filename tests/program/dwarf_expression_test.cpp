// The DWARF stack machine over location expressions as gcc writes them and
// as DWARF defines each operation: a table of expressions with the place or
// value each gives in a frame of known registers, frame base and memory,
// in both byte orders.
#include "program/dwarf_expression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The address ReadTestMemory maps to its first byte; the kAddr cases write it as the big-endian
// operand bytes 80 00 10 00.
constexpr uint32_t kMemoryBase = 0x80001000;

// Registers r0 to r31 hold 0x100 * n, except r2 = 76 and r3 = 300.
struct TestFrame {
    uint32_t registers[32];
    // Each register holds 0x100 times its number, so r16 is 0x1000 for the SavedRegisterMinusFive
    // case and r29 is 0x1D00 for the Bregx case.
    TestFrame()
    {
        for (uint32_t n = 0; n < 32; ++n)
            registers[n] = 0x100 * n;
        // r2 and r3 leave that pattern so the register cases give distinct numbers: r2 + 1 is 77,
        // and 8 - r3 is 8 - 300.
        registers[2] = 76;
        registers[3] = 300;
    }
};

// Memory at kMemoryBase, big-endian: 0x11223344, then 0x80001000 (a
// pointer to the first word); nothing else can be read.
bool ReadTestMemory(uint32_t address, unsigned size, uint32_t* value)
{
    // The second word equals kMemoryBase, so a deref at kMemoryBase + 4 yields kMemoryBase itself,
    // as the Deref case expects.
    const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x80, 0x00, 0x10, 0x00};
    // Unsigned subtraction makes an address below kMemoryBase wrap to a huge offset, which the
    // first test rejects; that test also keeps sizeof bytes - offset from wrapping, so the second
    // test can require all size bytes to lie inside the eight.
    const uint32_t offset = address - kMemoryBase;
    if (offset > sizeof bytes || size > sizeof bytes - offset)
        return false;
    *value = 0;
    // Bytes are joined most significant first whatever the frame's byte order, so a one-byte read
    // at kMemoryBase + 1 gives 0x22.
    for (unsigned i = 0; i < size; ++i)
        *value = *value << 8 | bytes[offset + i];
    return true;
}

// The frame is static, built once and shared by every call; the cases show its frame base is
// 0x7FFF0000 and its CFA 0x7FFF0060. By default the target is big-endian and the frame base known.
ExpressionResult Evaluate(const std::vector<uint8_t>& bytes, bool littleEndian = false, bool frameBaseKnown = true)
{
    static TestFrame frame;
    const ExpressionFrame f{frame.registers, frameBaseKnown, 0x7FFF0000,    true,
                            0x7FFF0060,      littleEndian,   ReadTestMemory};
    return EvaluateExpression(bytes.data(), static_cast<uint32_t>(bytes.size()), f);
}

// One row of the table: name becomes the test's name, and word is compared only when kind is not
// None.
struct ExpressionCase {
    std::string name;
    std::vector<uint8_t> bytes;
    ExpressionPlace kind;
    uint32_t word;
};

using namespace dwarf_op;
// Operations the machine does not take.
constexpr uint8_t kEntryValue = 0xA3, kGnuEntryValue = 0xF3;

constexpr auto Value = ExpressionPlace::Value;
constexpr auto Memory = ExpressionPlace::Memory;
constexpr auto Register = ExpressionPlace::Register;
constexpr auto None = ExpressionPlace::None;

// Signed operands are SLEB128: 0x48 is -56, 0x7B is -5, 0x79 is -7, 0x77 is -9, 0x70 is -16 and
// 0x7F is -1; unsigned ones are ULEB128, so 0x80 0x01 is 128 and E5 8E 26 is 624485. Shr takes -16
// as 0xFFFFFFF0 and shifts it 28 right to 0xF, while Shra keeps the sign. Branch offsets count
// from after the three-byte operation: 0xFFFD (-3) returns to the skip itself, and 0x10 lands past
// the end.
const ExpressionCase kCases[] = {
    // gcc's computed values at -O1: a register plus one, eight minus a register.
    {"RegisterPlusOne", {kBreg0 + 2, 1, kStackValue}, Value, 77},
    {"EightMinusRegister", {kLit0 + 8, kBreg0 + 3, 0, kMinus, kStackValue}, Value, static_cast<uint32_t>(8 - 300)},
    {"SavedRegisterMinusFive", {kBreg0 + 16, 0x7B, kStackValue}, Value, 0x1000 - 5},
    // Places: an address, a frame slot, a register, memory through a pointer.
    {"Address", {kAddr, 0x80, 0x00, 0x10, 0x00}, Memory, kMemoryBase},
    {"FrameBase", {kFbreg, 0x48}, Memory, 0x7FFF0000 - 56},
    {"Cfa", {kCallFrameCfa}, Memory, 0x7FFF0060},
    {"Register", {kReg0 + 17}, Register, 17},
    {"Regx", {kRegx, 40}, Register, 40},
    {"Bregx", {kBregx, 29, 8}, Memory, 0x1D00 + 8},
    {"Deref", {kAddr, 0x80, 0x00, 0x10, 0x04, kDeref}, Memory, kMemoryBase},
    {"DerefValue", {kAddr, 0x80, 0x00, 0x10, 0x00, kDeref, kStackValue}, Value, 0x11223344},
    {"DerefSize", {kAddr, 0x80, 0x00, 0x10, 0x01, kDerefSize, 1, kStackValue}, Value, 0x22},
    // Constants of each size and sign.
    {"Const1u", {kConst1u, 0xF0, kStackValue}, Value, 0xF0},
    {"Const1s", {kConst1s, 0xF0, kStackValue}, Value, 0xFFFFFFF0},
    {"Const2u", {kConst2u, 0x12, 0x34, kStackValue}, Value, 0x1234},
    {"Const2s", {kConst2s, 0xFF, 0xFE, kStackValue}, Value, 0xFFFFFFFE},
    {"Const4u", {kConst4u, 0x12, 0x34, 0x56, 0x78, kStackValue}, Value, 0x12345678},
    {"Const4s", {kConst4s, 0xFF, 0xFF, 0xFF, 0xFF, kStackValue}, Value, 0xFFFFFFFF},
    {"Const8uLowWord", {kConst8u, 0, 0, 0, 1, 0x12, 0x34, 0x56, 0x78, kStackValue}, Value, 0x12345678},
    {"Constu", {kConstu, 0xE5, 0x8E, 0x26, kStackValue}, Value, 624485},
    {"Consts", {kConsts, 0x7F, kStackValue}, Value, 0xFFFFFFFF},
    // Arithmetic and logic.
    {"Plus", {kLit0 + 5, kLit0 + 7, kPlus, kStackValue}, Value, 12},
    {"PlusUconst", {kLit0 + 5, kPlusUconst, 0x80, 0x01, kStackValue}, Value, 133},
    {"Mul", {kLit0 + 6, kLit0 + 7, kMul, kStackValue}, Value, 42},
    {"DivSigned", {kConsts, 0x79, kLit0 + 2, kDiv, kStackValue}, Value, static_cast<uint32_t>(-3)},
    {"Mod", {kLit0 + 17, kLit0 + 5, kMod, kStackValue}, Value, 2},
    {"Neg", {kLit0 + 9, kNeg, kStackValue}, Value, static_cast<uint32_t>(-9)},
    {"Abs", {kConsts, 0x77, kAbs, kStackValue}, Value, 9},
    {"And", {kLit0 + 12, kLit0 + 10, kAnd, kStackValue}, Value, 8},
    {"Or", {kLit0 + 12, kLit0 + 3, kOr, kStackValue}, Value, 15},
    {"Xor", {kLit0 + 12, kLit0 + 10, kXor, kStackValue}, Value, 6},
    {"Not", {kLit0, kNot, kStackValue}, Value, 0xFFFFFFFF},
    {"Shl", {kLit0 + 3, kLit0 + 4, kShl, kStackValue}, Value, 48},
    {"Shr", {kConsts, 0x70, kLit0 + 28, kShr, kStackValue}, Value, 0xF},
    {"Shra", {kConsts, 0x70, kLit0 + 2, kShra, kStackValue}, Value, static_cast<uint32_t>(-4)},
    // Stack operations.
    {"Dup", {kLit0 + 3, kDup, kPlus, kStackValue}, Value, 6},
    {"Drop", {kLit0 + 3, kLit0 + 4, kDrop, kStackValue}, Value, 3},
    {"Over", {kLit0 + 3, kLit0 + 4, kOver, kMinus, kPlus, kStackValue}, Value, 4},
    {"Pick", {kLit0 + 1, kLit0 + 2, kLit0 + 3, kPick, 2, kStackValue}, Value, 1},
    {"Swap", {kLit0 + 9, kLit0 + 4, kSwap, kMinus, kStackValue}, Value, static_cast<uint32_t>(4 - 9)},
    {"Rot", {kLit0 + 1, kLit0 + 2, kLit0 + 3, kRot, kDrop, kDrop, kStackValue}, Value, 3},
    // Comparisons are signed; branches (big-endian offsets).
    {"Lt", {kConsts, 0x7F, kLit0, kLt, kStackValue}, Value, 1},
    {"Ge", {kLit0 + 2, kLit0 + 2, kGe, kStackValue}, Value, 1},
    {"Gt", {kLit0 + 2, kLit0 + 2, kGt, kStackValue}, Value, 0},
    {"Le", {kLit0 + 1, kLit0 + 2, kLe, kStackValue}, Value, 1},
    {"Eq", {kLit0 + 1, kLit0 + 2, kEq, kStackValue}, Value, 0},
    {"Ne", {kLit0 + 1, kLit0 + 2, kNe, kStackValue}, Value, 1},
    {"SkipOver", {kSkip, 0, 1, kLit0 + 1, kLit0 + 2, kStackValue}, Value, 2},
    {"BranchTaken", {kLit0 + 1, kBra, 0, 1, kLit0 + 5, kLit0 + 6, kStackValue}, Value, 6},
    {"BranchNotTaken", {kLit0, kBra, 0, 1, kLit0 + 5, kStackValue}, Value, 5},
    {"Nop", {kNop, kLit0 + 4, kNop, kStackValue}, Value, 4},
    // What gives no place: operations the machine does not take, faults.
    {"EntryValue", {kGnuEntryValue, 1, kReg0 + 4, kStackValue}, None, 0},
    {"DwarfFiveEntryValue", {kEntryValue, 1, kReg0 + 4, kStackValue}, None, 0},
    {"EmptyStack", {kPlus}, None, 0},
    {"Empty", {}, None, 0},
    {"DivideByZero", {kLit0 + 1, kLit0, kDiv, kStackValue}, None, 0},
    {"UnreadableMemory", {kLit0, kDeref}, None, 0},
    {"OperandCutShort", {kConst4u, 1, 2}, None, 0},
    {"AfterStackValue", {kLit0, kStackValue, kLit0}, None, 0},
    {"RegisterWithStack", {kLit0, kReg0 + 1}, None, 0},
    {"BranchOutside", {kSkip, 0, 0x10}, None, 0},
    {"EndlessLoop", {kSkip, 0xFF, 0xFD}, None, 0},
};

class Expressions : public testing::TestWithParam<ExpressionCase> { };

TEST_P(Expressions, GiveTheirPlaceOrValue)
{
    const ExpressionCase& c = GetParam();
    // Every table row runs big-endian with the frame base known.
    const ExpressionResult r = Evaluate(c.bytes);
    EXPECT_EQ(static_cast<int>(r.kind), static_cast<int>(c.kind));
    if (c.kind != None) {
        EXPECT_EQ(r.word, c.word);
    }
}

// The generator names each instance after its row, so row names must be unique and hold only
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Machine, Expressions, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ExpressionCase>& info) { return info.param.name; });

TEST(ExpressionOperands, FollowTheTargetByteOrder)
{
    // With littleEndian set, operands are read low byte first: 34 12 is 0x1234, and the 8-byte
    // constant's first four bytes 78 56 34 12 form its low word while the high word 1 is dropped.
    EXPECT_EQ(Evaluate({kConst2u, 0x34, 0x12, kStackValue}, true).word, 0x1234u);
    EXPECT_EQ(Evaluate({kConst4u, 0x78, 0x56, 0x34, 0x12, kStackValue}, true).word, 0x12345678u);
    EXPECT_EQ(Evaluate({kConst8u, 0x78, 0x56, 0x34, 0x12, 1, 0, 0, 0, kStackValue}, true).word, 0x12345678u);
    // The address operand follows the same order: 00 10 00 80 reads as kMemoryBase.
    EXPECT_EQ(Evaluate({kAddr, 0x00, 0x10, 0x00, 0x80}, true).word, kMemoryBase);
}

TEST(ExpressionResults, ImplicitValueKeepsItsBytes)
{
    // An implicit value is not folded into word: its operand bytes come back in bytes in their
    // written order, with size 4; a nine-byte one yields None.
    const ExpressionResult r = Evaluate({kImplicitValue, 4, 0xDE, 0xAD, 0xBE, 0xEF});
    ASSERT_EQ(static_cast<int>(r.kind), static_cast<int>(ExpressionPlace::Implicit));
    ASSERT_EQ(r.size, 4u);
    EXPECT_EQ(std::vector<uint8_t>(r.bytes, r.bytes + 4), (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(static_cast<int>(Evaluate({kImplicitValue, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9}).kind), static_cast<int>(None));
}

TEST(ExpressionResults, FrameBaseNeededButUnknownGivesNoPlace)
{
    // Fbreg needs the frame base, so the same expression that gives Memory with it known gives
    // None without it.
    EXPECT_EQ(static_cast<int>(Evaluate({kFbreg, 8}, false, false).kind), static_cast<int>(None));
    EXPECT_EQ(static_cast<int>(Evaluate({kFbreg, 8}, false, true).kind), static_cast<int>(Memory));
}

TEST(ExpressionScan, PassesOverWhatTheMachineTakes)
{
    const uint8_t taken[] = {kBreg0 + 2, 1, kStackValue};
    // SkipExpressionOperation returns a pointer past one operation and its operands: breg2 with
    // its one-byte offset ends at taken + 2.
    EXPECT_EQ(SkipExpressionOperation(taken, taken + sizeof taken), taken + 2);
    const uint8_t refused[] = {kGnuEntryValue, 1, kReg0 + 4, kStackValue};
    // It returns nullptr for an operation the machine refuses, and for one whose four-byte operand
    // has only two bytes left.
    EXPECT_EQ(SkipExpressionOperation(refused, refused + sizeof refused), nullptr);
    const uint8_t cut[] = {kConst4u, 1, 2};
    EXPECT_EQ(SkipExpressionOperation(cut, cut + sizeof cut), nullptr);
    // A piece's code inside an operand is no piece.
    const uint8_t implicit[] = {kImplicitValue, 2, kPiece, kPiece, kLit0};
    // The length 2 makes the two kPiece bytes the implicit value's data, so the scan stops at
    // kLit0, four bytes in.
    EXPECT_EQ(SkipExpressionOperation(implicit, implicit + sizeof implicit), implicit + 4);
}

}   // namespace
