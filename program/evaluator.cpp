// The evaluator's core loop and its two entries: a prefix operator or a
// primary, then binary operators while they bind tighter than the level
// being parsed.
#include "program/evaluator.h"

#include "engine/interpreter.h"
#include "program/evaluator_internal.h"
#include "target/registers.h"

std::uint16_t EvaluatorMode = kEvalModeCommand;
const char* EvalCursor = nullptr;
std::uint32_t EvalScopePc = 0;
ValidityRangeRecord ValidityRange = {0, 0xFFFFFFFF, 0};
unsigned EvalSkipDepth = 0;

namespace {

// The evaluator's mode, cursor and scope around a nested evaluation.
struct SavedEvaluator {
    std::uint16_t mode = EvaluatorMode;
    const char* cursor = EvalCursor;
    std::uint32_t scope = EvalScopePc;
    unsigned skip = EvalSkipDepth;
    ~SavedEvaluator()
    {
        EvaluatorMode = mode;
        EvalCursor = cursor;
        EvalScopePc = scope;
        EvalSkipDepth = skip;
    }
};

}   // namespace

bool EvalFail() { return EvalFailWith(1); }

bool EvalFailWith(std::uint16_t error)
{
    if (EngineErrorWord == 0)
        EngineErrorWord = error;
    return false;
}

void SkipEvalBlanks()
{
    while (*EvalCursor == ' ' || *EvalCursor == '\t')
        ++EvalCursor;
}

void ResetValidityRange(std::uint32_t start, std::uint32_t length) { ValidityRange = {start, length, 0}; }

std::uint16_t EvalExpr(ValueRecord* v, std::uint16_t level)
{
    if (EngineErrorWord != 0)
        return EngineErrorWord;
    const std::uint32_t oldLevel = v->level;
    v->level = level;
    SkipEvalBlanks();
    if (!ParsePrefixOperator(v))
        ParsePrimary(v);
    for (;;) {
        SkipEvalBlanks();
        if (EngineErrorWord == kErrFunctionName && *EvalCursor == '(') {
            EngineErrorWord = 0;   // the call then fails at the '('
        } else if (EngineErrorWord == kErrFunctionName && ArithmeticOperatorAt(EvalCursor)) {
            EngineErrorWord = 0;   // a function's name as an operand is its address
            ApplyAddressOf(v);
        }
        if (EngineErrorWord != 0)
            break;
        if (*EvalCursor == '\0') {
            if (level != 0 && level <= 10)
                EvalFail();   // an unclosed '(' or '['
            break;
        }
        if (!ParseBinary(v))
            break;
    }
    v->level = oldLevel;
    return EngineErrorWord;
}

namespace {

// Runs the body over the text with its #defines expanded, in the mode and
// scope given, the evaluator's state saved around it.
template <class Body> std::uint16_t OverCText(std::uint32_t scopePc, const char* text, std::uint16_t mode, Body body)
{
    const char* expanded = ExpandDefines(text);
    if (expanded == nullptr) {
        EvalFail();
        return EngineErrorWord;
    }
    SavedEvaluator saved;
    EvaluatorMode = mode;
    EvalScopePc = scopePc;
    EvalSkipDepth = 0;
    EvalCursor = expanded;
    return body();
}

}   // namespace

std::uint16_t AssignCExpression(ValueRecord* target, std::uint32_t scopePc, const char* text)
{
    return OverCText(scopePc, text, kEvalModeCAssign, [target] {
        FetchValue(target);
        if (ApplyAssignment(target, "=", kAssignLevel)) {
            SkipEvalBlanks();
            if (*EvalCursor != '\0')
                EvalFail();
        }
        return EngineErrorWord;
    });
}

std::uint32_t EvalCommandExpression(const char** text)
{
    SavedEvaluator saved;
    EvaluatorMode = kEvalModeCommand;
    EvalScopePc = GetTargetPc();
    EvalSkipDepth = 0;
    EvalCursor = *text;
    ValueRecord v{};
    const std::uint16_t error = EvalExpr(&v, 0);
    *text = EvalCursor;
    return error == 0 ? v.value : 0;
}

std::uint16_t EvalCExpression(ValueRecord* result, std::uint32_t scopePc, const char* text, bool allowAssign)
{
    *result = ValueRecord{};
    return OverCText(scopePc, text, allowAssign ? kEvalModeCAssign : kEvalModeC,
                     [result] { return EvalExpr(result, 0); });
}
