// Arithmetic, bit, shift, comparison and logical operators. The command
// language works on unsigned 32-bit integers. The C language promotes
// char, short, bool and narrow bit-field operands to int, brings the two
// operands of an operator to one type by the usual arithmetic conversions
// (int, unsigned int, long long, unsigned long long), computes in that type,
// signed or not, and scales pointer arithmetic by the element size.
#include <climits>

#include "program/evaluator_internal.h"
#include "program/types.h"
#include "program/value_format.h"

namespace {

constexpr std::uint32_t kBasicUint = 0x86;
constexpr std::uint32_t kBasicBool = 0x8E;

// The types C integer arithmetic is done in, in the order of their rank:
// of two operands the one of higher rank gives the common type.
enum class IntegerType { Int, Uint, LongLong, UnsignedLongLong };

struct IntegerTypeRow {
    std::uint32_t typeId;
    unsigned bits;
    bool isSigned;
};

constexpr IntegerTypeRow kIntegerTypes[] = {
    {kBasicInt, 32, true},
    {kBasicUint, 32, false},
    {kBasicLongLong, 64, true},
    {kBasicUnsignedLongLong, 64, false},
};

const IntegerTypeRow& RowOf(IntegerType t) { return kIntegerTypes[static_cast<int>(t)]; }

// The low `bits` of value, extended by the sign when isSigned.
std::uint64_t Wrap(std::uint64_t value, unsigned bits, bool isSigned)
{
    if (bits >= 64)
        return value;
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    value &= mask;
    if (isSigned && (value >> (bits - 1)) & 1)
        value |= ~mask;
    return value;
}

// The type of an operand after integer promotion: every value of a char,
// short, bool or bit field narrower than 32 bits fits an int.
IntegerType PromotedType(const ValueRecord* v)
{
    if (v->flags & kAddressHeld)
        return IntegerType::Uint;
    if (v->type == kUntypedNumber)
        return v->value > INT_MAX ? IntegerType::Uint : IntegerType::Int;
    const unsigned fieldWidth = (v->extra >> 8) & 0xFF;
    if (v->extra != 0 && fieldWidth != 0 && fieldWidth < 32)
        return IntegerType::Int;
    const std::uint32_t t = ArithmeticTypeOf(v->type);
    if (t >= kFirstDescriptorType)
        return IntegerType::Int;
    switch (t & 0x0F) {
    case 3:
        return IntegerType::LongLong;
    case 6:
        return IntegerType::Uint;
    case 7:
        return IntegerType::UnsignedLongLong;
    default:
        return IntegerType::Int;
    }
}

IntegerType CommonType(IntegerType a, IntegerType b) { return a < b ? b : a; }

std::uint64_t ValueAs(const ValueRecord* v, IntegerType type)
{
    const IntegerTypeRow& row = RowOf(type);
    return Wrap(IntegerValue(v), row.bits, row.isSigned);
}

void SetInteger(ValueRecord* v, std::uint64_t value, IntegerType type)
{
    const IntegerTypeRow& row = RowOf(type);
    value = Wrap(value, row.bits, row.isSigned);
    SetPlainValue(v, static_cast<std::uint32_t>(value), row.typeId);
    v->high = row.bits == 64 ? static_cast<std::uint32_t>(value >> 32) : 0;
}

// Comparisons and logical operators give 1 or 0 as an int.
void SetTruth(ValueRecord* v, bool truth) { SetPlainValue(v, truth ? 1 : 0, kTypeInt); }

bool Is(char op, char second, const char* text) { return op == text[0] && second == text[1]; }

bool IsComparison(char op, char second)
{
    return Is(op, second, "==") || Is(op, second, "!=") || Is(op, second, "<=") || Is(op, second, ">=") ||
        Is(op, second, "<") || Is(op, second, ">");
}

bool IsLogical(char op, char second) { return Is(op, second, "&&") || Is(op, second, "||"); }

bool IsShift(char op, char second) { return Is(op, second, "<<") || Is(op, second, ">>"); }

// a op b for a comparison or a logical operator: 1 or 0.
std::uint32_t Compare(char op, char second, std::uint64_t a, std::uint64_t b, bool isSigned)
{
    const auto sa = static_cast<std::int64_t>(a), sb = static_cast<std::int64_t>(b);
    if (Is(op, second, "=="))
        return a == b;
    if (Is(op, second, "!="))
        return a != b;
    if (Is(op, second, "&&"))
        return a != 0 && b != 0;
    if (Is(op, second, "||"))
        return a != 0 || b != 0;
    if (Is(op, second, "<="))
        return isSigned ? sa <= sb : a <= b;
    if (Is(op, second, ">="))
        return isSigned ? sa >= sb : a >= b;
    if (op == '<')
        return isSigned ? sa < sb : a < b;
    return isSigned ? sa > sb : a > b;
}

// a / b or a % b, both extended to 64 bits by their type; false for a zero
// divisor. The one quotient that does not fit its type wraps.
bool Divide(char op, std::uint64_t a, std::uint64_t b, bool isSigned, std::uint64_t* result)
{
    if (b == 0) {
        *result = 0;
        return EvalSkipDepth > 0;
    }
    const auto sa = static_cast<std::int64_t>(a), sb = static_cast<std::int64_t>(b);
    if (!isSigned)
        *result = op == '/' ? a / b : a % b;
    else if (sb == -1)
        *result = op == '/' ? 0 - a : 0;
    else
        *result = static_cast<std::uint64_t>(op == '/' ? sa / sb : sa % sb);
    return true;
}

// A shift by the count modulo the width: right shifts of signed values
// keep the sign, as gcc does.
std::uint64_t Shift(char op, std::uint64_t a, std::uint64_t count, const IntegerTypeRow& row)
{
    const unsigned n = static_cast<unsigned>(count & (row.bits - 1));
    if (op == '<')
        return a << n;
    return row.isSigned ? static_cast<std::uint64_t>(static_cast<std::int64_t>(a) >> n) : a >> n;
}

bool Calculate(char op, std::uint64_t a, std::uint64_t b, bool isSigned, std::uint64_t* result)
{
    switch (op) {
    case '*':
        *result = a * b;
        return true;
    case '/':
    case '%':
        return Divide(op, a, b, isSigned, result);
    case '+':
        *result = a + b;
        return true;
    case '-':
        *result = a - b;
        return true;
    case '&':
        *result = a & b;
        return true;
    case '^':
        *result = a ^ b;
        return true;
    default:
        *result = a | b;
        return true;
    }
}

// The command language: unsigned 32-bit values, logical shifts.
bool CommandArithmetic(char op, char second, ValueRecord* left, const ValueRecord* right)
{
    const std::uint32_t a = left->value, b = right->value;
    std::uint64_t result;
    if (IsComparison(op, second) || IsLogical(op, second))
        result = Compare(op, second, a, b, false);
    else if (IsShift(op, second))
        result = op == '<' ? a << (b & 31) : a >> (b & 31);
    else if (!Calculate(op, a, b, false, &result))
        return EvalFail();
    left->flags = kValueHeld;
    left->value = static_cast<std::uint32_t>(result);
    left->extra = 0;
    return true;
}

// left + right or left - right where left holds an address.
bool PointerArithmetic(char op, ValueRecord* left, const ValueRecord* right)
{
    const std::uint32_t size = ElementSize(left->type);
    if (op == '-' && (right->flags & kAddressHeld)) {
        const auto difference = static_cast<std::int32_t>(left->value - right->value);
        SetPlainValue(left, static_cast<std::uint32_t>(difference / static_cast<std::int32_t>(size)), kTypeInt);
        return true;
    }
    if (!HoldsValue(right))
        return EvalFail();
    const std::uint32_t pointer = PointerTypeOf(left->type);
    if (pointer == 0)
        return false;   // the type table is full
    const std::uint32_t step = right->value * size;
    SetPlainValue(left, op == '+' ? left->value + step : left->value - step, pointer);
    left->flags = kAddressHeld;
    return true;
}

// An operand that could not be read gives a result that cannot be either:
// of the operator's type, with nothing computed. False when the type table
// is full.
bool UnreadableResult(char op, char second, ValueRecord* left, const ValueRecord* right)
{
    std::uint32_t type;
    if (IsComparison(op, second) || IsLogical(op, second))
        type = kTypeInt;
    else if ((op == '+' || op == '-') && second == 0 && (left->flags & kAddressHeld))
        type = PointerTypeOf(left->type);
    else if (IsShift(op, second))
        type = RowOf(PromotedType(left)).typeId;
    else
        type = RowOf(CommonType(PromotedType(left), PromotedType(right))).typeId;
    if (type == 0)
        return false;
    MarkUnreadable(left, type);
    return true;
}

}   // namespace

bool HoldsValue(const ValueRecord* v) { return (v->flags & kValueBits) != 0; }

bool IsLvalue(const ValueRecord* v) { return (v->flags & kKindBits) != kValuePlain; }

bool IsAssignable(const ValueRecord* v) { return IsLvalue(v) || (v->flags & kValueInPieces) != 0; }

void SetPlainValue(ValueRecord* v, std::uint32_t value, std::uint32_t type)
{
    v->flags = kValueHeld;
    v->value = value;
    v->type = type;
    v->extra = 0;
    v->high = 0;
}

std::uint32_t ArithmeticTypeOf(std::uint32_t type)
{
    if (type == kUntypedNumber)
        return kUntypedNumber;
    const std::uint32_t t = ResolveTypedef(type);
    if (t == 0)
        return kBasicInt;
    if (t < kFirstDescriptorType)
        return t & kPointerBits ? kBasicUint : t;
    std::uint32_t length;
    const std::uint8_t* d = TypeDescriptorBytes(t, &length);
    if (d == nullptr)
        return kBasicInt;
    if (d[0] == kEnumType)
        return d[1] == kTypeWord ? ArithmeticTypeOf(ReadU32(d + 2)) : kBasicInt;
    if (d[0] == kPointerType || d[0] == kBitFieldType)
        return kBasicUint;
    return t;
}

std::uint32_t ElementSize(std::uint32_t type)
{
    const std::uint32_t t = ResolveTypedef(type);
    std::uint32_t size = 0;
    if (t < kFirstDescriptorType) {
        size = BasicTypeSize(t & 0x9F);
    } else {
        std::uint32_t length, item;
        const std::uint8_t* d = TypeDescriptorBytes(t, &length);
        if (d && d[0] == kArrayType) {
            ReadDescriptorSize(d + 1, &item);
            size = TypeSizeBytes(ReadU32(d + 2 + item));
        } else if (d && d[0] == kPointerType) {
            size = TypeSizeBytes(ReadU32(d + 3));
        }
    }
    return size ? size : 1;
}

std::uint32_t PointerTypeOf(std::uint32_t type)
{
    const std::uint32_t t = ResolveTypedef(type);
    std::uint32_t length, item;
    const std::uint8_t* d = TypeDescriptorBytes(t, &length);
    if (d == nullptr || d[0] != kArrayType)
        return type;
    ReadDescriptorSize(d + 1, &item);
    return FindOrMakePointerType(ReadU32(d + 2 + item), kOrdinaryPointer);
}

bool Arithmetic(char op, char second, ValueRecord* left, const ValueRecord* right)
{
    if (!InCMode())
        return CommandArithmetic(op, second, left, right);
    if (IsUnreadable(left) || IsUnreadable(right))
        return UnreadableResult(op, second, left, right);
    if ((op == '+' || op == '-') && second == 0 && (left->flags & kAddressHeld))
        return PointerArithmetic(op, left, right);
    if (!HoldsValue(left) || !HoldsValue(right))
        return EvalFail();
    if (IsLogical(op, second)) {
        SetTruth(left, Compare(op, second, IntegerValue(left), IntegerValue(right), false));
        return true;
    }
    if (IsShift(op, second)) {
        const IntegerType type = PromotedType(left);
        SetInteger(left, Shift(op, ValueAs(left, type), IntegerValue(right), RowOf(type)), type);
        return true;
    }
    const IntegerType type = CommonType(PromotedType(left), PromotedType(right));
    const std::uint64_t a = ValueAs(left, type), b = ValueAs(right, type);
    const bool isSigned = RowOf(type).isSigned;
    if (IsComparison(op, second)) {
        SetTruth(left, Compare(op, second, a, b, isSigned));
        return true;
    }
    std::uint64_t result;
    if (!Calculate(op, a, b, isSigned, &result))
        return EvalFail();
    SetInteger(left, result, type);
    return true;
}

void ApplyUnaryC(char op, ValueRecord* v)
{
    if (IsUnreadable(v)) {
        MarkUnreadable(v, op == '!' ? kTypeInt : RowOf(PromotedType(v)).typeId);
        return;
    }
    if (op == '!') {
        SetTruth(v, IntegerValue(v) == 0);
        return;
    }
    const IntegerType type = PromotedType(v);
    const std::uint64_t a = ValueAs(v, type);
    SetInteger(v, op == '-' ? 0 - a : op == '~' ? ~a : a, type);
}

void ConvertInteger(ValueRecord* v, std::uint32_t type)
{
    const std::uint32_t t = ArithmeticTypeOf(type);
    const std::uint64_t value = IntegerValue(v);
    std::uint64_t converted = value;
    if (t == kBasicBool)
        converted = value != 0;
    else if (t < kFirstDescriptorType && !(t & kPointerBits) && BasicTypeSize(t) != 0)
        converted = Wrap(value, 8 * BasicTypeSize(t), (t & 0x0F) < 4);
    SetPlainValue(v, static_cast<std::uint32_t>(converted), type);
    v->high = TypeSizeBytes(type) == 8 ? static_cast<std::uint32_t>(converted >> 32) : 0;
}
