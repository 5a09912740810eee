// The DWARF stack machine over one location expression: each operation's
// operands by the table of operand forms, then its effect on the stack.
#include "program/dwarf_expression.h"

#include "program/dwarf2_reader.h"

namespace {

// How an operation's operands are encoded.
enum class Operands : uint8_t {
    Refused,   // an operation the machine does not take
    None,      // no operand
    Fixed,     // `size` bytes, signed or not
    Uleb,
    Sleb,
    UlebSleb,    // DW_OP_bregx: register, offset
    UlebBlock,   // DW_OP_implicit_value: length, bytes
};

// size is read only for Fixed, and isSigned only decides sign extension of a Fixed operand; Sleb
// operands are signed by their own reader.
struct OperandForm {
    Operands kind;
    uint8_t size;   // Fixed: 1, 2, 4 or 8
    bool isSigned;
};

namespace op = dwarf_op;

// A Refused code makes Decode fail, so the whole expression evaluates to None and
// SkipExpressionOperation returns null. The two ranges are tested before the switch, so the
// literals, the registers and breg0..31 never reach it.
OperandForm OperandsOf(uint8_t code)
{
    if (code >= op::kLit0 && code <= op::kReg31)
        return {Operands::None, 0, false};   // the literals and registers
    if (code >= op::kBreg0 && code <= op::kBreg31)
        return {Operands::Sleb, 0, false};
    switch (code) {
    case op::kDeref:
    case op::kDup:
    case op::kDrop:
    case op::kOver:
    case op::kSwap:
    case op::kRot:
    case op::kAbs:
    case op::kAnd:
    case op::kDiv:
    case op::kMinus:
    case op::kMod:
    case op::kMul:
    case op::kNeg:
    case op::kNot:
    case op::kOr:
    case op::kPlus:
    case op::kShl:
    case op::kShr:
    case op::kShra:
    case op::kXor:
    case op::kEq:
    case op::kGe:
    case op::kGt:
    case op::kLe:
    case op::kLt:
    case op::kNe:
    case op::kNop:
    case op::kCallFrameCfa:
    case op::kStackValue:
        return {Operands::None, 0, false};
    case op::kAddr:
    case op::kConst4u:
        return {Operands::Fixed, 4, false};
    case op::kConst1u:
    case op::kPick:
    case op::kDerefSize:
        return {Operands::Fixed, 1, false};
    case op::kConst1s:
        return {Operands::Fixed, 1, true};
    case op::kConst2u:
        return {Operands::Fixed, 2, false};
    case op::kConst2s:
    case op::kBra:
    case op::kSkip:
        return {Operands::Fixed, 2, true};
    case op::kConst4s:
        return {Operands::Fixed, 4, true};
    // Both 8-byte constants keep only their low word, and with a size of 8 SignExtend leaves a
    // value unchanged.
    case op::kConst8u:
    case op::kConst8s:
        return {Operands::Fixed, 8, false};
    case op::kConstu:
    case op::kPlusUconst:
    case op::kRegx:
        return {Operands::Uleb, 0, false};
    case op::kConsts:
    case op::kFbreg:
        return {Operands::Sleb, 0, false};
    case op::kBregx:
        return {Operands::UlebSleb, 0, false};
    case op::kImplicitValue:
        return {Operands::UlebBlock, 0, false};
    default:
        return {Operands::Refused, 0, false};
    }
}

// One decoded operation: its code, its operands and where it ends.
struct Operation {
    uint8_t code;
    uint32_t first;         // the operand, or the first of two
    int32_t second;         // DW_OP_bregx's offset
    const uint8_t* block;   // DW_OP_implicit_value's bytes
    const uint8_t* next;
};

// A fixed-size operand; an 8-byte constant keeps its low-order word, the
// address size.
uint32_t FixedValue(const uint8_t* p, unsigned size, bool littleEndian)
{
    const unsigned count = size < 4 ? size : 4;
    const uint8_t* low = littleEndian || size < 8 ? p : p + 4;
    uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i)
        value = value << 8 | low[littleEndian ? count - 1 - i : i];
    return value;
}

uint32_t SignExtend(uint32_t value, unsigned bytes)
{
    const unsigned bits = 8 * bytes;
    // Flips the sign bit and subtracts it. E.g. one byte 0xFF gives (0x7F - 0x80) = 0xFFFFFFFF
    // (-1), and 0x7F stays 0x7F.
    return bits >= 32 ? value : ((value ^ (1u << (bits - 1))) - (1u << (bits - 1)));
}

// Decodes the operation at p: false when it is refused or runs past end.
bool Decode(const uint8_t* p, const uint8_t* end, bool littleEndian, Operation* o)
{
    *o = Operation{*p++, 0, 0, nullptr, nullptr};
    // The code byte is read before any bound check, so the caller must keep p < end; Run's loop
    // does.
    const OperandForm form = OperandsOf(o->code);
    int32_t s = 0;
    switch (form.kind) {
    case Operands::Refused:
        return false;
    case Operands::None:
        break;
    case Operands::Fixed:
        // The length is checked before FixedValue reads, since it has no end to stop at.
        if (end - p < form.size)
            return false;
        o->first = FixedValue(p, form.size, littleEndian);
        if (form.isSigned)
            o->first = SignExtend(o->first, form.size);
        p += form.size;
        break;
    case Operands::Uleb:
        // A truncated LEB128 leaves p null, so next is null and Decode returns false.
        p = ReadUleb128(p, end, &o->first);
        break;
    case Operands::Sleb:
        p = ReadSleb128(p, end, &s);
        o->first = static_cast<uint32_t>(s);
        break;
    case Operands::UlebSleb:
        p = ReadUleb128(p, end, &o->first);
        p = p ? ReadSleb128(p, end, &o->second) : nullptr;
        break;
    case Operands::UlebBlock:
        p = ReadUleb128(p, end, &o->first);
        // The block must lie wholly inside the expression; Step later copies o->first bytes from
        // it.
        if (p == nullptr || static_cast<uint32_t>(end - p) < o->first)
            return false;
        o->block = p;
        p += o->first;
        break;
    }
    o->next = p;
    return p != nullptr;
}

// Any push beyond this depth fails, and with it the whole evaluation.
constexpr unsigned kStackDepth = 64;
// Branches may loop: the machine gives up after this many operations.
constexpr unsigned kMaxSteps = 10000;

// Evaluates one expression. frame_ is held by reference, so the frame must outlive Run. result_
// starts as a memory place, and only a register, stack_value or implicit_value operation replaces
// it and sets final_.
class Machine {
public:
    explicit Machine(const ExpressionFrame& frame)
        : frame_(frame)
    {
    }

    ExpressionResult Run(const uint8_t* p, uint32_t length);

private:
    bool Push(uint32_t v)
    {
        if (depth_ == kStackDepth)
            return false;
        stack_[depth_++] = v;
        return true;
    }
    bool Pop(uint32_t* v)
    {
        if (depth_ == 0)
            return false;
        *v = stack_[--depth_];
        return true;
    }
    bool Step(const Operation& o, const uint8_t** next, const uint8_t* start, const uint8_t* end);
    bool Binary(uint8_t code);
    bool Unary(uint8_t code);
    bool StackOperation(const Operation& o);
    bool Deref(uint32_t size);

    const ExpressionFrame& frame_;
    uint32_t stack_[kStackDepth];
    unsigned depth_ = 0;
    ExpressionResult result_{ExpressionPlace::Memory, 0, 0, {}};
    bool final_ = false;   // a register, value or implicit value ends the expression
};

bool Machine::Binary(uint8_t code)
{
    // b is the top entry and a the one below, so the result is a op b. E.g. the stack 10, 3 (3 on
    // top) under minus gives 7.
    uint32_t b, a;
    if (!Pop(&b) || !Pop(&a))
        return false;
    const int32_t sa = static_cast<int32_t>(a), sb = static_cast<int32_t>(b);
    uint32_t r = 0;
    switch (code) {
    case op::kAnd:
        r = a & b;
        break;
    case op::kOr:
        r = a | b;
        break;
    case op::kXor:
        r = a ^ b;
        break;
    case op::kPlus:
        r = a + b;
        break;
    case op::kMinus:
        r = a - b;
        break;
    case op::kMul:
        r = a * b;
        break;
    case op::kDiv:
        // Division is signed: zero and INT32_MIN / -1, whose quotient does not fit, fail instead
        // of trapping. mod, by contrast, is unsigned.
        if (b == 0 || (sa == INT32_MIN && sb == -1))
            return false;
        r = static_cast<uint32_t>(sa / sb);
        break;
    case op::kMod:
        if (b == 0)
            return false;
        r = a % b;
        break;
    case op::kShl:
        // Shift counts of 32 or more would be undefined in C++, so shl and shr give 0 and shra
        // shifts by 31, leaving only sign bits.
        r = b >= 32 ? 0 : a << b;
        break;
    case op::kShr:
        r = b >= 32 ? 0 : a >> b;
        break;
    case op::kShra:
        r = static_cast<uint32_t>(sa >> (b >= 32 ? 31 : b));
        break;
    case op::kEq:
        r = a == b;
        break;
    case op::kNe:
        r = a != b;
        break;
    case op::kGe:
        // The four ordering tests compare signed values, and every test pushes 1 or 0.
        r = sa >= sb;
        break;
    case op::kGt:
        r = sa > sb;
        break;
    case op::kLe:
        r = sa <= sb;
        break;
    case op::kLt:
        r = sa < sb;
        break;
    default:
        return false;
    }
    return Push(r);
}

bool Machine::Unary(uint8_t code)
{
    uint32_t a;
    if (!Pop(&a))
        return false;
    const int32_t sa = static_cast<int32_t>(a);
    if (code == op::kNeg)
        return Push(0u - a);
    if (code == op::kNot)
        return Push(~a);
    // 0x80000000 stays 0x80000000, since 0u - 0x80000000 wraps to itself.
    return Push(sa < 0 ? 0u - a : a);   // DW_OP_abs
}

bool Machine::StackOperation(const Operation& o)
{
    uint32_t a, b, c;
    switch (o.code) {
    case op::kDup:
        return depth_ > 0 && Push(stack_[depth_ - 1]);
    case op::kDrop:
        return Pop(&a);
    case op::kOver:
        return depth_ > 1 && Push(stack_[depth_ - 2]);
    case op::kPick:
        // Index 0 is the top, so pick 1 copies the entry below the top.
        return o.first < depth_ && Push(stack_[depth_ - 1 - o.first]);
    case op::kSwap:
        return Pop(&a) && Pop(&b) && Push(a) && Push(b);
    case op::kRot:   // the top moves below the next two
        // With c, b, a (a on top), the result is a, c, b: b becomes the top, then c, then a.
        return Pop(&a) && Pop(&b) && Pop(&c) && Push(a) && Push(c) && Push(b);
    default:
        return false;
    }
}

bool Machine::Deref(uint32_t size)
{
    uint32_t address, value;
    // Only 1 to 4 bytes can be read, and only through the frame's readMemory, whose failure fails
    // the evaluation.
    if (size == 0 || size > 4 || frame_.readMemory == nullptr || !Pop(&address) ||
        !frame_.readMemory(address, size, &value))
        return false;
    return Push(value);
}

bool Machine::Step(const Operation& o, const uint8_t** next, const uint8_t* start, const uint8_t* end)
{
    const uint8_t code = o.code;
    *next = o.next;
    if (final_)
        return false;   // nothing may follow a register or a value of its own
    if (code >= op::kLit0 && code <= op::kLit31)
        return Push(code - op::kLit0);
    // o.first holds the sign-extended offset, so unsigned addition adds a negative offset
    // correctly.
    if (code >= op::kBreg0 && code <= op::kBreg31)
        return Push(frame_.registers[code - op::kBreg0] + o.first);
    if ((code >= op::kReg0 && code <= op::kReg31) || code == op::kRegx) {
        result_ = {ExpressionPlace::Register, code == op::kRegx ? o.first : code - op::kReg0, 0, {}};
        // A register names the place only on an empty stack; with anything pushed, the step fails.
        return final_ = depth_ == 0;
    }
    switch (code) {
    case op::kAddr:
    case op::kConst1u:
    case op::kConst1s:
    case op::kConst2u:
    case op::kConst2s:
    case op::kConst4u:
    case op::kConst4s:
    case op::kConst8u:
    case op::kConst8s:
    case op::kConstu:
    case op::kConsts:
        return Push(o.first);
    case op::kFbreg:
        return frame_.frameBaseKnown && Push(frame_.frameBase + o.first);
    case op::kBregx:
        // Register numbers above 31 fail, since registers has entries for 0 to 31 only.
        return o.first < 32 && Push(frame_.registers[o.first] + static_cast<uint32_t>(o.second));
    case op::kCallFrameCfa:
        return frame_.cfaKnown && Push(frame_.cfa);
    case op::kPlusUconst: {
        uint32_t a;
        return Pop(&a) && Push(a + o.first);
    }
    case op::kDeref:
        return Deref(4);
    case op::kDerefSize:
        return Deref(o.first);
    case op::kNeg:
    case op::kNot:
    case op::kAbs:
        return Unary(code);
    case op::kSkip:
    case op::kBra: {
        uint32_t condition = 1;
        if (code == op::kBra && !Pop(&condition))
            return false;
        // The offset counts from the end of the branch operation. E.g. a skip at 0 with offset -3
        // has next at 3, so its target is 0 and it loops until kMaxSteps stops it. A target equal
        // to the length ends the run.
        const int64_t target = (o.next - start) + (condition ? int32_t(o.first) : 0);
        if (target < 0 || target > end - start)
            return false;
        *next = start + target;
        return true;
    }
    case op::kNop:
        return true;
    case op::kStackValue: {
        uint32_t a;
        if (!Pop(&a))
            return false;
        result_ = {ExpressionPlace::Value, a, 4, {}};
        return final_ = true;
    }
    case op::kImplicitValue:
        // Longer values fail here, since result_.bytes holds kImplicitBytes bytes.
        if (o.first > kImplicitBytes)
            return false;
        result_ = {ExpressionPlace::Implicit, 0, o.first, {}};
        for (uint32_t i = 0; i < o.first; ++i)
            result_.bytes[i] = o.block[i];
        return final_ = true;
    default:
        // Codes from kDup to kRot go to StackOperation and all others to Binary, whose default
        // case fails any code it does not know.
        return code >= op::kDup && code <= op::kRot ? StackOperation(o) : Binary(code);
    }
}

ExpressionResult Machine::Run(const uint8_t* p, uint32_t length)
{
    const ExpressionResult none{ExpressionPlace::None, 0, 0, {}};
    const uint8_t *start = p, *end = p + length;
    // Decode failure, a failed step or the step limit each give None. Without a final place, the
    // top of the stack is the memory address, and entries below it are ignored.
    for (unsigned steps = 0; p < end; ++steps) {
        Operation o;
        if (steps == kMaxSteps || !Decode(p, end, frame_.littleEndian, &o) || !Step(o, &p, start, end))
            return none;
    }
    if (final_)
        return result_;
    uint32_t address;
    if (!Pop(&address))
        return none;   // an empty expression places nothing
    return {ExpressionPlace::Memory, address, 0, {}};
}

}   // namespace

const uint8_t* SkipExpressionOperation(const uint8_t* p, const uint8_t* end)
{
    Operation o;
    // Byte order changes no operand's length, so decoding as little-endian finds the right end on
    // any target.
    return Decode(p, end, false, &o) ? o.next : nullptr;
}

ExpressionResult EvaluateExpression(const uint8_t* p, uint32_t length, const ExpressionFrame& frame)
{
    return Machine(frame).Run(p, length);
}

ExpressionResult EvaluateStoredExpression(NameHandle expression, const ExpressionFrame& frame)
{
    const uint8_t* entry = GetNamePoolPointer(expression);
    if (entry == nullptr)
        return {ExpressionPlace::None, 0, 0, {}};
    uint32_t length;
    // A stored expression is length-prefixed in the name pool, and the prefix gives how many bytes
    // to run.
    const uint8_t* bytes = ReadLengthPrefix(entry, &length);
    return EvaluateExpression(bytes, length, frame);
}
