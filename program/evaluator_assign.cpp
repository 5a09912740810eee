// Assignment in C with assignment allowed: '=' and the compound forms, ++
// and --, and floating-point variables, which take a literal or a
// floating-point value.
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "program/evaluator_internal.h"
#include "program/types.h"
#include "program/value_format.h"

namespace {

// Characters of a floating-point literal.
bool IsRealChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; }

// A literal at the cursor that runs to the end, ')' or ',': true with its
// value; false (cursor unchanged) when the text is no such literal.
bool ReadRealLiteral(double* value)
{
    const char c = *EvalCursor;
    if (!(c == '+' || c == '-' || (c >= '0' && c <= '9')))
        return false;
    const char* end = EvalCursor;
    while (IsRealChar(*end))
        ++end;
    if (*end != '\0' && *end != ')' && *end != ',')
        return false;
    char text[kLineBufferSize];
    const std::size_t length = static_cast<std::size_t>(end - EvalCursor);
    if (length >= sizeof text)
        return false;
    std::memcpy(text, EvalCursor, length);
    text[length] = '\0';
    char* savedCursor = ParseCursor;
    const std::uint16_t savedError = EngineErrorWord;
    ParseCursor = text;
    ParseFloatArg(value);
    const bool ok = EngineErrorWord == 0 && *ParseCursor == '\0';
    ParseCursor = savedCursor;
    EngineErrorWord = savedError;
    if (ok)
        EvalCursor = end;
    return ok;
}

// x = literal or x = value for a float or double variable x.
bool AssignReal(ValueRecord* v, std::uint16_t level)
{
    SkipEvalBlanks();
    double value;
    if (!ReadRealLiteral(&value)) {
        ValueRecord right{};
        if (EvalExpr(&right, level) != 0)
            return false;
        if (!ReadRealValue(&right, &value))
            return EvalFail();
    }
    if (EvalSkipDepth == 0 && AssignRealValue(v, value) != 0)
        return EvalFail();
    return true;
}

// The arithmetic operator of a compound assignment ("+=" gives '+', 0;
// "<<=" gives '<', '<').
void CompoundOperator(const char* op, char* first, char* second)
{
    *first = op[0];
    *second = op[1] == '=' ? '\0' : op[1];
}

bool Store(ValueRecord* v, const ValueRecord* value)
{
    if (EvalSkipDepth == 0 && AssignValue(v, value) != 0)
        return EvalFail();
    return true;
}

// The result of an assignment: a plain value of the left side's type,
// with the value (both words of an 8-byte one) that `shown` holds.
void MakeResult(ValueRecord* v, const ValueRecord& shown)
{
    const std::uint16_t bits = v->flags & kValueBits;
    v->flags = bits ? bits : kValueHeld;
    v->value = shown.value;
    v->high = shown.high;
    v->extra = 0;
}

}   // namespace

bool RefuseAssignment(bool plainAssign)
{
    if (EvaluatorMode == kEvalModeC || plainAssign)
        return EvalFailWith(kErrAssignNotAllowed);
    return EvalFail();
}

bool ApplyAssignment(ValueRecord* v, const char* op, std::uint16_t level)
{
    if (!IsAssignable(v))
        return EvalFail();
    const bool plain = op[0] == '=';
    if (plain && IsRealType(v->type))
        return AssignReal(v, level);
    if (!HoldsValue(v))
        return EvalFail();
    ValueRecord right{};
    if (EvalExpr(&right, level) != 0)
        return false;
    if (!HoldsValue(&right))
        return EvalFail();
    if (!plain) {
        ValueRecord result = *v;
        char first, second;
        CompoundOperator(op, &first, &second);
        if (!Arithmetic(first, second, &result, &right))
            return false;
        right = result;
    }
    if (!Store(v, &right))
        return false;
    MakeResult(v, *v);
    return true;
}

bool ApplyIncrement(ValueRecord* v, int delta, bool postfix)
{
    if (!IsAssignable(v) || !HoldsValue(v))
        return EvalFail();
    const ValueRecord old = *v;
    ValueRecord next = *v, one{};
    SetPlainValue(&one, 1, kUntypedNumber);   // a pointer steps by its element
    if (!Arithmetic(delta > 0 ? '+' : '-', 0, &next, &one) || !Store(v, &next))
        return false;
    MakeResult(v, postfix ? old : *v);
    return true;
}
