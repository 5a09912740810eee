// Arithmetic, bit, shift, comparison and logical operators. The command
// language works on unsigned 32-bit integers; the C language gives each
// result a type from its operands, compares and divides signed or unsigned
// by those types, and scales pointer arithmetic by the element size.
#include <climits>

#include "program/evaluator_internal.h"
#include "program/types.h"

namespace {

constexpr std::uint32_t kBasicInt = 0x82;
constexpr std::uint32_t kBasicUint = 0x86;

bool Is(char op, char second, const char* text) { return op == text[0] && second == text[1]; }

bool IsComparisonOrLogical(char op, char second) {
  return Is(op, second, "==") || Is(op, second, "!=") || Is(op, second, "<=") ||
         Is(op, second, ">=") || Is(op, second, "&&") || Is(op, second, "||") ||
         Is(op, second, "<") || Is(op, second, ">");
}

// The result type of two operands' arithmetic types: the untyped one gives
// way; otherwise the higher type, unless the lower is close below it.
std::uint32_t CombineTypes(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t lo = a < b ? a : b;
  const std::uint32_t hi = a < b ? b : a;
  if (hi == kUntypedNumber) return lo;
  if (hi <= 2 || lo >= 3) return hi;
  if (lo > hi - 2) return lo;
  return hi;
}

std::uint32_t Compare(char op, char second, std::uint32_t a, std::uint32_t b, bool isUnsigned) {
  const auto sa = static_cast<std::int32_t>(a), sb = static_cast<std::int32_t>(b);
  if (Is(op, second, "==")) return a == b;
  if (Is(op, second, "!=")) return a != b;
  if (Is(op, second, "&&")) return a != 0 && b != 0;
  if (Is(op, second, "||")) return a != 0 || b != 0;
  if (Is(op, second, "<=")) return isUnsigned ? a <= b : sa <= sb;
  if (Is(op, second, ">=")) return isUnsigned ? a >= b : sa >= sb;
  if (op == '<') return isUnsigned ? a < b : sa < sb;
  return isUnsigned ? a > b : sa > sb;
}

// a / b or a % b; false for a zero divisor.
bool Divide(char op, std::uint32_t a, std::uint32_t b, bool isSigned, std::uint32_t* result) {
  if (b == 0) {
    *result = 0;
    return EvalSkipDepth > 0;
  }
  const auto sa = static_cast<std::int32_t>(a), sb = static_cast<std::int32_t>(b);
  if (!isSigned)
    *result = op == '/' ? a / b : a % b;
  else if (sa == INT_MIN && sb == -1)
    *result = op == '/' ? a : 0;   // the one quotient that does not fit wraps
  else
    *result = static_cast<std::uint32_t>(op == '/' ? sa / sb : sa % sb);
  return true;
}

bool Calculate(char op, char second, std::uint32_t a, std::uint32_t b, bool isSigned,
               std::uint32_t* result) {
  switch (op) {
    case '*': *result = a * b; return true;
    case '/': case '%': return Divide(op, a, b, isSigned, result);
    case '+': *result = a + b; return true;
    case '-': *result = a - b; return true;
    case '<': *result = a << (b & 31); return true;   // "<<" (a single '<' compares)
    case '>': *result = a >> (b & 31); return true;   // ">>": a logical shift
    case '&': *result = a & b; return true;
    case '^': *result = a ^ b; return true;
    default: *result = a | b; return true;
  }
}

// left + right or left - right where left holds an address.
bool PointerArithmetic(char op, ValueRecord* left, const ValueRecord* right) {
  const std::uint32_t size = ElementSize(left->type);
  if (op == '-' && (right->flags & kAddressHeld)) {
    const auto difference = static_cast<std::int32_t>(left->value - right->value);
    SetPlainValue(left, static_cast<std::uint32_t>(difference / static_cast<std::int32_t>(size)),
                  kTypeInt);
    return true;
  }
  if (!HoldsValue(right)) return EvalFail();
  const std::uint32_t pointer = PointerTypeOf(left->type);
  if (pointer == 0) return false;   // the type table is full
  const std::uint32_t step = right->value * size;
  SetPlainValue(left, op == '+' ? left->value + step : left->value - step, pointer);
  left->flags = kAddressHeld;
  return true;
}

}  // namespace

bool HoldsValue(const ValueRecord* v) { return (v->flags & kValueBits) != 0; }

bool IsLvalue(const ValueRecord* v) { return (v->flags & kKindBits) != kValuePlain; }

void SetPlainValue(ValueRecord* v, std::uint32_t value, std::uint32_t type) {
  v->flags = kValueHeld;
  v->value = value;
  v->type = type;
  v->extra = 0;
}

// The arithmetic type of a TypeId (see ArithmeticType).
std::uint32_t ArithmeticTypeOf(std::uint32_t type) {
  if (type == kUntypedNumber) return kUntypedNumber;
  const std::uint32_t t = ResolveTypedef(type);
  if (t == 0) return kBasicInt;
  if (t < kFirstDescriptorType) return t & kPointerBits ? kBasicUint : t;
  std::uint32_t length;
  const std::uint8_t* d = TypeDescriptorBytes(t, &length);
  if (d == nullptr) return kBasicInt;
  if (d[0] == kEnumType) return d[1] == kTypeWord ? ArithmeticTypeOf(ReadU32(d + 2)) : kBasicInt;
  if (d[0] == kPointerType || d[0] == kBitFieldType) return kBasicUint;
  return t;
}

std::uint32_t ArithmeticType(const ValueRecord* v) {
  return v->flags & kAddressHeld ? kBasicUint : ArithmeticTypeOf(v->type);
}

bool IsUnsignedType(std::uint32_t t) {
  if (t == kUntypedNumber || t >= kFirstDescriptorType) return false;
  const std::uint32_t code = t & 0x0F;
  return code >= 4 && code <= 7;
}

std::uint32_t ElementSize(std::uint32_t type) {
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

std::uint32_t PointerTypeOf(std::uint32_t type) {
  const std::uint32_t t = ResolveTypedef(type);
  std::uint32_t length, item;
  const std::uint8_t* d = TypeDescriptorBytes(t, &length);
  if (d == nullptr || d[0] != kArrayType) return type;
  ReadDescriptorSize(d + 1, &item);
  return FindOrMakePointerType(ReadU32(d + 2 + item), kOrdinaryPointer);
}

bool Arithmetic(char op, char second, ValueRecord* left, const ValueRecord* right) {
  if (!InCMode()) {
    std::uint32_t result;
    if (IsComparisonOrLogical(op, second))
      result = Compare(op, second, left->value, right->value, true);
    else if (!Calculate(op, second, left->value, right->value, false, &result))
      return EvalFail();
    left->flags = kValueHeld;
    left->value = result;
    left->extra = 0;
    return true;
  }
  if ((op == '+' || op == '-') && second == 0 && (left->flags & kAddressHeld))
    return PointerArithmetic(op, left, right);
  if (!HoldsValue(left) || !HoldsValue(right)) return EvalFail();
  const std::uint32_t lt = ArithmeticType(left), rt = ArithmeticType(right);
  std::uint32_t result;
  if (IsComparisonOrLogical(op, second)) {
    result = Compare(op, second, left->value, right->value, IsUnsignedType(lt) || IsUnsignedType(rt));
    SetPlainValue(left, result, kTypeInt);
    return true;
  }
  const std::uint32_t type = CombineTypes(lt, rt);
  if (!Calculate(op, second, left->value, right->value, !IsUnsignedType(type), &result))
    return EvalFail();
  SetPlainValue(left, result, type);
  return true;
}
