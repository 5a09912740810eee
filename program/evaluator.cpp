// The evaluator's core loop: a prefix operator or a primary, then binary
// operators while they bind tighter than the level being parsed.
#include "program/evaluator.h"

#include "engine/interpreter.h"
#include "program/evaluator_internal.h"

std::uint16_t EvaluatorMode = kEvalModeCommand;
const char* EvalCursor = nullptr;

namespace {

enum class BinaryOp {
  Mul, Div, Mod, Add, Sub, Shl, Shr, Lt, Le, Gt, Ge, Eq, Ne,
  BitAnd, BitXor, BitOr, LogAnd, LogOr, Comma,
  Assign, Compound, Increment, Member, Index, Conditional,
  CloseParen, CloseBracket,
};

struct BinaryOperatorRow {
  const char* text;
  std::uint16_t precedence;  // applied only above the current level
  BinaryOp op;
};

// Longer operators first, so the first row whose text matches is the one meant.
constexpr BinaryOperatorRow kBinaryOperators[] = {
    {"<<=", 15, BinaryOp::Compound}, {">>=", 15, BinaryOp::Compound},
    {"*=", 15, BinaryOp::Compound},  {"/=", 15, BinaryOp::Compound},
    {"%=", 15, BinaryOp::Compound},  {"+=", 15, BinaryOp::Compound},
    {"-=", 15, BinaryOp::Compound},  {"&=", 15, BinaryOp::Compound},
    {"^=", 15, BinaryOp::Compound},  {"|=", 15, BinaryOp::Compound},
    {"==", 70, BinaryOp::Eq},        {"!=", 70, BinaryOp::Ne},
    {"<=", 80, BinaryOp::Le},        {">=", 80, BinaryOp::Ge},
    {"<<", 90, BinaryOp::Shl},       {">>", 90, BinaryOp::Shr},
    {"&&", 30, BinaryOp::LogAnd},    {"||", 20, BinaryOp::LogOr},
    {"++", 100, BinaryOp::Increment}, {"--", 100, BinaryOp::Increment},
    {"->", 130, BinaryOp::Member},
    {"*", 110, BinaryOp::Mul},       {"/", 110, BinaryOp::Div},
    {"%", 110, BinaryOp::Mod},       {"+", 100, BinaryOp::Add},
    {"-", 100, BinaryOp::Sub},       {"<", 80, BinaryOp::Lt},
    {">", 80, BinaryOp::Gt},         {"&", 60, BinaryOp::BitAnd},
    {"^", 50, BinaryOp::BitXor},     {"|", 40, BinaryOp::BitOr},
    {"=", 15, BinaryOp::Assign},     {",", 12, BinaryOp::Comma},
    {".", 130, BinaryOp::Member},    {"[", 130, BinaryOp::Index},
    {"?", 17, BinaryOp::Conditional},
    {")", 10, BinaryOp::CloseParen}, {"]", 5, BinaryOp::CloseBracket},
};

const BinaryOperatorRow* FindBinaryOperator(const char* text) {
  for (const BinaryOperatorRow& row : kBinaryOperators) {
    unsigned n = 0;
    while (row.text[n] != '\0' && row.text[n] == text[n]) ++n;
    if (row.text[n] == '\0') return &row;
  }
  return nullptr;
}

std::uint32_t Apply(BinaryOp op, std::uint32_t a, std::uint32_t b) {
  switch (op) {
    case BinaryOp::Mul: return a * b;
    case BinaryOp::Div: return b == 0 ? 0 : a / b;   // a zero divisor gives 0
    case BinaryOp::Mod: return b == 0 ? 0 : a % b;
    case BinaryOp::Add: return a + b;
    case BinaryOp::Sub: return a - b;
    case BinaryOp::Shl: return a << (b & 31);
    case BinaryOp::Shr: return a >> (b & 31);
    case BinaryOp::Lt: return a < b;
    case BinaryOp::Le: return a <= b;
    case BinaryOp::Gt: return a > b;
    case BinaryOp::Ge: return a >= b;
    case BinaryOp::Eq: return a == b;
    case BinaryOp::Ne: return a != b;
    case BinaryOp::BitAnd: return a & b;
    case BinaryOp::BitXor: return a ^ b;
    case BinaryOp::BitOr: return a | b;
    case BinaryOp::LogAnd: return (a != 0 && b != 0) ? 1 : 0;
    case BinaryOp::LogOr: return (a != 0 || b != 0) ? 1 : 0;
    default: return b;                                // ',' keeps the right value
  }
}

// One binary operator at the cursor. Returns false when the loop is to end:
// the operator binds less tightly than the level (left unread), a closing
// bracket was consumed, or an error was set.
bool ParseBinary(ValueRecord* v) {
  const BinaryOperatorRow* row = FindBinaryOperator(EvalCursor);
  if (row == nullptr) return EvalFail();
  const std::uint32_t level = v->level;
  if (row->op == BinaryOp::CloseParen || row->op == BinaryOp::CloseBracket) {
    if (level > row->precedence) return false;          // an inner operand ends here
    if (level < row->precedence) return EvalFail();     // nothing open to close
    ++EvalCursor;
    return false;
  }
  if (row->precedence <= level) return false;
  switch (row->op) {
    case BinaryOp::Assign:
      EngineErrorWord = kErrAssignNotAllowed;             // only C with assignment
      return false;
    case BinaryOp::Compound:
    case BinaryOp::Increment:
    case BinaryOp::Member:
    case BinaryOp::Index:
    case BinaryOp::Conditional:
      return EvalFail();                                  // not in the command language
    default:
      break;
  }
  for (const char* t = row->text; *t != '\0'; ++t) ++EvalCursor;
  ValueRecord right{};
  if (EvalExpr(&right, row->precedence) != 0) return false;
  v->value = Apply(row->op, v->value, right.value);
  v->flags = kValueHeld;
  v->extra = 0;
  return true;
}

}  // namespace

bool EvalFail() {
  if (EngineErrorWord == 0) EngineErrorWord = 1;
  return false;
}

void SkipEvalBlanks() {
  while (*EvalCursor == ' ' || *EvalCursor == '\t') ++EvalCursor;
}

std::uint16_t EvalExpr(ValueRecord* v, std::uint16_t level) {
  if (EngineErrorWord != 0) return EngineErrorWord;
  const std::uint32_t oldLevel = v->level;
  v->level = level;
  SkipEvalBlanks();
  if (!ParsePrefixOperator(v)) ParsePrimary(v);
  for (;;) {
    SkipEvalBlanks();
    if (EngineErrorWord == kErrFunctionName && *EvalCursor == '(') EngineErrorWord = 0;
    if (EngineErrorWord != 0) break;
    if (*EvalCursor == '\0') {
      if (level != 0 && level <= 10) EvalFail();   // an unclosed '(' or '['
      break;
    }
    if (!ParseBinary(v)) break;
  }
  v->level = oldLevel;
  return EngineErrorWord;
}

std::uint32_t EvalCommandExpression(const char** text) {
  EvaluatorMode = kEvalModeCommand;
  EvalCursor = *text;
  ValueRecord v{};
  const std::uint16_t error = EvalExpr(&v, 0);
  *text = EvalCursor;
  return error == 0 ? v.value : 0;
}

// The command language evaluates numbers only: no variable has a location.
void FormatVarLocation(char* buffer) {
  buffer[0] = '\0';
}
