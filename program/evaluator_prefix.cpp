// Prefix operators: ! - + ~ * & and '(' (a cast or parentheses), with ++
// and -- as pre-increment and pre-decrement in C.
#include "engine/interpreter.h"
#include "program/evaluator_internal.h"
#include "target/memory_layer.h"

namespace {

// Prefix operators bind tighter than every binary operator except member
// access and indexing, so -1>0 compares the negated value.
constexpr std::uint16_t kPrefixOperandLevel = 120;

bool ParseOperand(ValueRecord* v) { return EvalExpr(v, kPrefixOperandLevel) == 0; }

// ++x or --x: an assignment, refused outside C with assignment.
void ParsePreIncrement(ValueRecord* v, char c)
{
    EvalCursor += 2;
    if (EvaluatorMode != kEvalModeCAssign) {
        RefuseAssignment(false);
        return;
    }
    if (ParseOperand(v))
        ApplyIncrement(v, c == '+' ? 1 : -1, false);
}

// ! - + ~ on a value: C operands must hold a value and follow C's rules;
// command values are 32 bits, ! giving an int.
void ApplyUnary(ValueRecord* v, char c)
{
    if (InCMode()) {
        if (HoldsValue(v) || IsUnreadable(v))
            ApplyUnaryC(c, v);
        else
            EvalFail();
        return;
    }
    switch (c) {
    case '!':
        SetPlainValue(v, v->value == 0 ? 1 : 0, kTypeInt);
        break;
    case '-':
        SetPlainValue(v, 0u - v->value, v->type);
        break;
    case '~':
        SetPlainValue(v, ~v->value, v->type);
        break;
    default:
        SetPlainValue(v, v->value, v->type);
        break;
    }
}

void ApplyIndirection(ValueRecord* v)
{
    if (InCMode()) {
        ApplyDereference(v, 0);
        return;
    }
    SetPlainValue(v, ReadTargetWord(v->value), kUntypedNumber);
}

}   // namespace

bool ParsePrefixOperator(ValueRecord* v)
{
    const char c = *EvalCursor;
    switch (c) {
    case '"':
    case '#':
    case '%':
    case ')':
    case ',':
        EvalFail();
        return true;
    case '+':
    case '-':
        if (EvalCursor[1] == c) {
            ParsePreIncrement(v, c);
            return true;
        }
        break;
    case '&':
        ++EvalCursor;
        // Addresses are taken of lvalues, and command values are none.
        if (!InCMode())
            EvalFail();
        else if (ParseOperand(v))
            ApplyAddressOf(v);
        return true;
    case '(':
        ++EvalCursor;
        if (!ParseCast(v))
            EvalExpr(v, 10);   // the closing ')' ends the contents
        return true;
    case '!':
    case '~':
    case '*':
        break;
    default:
        return false;
    }
    ++EvalCursor;
    if (!ParseOperand(v))
        return true;
    if (c == '*')
        ApplyIndirection(v);
    else
        ApplyUnary(v, c);
    return true;
}
