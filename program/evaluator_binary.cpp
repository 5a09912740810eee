// Binary and postfix operators: the table of operators and their
// precedence, and the dispatch of each to its handler. An operator is
// applied only when its precedence is greater than the level being parsed;
// its right operand is parsed at its precedence, so equal levels associate
// to the left.
#include <cstring>

#include "engine/interpreter.h"
#include "program/evaluator_internal.h"
#include "program/value_format.h"

namespace {

enum class BinaryOp {
    Arithmetic,
    Comma,
    Assign,
    Compound,
    Increment,
    Member,
    Index,
    Conditional,
    CloseParen,
    CloseBracket,
};

struct BinaryOperatorRow {
    const char* text;
    std::uint16_t precedence;
    BinaryOp op;
};

constexpr std::uint16_t kConditionalLevel = 17;
constexpr std::uint16_t kIndexLevel = 5;

// Longer operators first, so the first row whose text matches is the one
// meant. An arithmetic row's text is its operator for Arithmetic().
constexpr BinaryOperatorRow kBinaryOperators[] = {
    {"<<=", 15, BinaryOp::Compound},  {">>=", 15, BinaryOp::Compound},
    {"*=", 15, BinaryOp::Compound},   {"/=", 15, BinaryOp::Compound},
    {"%=", 15, BinaryOp::Compound},   {"+=", 15, BinaryOp::Compound},
    {"-=", 15, BinaryOp::Compound},   {"&=", 15, BinaryOp::Compound},
    {"^=", 15, BinaryOp::Compound},   {"|=", 15, BinaryOp::Compound},
    {"==", 70, BinaryOp::Arithmetic}, {"!=", 70, BinaryOp::Arithmetic},
    {"<=", 80, BinaryOp::Arithmetic}, {">=", 80, BinaryOp::Arithmetic},
    {"<<", 90, BinaryOp::Arithmetic}, {">>", 90, BinaryOp::Arithmetic},
    {"&&", 30, BinaryOp::Arithmetic}, {"||", 20, BinaryOp::Arithmetic},
    {"++", 100, BinaryOp::Increment}, {"--", 100, BinaryOp::Increment},
    {"->", 130, BinaryOp::Member},    {"*", 110, BinaryOp::Arithmetic},
    {"/", 110, BinaryOp::Arithmetic}, {"%", 110, BinaryOp::Arithmetic},
    {"+", 100, BinaryOp::Arithmetic}, {"-", 100, BinaryOp::Arithmetic},
    {"<", 80, BinaryOp::Arithmetic},  {">", 80, BinaryOp::Arithmetic},
    {"&", 60, BinaryOp::Arithmetic},  {"^", 50, BinaryOp::Arithmetic},
    {"|", 40, BinaryOp::Arithmetic},  {"=", 15, BinaryOp::Assign},
    {",", 12, BinaryOp::Comma},       {".", 130, BinaryOp::Member},
    {"[", 130, BinaryOp::Index},      {"?", 17, BinaryOp::Conditional},
    {")", 10, BinaryOp::CloseParen},  {"]", kIndexLevel, BinaryOp::CloseBracket},
};

const BinaryOperatorRow* FindBinaryOperator(const char* text)
{
    for (const BinaryOperatorRow& row : kBinaryOperators) {
        unsigned n = 0;
        while (row.text[n] != '\0' && row.text[n] == text[n])
            ++n;
        if (row.text[n] == '\0')
            return &row;
    }
    return nullptr;
}

// The first ':' after the cursor that is not part of "::".
const char* FindBranchColon(const char* p)
{
    for (; *p != '\0'; ++p) {
        if (*p != ':')
            continue;
        if (p[1] == ':') {
            ++p;
            continue;
        }
        return p;
    }
    return nullptr;
}

// The branch [begin, colon) evaluated on its own into v.
bool EvaluateBranch(ValueRecord* v, const char* begin, const char* colon)
{
    char text[kLineBufferSize];
    const std::size_t length = static_cast<std::size_t>(colon - begin);
    if (length >= sizeof text)
        return EvalFail();
    std::memcpy(text, begin, length);
    text[length] = '\0';
    const char* after = EvalCursor;
    EvalCursor = text;
    ValueRecord branch{};
    const bool ok = EvalExpr(&branch, 0) == 0;
    EvalCursor = after;
    if (ok)
        *v = branch;
    return ok;
}

// The end of a second branch that is not evaluated: where parsing it at
// the conditional's level would stop, found from the text alone so that no
// name in it is looked up. Everything inside parentheses, brackets and
// quotes belongs to it; outside them the branch ends at the end of the
// text, at a closing ')' or ']', and at an operator that binds no tighter
// than ?: (a further '?', an assignment, ',').
const char* SkipBranchText(const char* p)
{
    unsigned depth = 0;
    while (*p != '\0') {
        const char c = *p;
        if (c == '\'' || c == '"') {
            for (++p; *p != '\0' && *p != c; ++p)
                if (*p == '\\' && p[1] != '\0')
                    ++p;
            if (*p != '\0')
                ++p;
            continue;
        }
        if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            if (depth == 0)
                return p;
            --depth;
        } else if (depth == 0) {
            const BinaryOperatorRow* row = FindBinaryOperator(p);
            if (row != nullptr && row->precedence <= kConditionalLevel)
                return p;
            if (row != nullptr) {
                p += std::strlen(row->text);
                continue;
            }
        }
        ++p;
    }
    return p;
}

// cond ? a : b, the cursor after '?': the first ':' separates the branches
// and only the branch chosen is evaluated; the other is stepped over, so
// that the cursor ends after the whole operator.
// A condition that could not be read chooses neither branch: the result,
// of the second branch's type, cannot be read either.
bool ParseConditional(ValueRecord* v)
{
    const bool unreadable = IsUnreadable(v);
    if (!HoldsValue(v) && !unreadable)
        return EvalFail();
    const char* colon = FindBranchColon(EvalCursor);
    if (colon == nullptr)
        return EvalFail();
    const std::uint32_t level = v->level;
    const bool chosen = !unreadable && IntegerValue(v) != 0;
    if (chosen && EvalSkipDepth == 0 && !EvaluateBranch(v, EvalCursor, colon))
        return false;
    EvalCursor = colon + 1;
    if (chosen) {
        while (*EvalCursor == ' ' || *EvalCursor == '\t')
            ++EvalCursor;
        const char* end = SkipBranchText(EvalCursor);
        if (end == EvalCursor)
            return EvalFail();
        EvalCursor = end;
        v->level = level;
        return true;
    }
    ValueRecord other{};
    if (unreadable)
        ++EvalSkipDepth;
    EvalExpr(&other, kConditionalLevel);
    if (unreadable)
        --EvalSkipDepth;
    *v = other;
    if (unreadable)
        MarkUnreadable(v, other.type);
    v->level = level;
    return EngineErrorWord == 0;
}

bool ParseArithmetic(ValueRecord* v, const BinaryOperatorRow& row)
{
    ValueRecord right{};
    if (EvalExpr(&right, row.precedence) == kErrFunctionName) {
        EngineErrorWord = 0;   // a function's name as an operand is its address
        ApplyAddressOf(&right);
    }
    if (EngineErrorWord != 0)
        return false;
    const std::uint32_t level = v->level;
    const bool ok = Arithmetic(row.text[0], row.text[1], v, &right);
    v->level = level;
    return ok;
}

bool ParseComma(ValueRecord* v, const BinaryOperatorRow& row)
{
    ValueRecord right{};
    if (EvalExpr(&right, row.precedence) != 0)
        return false;
    const std::uint32_t level = v->level;
    *v = right;
    v->level = level;
    return true;
}

// The C-only operators: member access, indexing, ?:, ++/-- and the
// assignments. The command language has none of them except '=', which is
// refused as an assignment.
bool ParseCOperator(ValueRecord* v, const BinaryOperatorRow& row)
{
    const bool assign = row.op == BinaryOp::Assign;
    if (!InCMode())
        return assign ? EvalFailWith(kErrAssignNotAllowed) : EvalFail();
    switch (row.op) {
    case BinaryOp::Member:
        EvalCursor += std::strlen(row.text);
        return ApplyMember(v, row.text[0] == '-');
    case BinaryOp::Index:
        ++EvalCursor;
        return ApplyIndex(v);
    case BinaryOp::Conditional:
        ++EvalCursor;
        return ParseConditional(v);
    case BinaryOp::Increment:
        if (EvaluatorMode != kEvalModeCAssign)
            return RefuseAssignment(false);
        EvalCursor += 2;
        return ApplyIncrement(v, row.text[0] == '+' ? 1 : -1, true);
    default:
        if (EvaluatorMode != kEvalModeCAssign)
            return RefuseAssignment(assign);
        EvalCursor += std::strlen(row.text);
        return ApplyAssignment(v, row.text, kAssignLevel);
    }
}

}   // namespace

bool ArithmeticOperatorAt(const char* text)
{
    const BinaryOperatorRow* row = FindBinaryOperator(text);
    return row != nullptr && row->op == BinaryOp::Arithmetic;
}

bool ParseBinary(ValueRecord* v)
{
    const BinaryOperatorRow* row = FindBinaryOperator(EvalCursor);
    if (row == nullptr)
        return EvalFail();
    const std::uint32_t level = v->level;
    if (row->op == BinaryOp::CloseParen || row->op == BinaryOp::CloseBracket) {
        if (level > row->precedence)
            return false;   // an inner operand ends here
        if (level < row->precedence)
            return EvalFail();   // nothing open to close
        ++EvalCursor;
        return false;
    }
    if (row->precedence <= level)
        return false;
    if (row->op == BinaryOp::Arithmetic) {
        EvalCursor += std::strlen(row->text);
        return ParseArithmetic(v, *row);
    }
    if (row->op == BinaryOp::Comma) {
        ++EvalCursor;
        return ParseComma(v, *row);
    }
    return ParseCOperator(v, *row);
}
