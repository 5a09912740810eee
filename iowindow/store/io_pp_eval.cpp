// The preprocessor's expressions: precedence climbing over unsigned 32-bit
// values, with C's operators, character constants and numbers; a name
// that is not defined is 0.
#include <cstring>
#include <string>

#include "engine/strfuncs.h"
#include "iowindow/store/io_pp_internal.h"
#include "iowindow/store/io_preprocessor.h"

// The evaluator sets this flag but never clears it. Callers must zero it before each evaluation
// and read it afterwards, as EvaluateOperand does.
uint16_t PpErrorFlag;

namespace {

// PpEvalText sets this cursor, and each function below advances it past whatever it consumed.
const char* Cursor;   // the evaluator's position in the text

// A higher level binds tighter. Unary operands are parsed at 120, above every binary level, so
// "-a*b" negates only a. A parenthesis parses at 10, below every binary level, so it takes all
// operators up to its ")".
constexpr int kUnaryLevel = 120, kParenLevel = 10;

enum class Op { Mul, Div, Rem, Add, Sub, Shl, Shr, Lt, Le, Gt, Ge, Eq, Ne, BitAnd, BitXor, BitOr, And, Or };

struct OperatorRow {
    const char* text;
    Op op;
    int level;
};

// Two-byte operators first, so that each is taken whole.
const OperatorRow kOperators[] = {
    {"<<", Op::Shl, 90},   {">>", Op::Shr, 90},   {"<=", Op::Le, 80},   {">=", Op::Ge, 80},  {"==", Op::Eq, 70},
    {"!=", Op::Ne, 70},    {"&&", Op::And, 30},   {"||", Op::Or, 20},   {"*", Op::Mul, 110}, {"/", Op::Div, 110},
    {"%", Op::Rem, 110},   {"+", Op::Add, 100},   {"-", Op::Sub, 100},  {"<", Op::Lt, 80},   {">", Op::Gt, 80},
    {"&", Op::BitAnd, 60}, {"^", Op::BitXor, 50}, {"|", Op::BitOr, 40},
};

// Returns 0 so that a failing step can still be used as a value. Once the flag is set, every later
// PpEvalExpression call returns 0 at once.
uint32_t Fail()
{
    PpErrorFlag = 1;
    return 0;
}

// Returns the first row whose text is a prefix of p. Because "<<" comes before "<", the text
// "a<<2" is read as a shift.
const OperatorRow* OperatorAt(const char* p)
{
    for (const OperatorRow& row : kOperators)
        if (std::strncmp(p, row.text, std::strlen(row.text)) == 0)
            return &row;
    return nullptr;
}

// All arithmetic wraps modulo 2^32. Division or remainder by zero fails and yields 0.
uint32_t Combine(Op op, uint32_t a, uint32_t b)
{
    switch (op) {
    case Op::Mul:
        return a * b;
    case Op::Div:
        return b ? a / b : Fail();
    case Op::Rem:
        return b ? a % b : Fail();
    case Op::Add:
        return a + b;
    case Op::Sub:
        return a - b;
    case Op::Shl:
        // Shift counts are masked to 0-31, so "1 << 33" gives 2.
        return a << (b & 31);
    case Op::Shr:
        return a >> (b & 31);
    case Op::Lt:
        return a < b;
    case Op::Le:
        return a <= b;
    case Op::Gt:
        return a > b;
    case Op::Ge:
        return a >= b;
    case Op::Eq:
        return a == b;
    case Op::Ne:
        return a != b;
    case Op::BitAnd:
        return a & b;
    case Op::BitXor:
        return a ^ b;
    case Op::BitOr:
        return a | b;
    case Op::And:
        // Both sides have already been evaluated when this runs, so "0 && 1/0" still fails on the
        // division.
        return a != 0 && b != 0;
    case Op::Or:
        return a != 0 || b != 0;
    }
    return 0;
}

// Digits of the radix at the cursor; false when there is not one.
bool TakeDigits(int radix, uint32_t* value)
{
    bool any = false;
    // The loop stops at the first byte whose digit value is not below the radix. Overflow wraps
    // without any error.
    for (int d; (d = DigitValue(*Cursor)) < radix; ++Cursor) {
        *value = *value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(d);
        any = true;
    }
    return any;
}

uint32_t PpParseNumber()
{
    uint32_t value = 0;
    // "0x1F" gives 31, and "0x" with no hex digit after it fails. A leading 0 selects octal, so
    // "017" gives 15. In "08" the "8" is left unread, and the operator loop then fails on it.
    if (Cursor[0] == '0' && (Cursor[1] == 'x' || Cursor[1] == 'X')) {
        Cursor += 2;
        return TakeDigits(16, &value) ? value : Fail();
    }
    TakeDigits(Cursor[0] == '0' ? 8 : 10, &value);
    return value;
}

uint32_t EscapedByte()
{
    // The letters map to 7 through 13 by their position in kLetters, for example 'n' gives 10.
    static const char kLetters[] = "abtnvfr";
    char c = *Cursor;
    if (const char* at = c ? std::strchr(kLetters, c) : nullptr) {
        ++Cursor;
        return static_cast<uint32_t>(7 + (at - kLetters));
    }
    uint32_t value = 0;
    if (c >= '0' && c <= '7') {
        // An octal escape takes every octal digit that follows, and its value may exceed one byte.
        // A "\x" with no hex digits gives 0.
        TakeDigits(8, &value);
        return value;
    }
    if (c == 'x' || c == 'X') {
        ++Cursor;
        TakeDigits(16, &value);
        return value;
    }
    // Any other byte stands for itself. At the end of the text the value is 0 and the cursor does
    // not move.
    if (c)
        ++Cursor;
    return static_cast<uint8_t>(c);
}

// Each byte shifts the value left by 8, so 'AB' gives 0x4142 and only the last four bytes survive.
// Scanning stops at a quote or at any byte below 0x20, including the end of the text. An empty ''
// fails.
uint32_t PpCharConstant()
{
    ++Cursor;   // the opening quote
    uint32_t value = 0;
    bool any = false;
    while (static_cast<uint8_t>(*Cursor) >= 0x20 && *Cursor != '\'') {
        uint32_t byte = *Cursor == '\\' ? (++Cursor, EscapedByte()) : static_cast<uint8_t>(*Cursor++);
        value = value * 256 + byte;
        any = true;
    }
    if (*Cursor == '\'')
        ++Cursor;
    return any ? value : Fail();
}

uint32_t PpEvalOperand()
{
    if (*Cursor == '\'')
        return PpCharConstant();
    if (*Cursor >= '0' && *Cursor <= '9')
        return PpParseNumber();
    // A byte that ends a name immediately, such as ':', gives an empty name and leaves the cursor
    // on that byte. The operator loop then fails on it.
    const char* start = Cursor;
    while (*Cursor && !PpEndsName(*Cursor))
        ++Cursor;
    std::string name(start, Cursor);
    int32_t value = 0;
    PpLookupSymbol(name.c_str(), &value);
    return static_cast<uint32_t>(value);
}

uint32_t PpEvalExpression(int level);

// Blanks are skipped first. The bytes listed below cannot start an operand, so they fail without
// moving the cursor.
uint32_t EvalPrefix()
{
    Cursor = PpSkipBlanks(Cursor);
    switch (*Cursor) {
    case '!':
        ++Cursor;
        return PpEvalExpression(kUnaryLevel) == 0;
    case '-':
        ++Cursor;
        return 0u - PpEvalExpression(kUnaryLevel);
    case '+':
        ++Cursor;
        return PpEvalExpression(kUnaryLevel);
    case '~':
        ++Cursor;
        return ~PpEvalExpression(kUnaryLevel);
    case '(':
        ++Cursor;
        return PpEvalExpression(kParenLevel);
    case '"':
    case '#':
    case '%':
    case '&':
    case ')':
    case '*':
    case ',':
        return Fail();
    default:
        return PpEvalOperand();
    }
}

// Each operator whose level is above `level` is taken, and its right side is parsed at that
// operator's level, so equal levels associate to the left. Example: "1-2-3" gives 1-2 =
// 0xFFFFFFFF, then minus 3 gives 0xFFFFFFFC.
uint32_t PpEvalExpression(int level)
{
    if (PpErrorFlag)
        return 0;
    uint32_t value = EvalPrefix();
    for (;;) {
        Cursor = PpSkipBlanks(Cursor);
        if (PpErrorFlag)
            return 0;
        if (*Cursor == '\0')
            return level >= 1 && level <= kParenLevel ? Fail() : value;
        if (*Cursor == ')') {
            // Only the level that opened the parenthesis consumes the ")". Deeper levels return
            // and leave it for that level.
            if (level == kParenLevel)
                ++Cursor;
            return value;
        }
        const OperatorRow* row = OperatorAt(Cursor);
        if (!row)
            return Fail();
        // An operator at or below the current level belongs to the caller, so the value is handed
        // back unchanged.
        if (level >= row->level)
            return value;
        Cursor += std::strlen(row->text);
        uint32_t right = PpEvalExpression(row->level);
        value = Combine(row->op, value, right);
    }
}

}   // namespace

// Space and tab end a name. A '\0' returns false, so callers must test for the end of the text
// themselves.
bool PpEndsName(char c) { return c != '\0' && std::strchr("+-*/&|!^<>=:().[],% \t", c) != nullptr; }

int32_t PpEvalText(const char* text)
{
    // The cursor is reset for every call. The unsigned result is returned with its bits
    // reinterpreted as signed.
    Cursor = text;
    return static_cast<int32_t>(PpEvalExpression(0));
}
