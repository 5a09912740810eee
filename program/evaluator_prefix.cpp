// Prefix operators of the command language.
#include "engine/interpreter.h"
#include "program/evaluator_internal.h"
#include "target/memory_layer.h"

namespace {

// Prefix operators bind tighter than every binary operator except member
// access, so -1>0 compares the negated value.
constexpr std::uint16_t kPrefixOperandLevel = 120;
// '+' and '~' start an operand only where an expression may begin: at the
// start, after '(', '[', ',' or '='.
constexpr std::uint32_t kOperandStartLevel = 15;

bool ParseOperand(ValueRecord* v) {
  return EvalExpr(v, kPrefixOperandLevel) == 0;
}

void SetPlainValue(ValueRecord* v, std::uint32_t value, std::uint32_t type) {
  v->flags = kValueHeld;
  v->value = value;
  v->type = type;
  v->extra = 0;
}

}  // namespace

bool ParsePrefixOperator(ValueRecord* v) {
  const char c = *EvalCursor;
  switch (c) {
    case '"': case '#': case '%': case ')': case ',':
      EvalFail();
      return true;
    case '+': case '-':
      // ++ and -- assign; the command language has no assignment.
      if (EvalCursor[1] == c || (c == '+' && v->level > kOperandStartLevel)) {
        EvalFail();
        return true;
      }
      break;
    case '~':
      if (v->level > kOperandStartLevel) {
        EvalFail();
        return true;
      }
      break;
    case '&':
      // Addresses are taken of lvalues, and command values are none.
      EvalFail();
      return true;
    case '!': case '*': case '(':
      break;
    default:
      return false;
  }
  ++EvalCursor;
  if (c == '(') {
    EvalExpr(v, 10);   // the closing ')' ends the contents
    return true;
  }
  if (!ParseOperand(v)) return true;
  switch (c) {
    case '!': SetPlainValue(v, v->value == 0 ? 1 : 0, kTypeInt); break;
    case '-': SetPlainValue(v, 0u - v->value, v->type); break;
    case '~': SetPlainValue(v, ~v->value, v->type); break;
    case '*': SetPlainValue(v, ReadTargetWord(v->value), kUntypedNumber); break;
    default: break;   // unary plus
  }
  return true;
}
