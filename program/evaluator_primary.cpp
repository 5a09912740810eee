// Primaries: numbers with their radix prefixes, character constants,
// register pseudo-variables, the command language's previous error, run
// state, source locations, argument words and VAL(, SIZEOF in C, and names.
#include <cstdint>
#include <cstring>

#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "program/backtrace.h"
#include "program/evaluator_internal.h"
#include "program/modules.h"
#include "program/types.h"
#include "target/registers.h"
#include "target/run_control.h"

namespace {

struct RadixPrefix {
    char prefix;
    unsigned radix;
};

// Radix prefixes of the command language ('_' counts only before a digit).
constexpr RadixPrefix kRadixPrefixes[] = {
    {'@', 2},
    {'\\', 8},
    {'$', 16},
    {'_', 10},
};

constexpr unsigned kEvaluatorRegisterRows = 35;   // R0 to R31, PC, HI, LO
constexpr std::uint32_t kRegisterValueType = 6;
constexpr std::uint16_t kValLevel = 10;

bool IsDigitOf(char c, unsigned radix) { return DigitValue(c) < static_cast<int>(radix); }

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// A number starting with a digit: 0X hexadecimal, then the command
// language's default radix, or C's leading-zero octal and decimal.
void ReadPlainNumber(ValueRecord* v)
{
    if (EvalCursor[0] == '0' && (EvalCursor[1] == 'x' || EvalCursor[1] == 'X')) {
        EvalCursor += 2;
        ReadNumber(v, 16);
    } else if (!InCMode()) {
        ReadNumber(v, DefaultRadix);
    } else {
        ReadNumber(v, EvalCursor[0] == '0' ? 8 : 10);
    }
}

std::uint32_t OctalEscape()
{
    std::uint32_t value = 0;
    while (*EvalCursor >= '0' && *EvalCursor <= '7') {
        value = value * 8 + static_cast<std::uint32_t>(*EvalCursor++ - '0');
    }
    return value;
}

std::uint32_t HexEscape()
{
    std::uint32_t value = 0;
    while (IsDigitOf(*EvalCursor, 16))
        value = value * 16 + DigitValue(*EvalCursor++);
    return value;
}

// One character of a constant, after its backslash when it is an escape.
char ConstantChar()
{
    const char c = *EvalCursor++;
    if (c != '\\')
        return c;
    const char e = *EvalCursor;
    if (const char* p = std::strchr("abtnvfr", e); p != nullptr && e != '\0') {
        ++EvalCursor;
        return static_cast<char>(7 + (p - "abtnvfr"));
    }
    if (e >= '0' && e <= '7')
        return static_cast<char>(OctalEscape() & 0xFF);
    if (e == 'x' || e == 'X') {
        ++EvalCursor;
        return static_cast<char>(HexEscape() & 0xFF);
    }
    if (e != '\0')
        ++EvalCursor;
    return e;
}

bool EndsConstant(unsigned char c) { return c < 0x20 || c >= 0x80; }

void ParseCharConstant(ValueRecord* v)
{
    ++EvalCursor;   // the opening quote
    if (*EvalCursor != '\'' && EndsConstant(static_cast<unsigned char>(*EvalCursor))) {
        EvalFail();
        return;
    }
    std::uint32_t value = 0;
    while (*EvalCursor != '\'' && !EndsConstant(static_cast<unsigned char>(*EvalCursor))) {
        const auto c = static_cast<signed char>(ConstantChar());
        value = (value << 8) + static_cast<std::uint32_t>(static_cast<std::int32_t>(c));
    }
    if (*EvalCursor == '\'')
        ++EvalCursor;
    SetPlainValue(v, value, kUntypedNumber);
}

// The register row named by the identifier [name, end): a row name of the
// first 35 rows, or a two-character ABI name of a general register.
int RegisterRow(const char* name, std::size_t length)
{
    for (unsigned row = 0; row < kEvaluatorRegisterRows; ++row) {
        const char* n = RegisterTable[row].name;
        if (std::strlen(n) == length && strncasecmp(n, name, length) == 0)
            return static_cast<int>(row);
    }
    if (length != 2)
        return -1;
    for (unsigned row = 0; row < 32; ++row) {
        const char* alias = RegisterTable[row].alias;
        if (alias[0] != '\0' && strncasecmp(alias, name, 2) == 0)
            return static_cast<int>(row);
    }
    return -1;
}

// '_' and a register name: that register's current value.
bool ParseRegister(ValueRecord* v)
{
    const char* name = EvalCursor + 1;
    const char* end = name;
    while (IsCIdentChar(static_cast<unsigned char>(*end)))
        ++end;
    const int row = RegisterRow(name, static_cast<std::size_t>(end - name));
    if (row < 0)
        return false;
    SetPlainValue(v, RegisterCache.low[row], kRegisterValueType);
    EvalCursor = end;
    return true;
}

// '.' and a source location: the address of that line.
void ParseLineAddress(ValueRecord* v)
{
    ++EvalCursor;
    std::uint32_t line = 0;
    std::uint32_t address = 0;
    if (ParseSourceLocation(&EvalCursor, &line) != 0) {
        EvalFail();
        return;
    }
    const std::int32_t found = FindLineBreakAddress(LocationBuffer, line, &address);
    if (found <= 0 || found == kNoLineEntries) {
        EvalFail();
        return;
    }
    SetPlainValue(v, address, kUntypedNumber);
}

// '?' and a digit d: argument word d of the current function.
void ParseArgumentWord(ValueRecord* v)
{
    const char d = EvalCursor[1];
    if (!IsDecimalDigit(d)) {
        EvalFail();
        return;
    }
    EvalCursor += 2;
    const std::uint32_t words = UnwindToCaller();
    const auto n = static_cast<std::uint32_t>(d - '0');
    if (words <= n + 1) {
        EvalFail();
        return;
    }
    SetPlainValue(v, ArgumentWord(static_cast<std::int16_t>(n)), kUntypedNumber);
}

// VAL( in the command language: a C expression up to its ')'.
void ParseValOperator(ValueRecord* v)
{
    EvalCursor += 4;
    const std::uint16_t mode = EvaluatorMode;
    const std::uint32_t scope = EvalScopePc;
    EvaluatorMode = kEvalModeC;
    EvalScopePc = GetTargetPc();
    ValueRecord c{};
    const bool ok = EvalExpr(&c, kValLevel) == 0;
    EvaluatorMode = mode;
    EvalScopePc = scope;
    if (!ok)
        return;
    if (!(c.flags & kValueHeld)) {
        EvalFail();
        return;
    }
    SetPlainValue(v, c.value, kUntypedNumber);
}

// A number's value and type. It stays untyped (an int with the suffix L)
// while it fits 32 bits; the command language's values have no more, so
// a wider number is an error there. In C a literal takes the type C gives
// it: a decimal one that an int does not hold is a long long, a
// hexadecimal or octal one an unsigned int while it fits 32 bits, and
// either is an unsigned long long when a long long does not hold it.
bool SetNumberValue(ValueRecord* v, std::uint64_t value, bool isDecimal, bool suffixL)
{
    const bool wide = value > UINT32_MAX || (InCMode() && isDecimal && value > INT32_MAX);
    if (!wide) {
        SetPlainValue(v, static_cast<std::uint32_t>(value), suffixL ? kTypeInt : kUntypedNumber);
        return true;
    }
    if (!InCMode())
        return EvalFail();
    SetPlainValue(v, static_cast<std::uint32_t>(value), value > INT64_MAX ? kBasicUnsignedLongLong : kBasicLongLong);
    v->high = static_cast<std::uint32_t>(value >> 32);
    return true;
}

bool StartsWord(const char* word)
{
    const std::size_t n = std::strlen(word);
    return strncasecmp(EvalCursor, word, n) == 0;
}

// The previous line's error word and the run state (the command language).
bool ParseStateWord(ValueRecord* v, const char* name, std::size_t length)
{
    const bool error = length == 7 && strncasecmp(name, "__ERR__", 7) == 0;
    const bool run = length == 7 && strncasecmp(name, "__RUN__", 7) == 0;
    if (!error && !run)
        return false;
    SetPlainValue(v, error ? LastErrorWord : RunState, kUntypedNumber);
    EvalCursor = name + length;
    return true;
}

}   // namespace

// Digits of the radix at the cursor, then an optional 'L'. Hexadecimal and
// binary numbers may have '_' between digits. False (error 1) without a
// digit, and for a number that no 64 bits hold.
bool ReadNumber(ValueRecord* v, unsigned radix)
{
    const bool underscores = radix == 16 || radix == 2;
    std::uint64_t value = 0;
    unsigned digits = 0;
    bool overflow = false;
    for (;;) {
        char c = *EvalCursor;
        if (c == '_' && underscores && digits > 0 && IsDigitOf(EvalCursor[1], radix)) {
            c = *++EvalCursor;
        }
        if (!IsDigitOf(c, radix))
            break;
        const auto digit = static_cast<std::uint64_t>(DigitValue(c));
        overflow = overflow || value > (UINT64_MAX - digit) / radix;
        value = value * radix + digit;
        ++digits;
        ++EvalCursor;
    }
    if (digits == 0 || overflow)
        return EvalFail();
    const bool suffixL = *EvalCursor == 'L' || *EvalCursor == 'l';
    if (suffixL)
        ++EvalCursor;
    return SetNumberValue(v, value, radix == 10, suffixL);
}

void ParsePrimary(ValueRecord* v)
{
    const char c = *EvalCursor;
    if (c == '\'') {
        ParseCharConstant(v);
        return;
    }
    if (c == '_' && !IsDecimalDigit(EvalCursor[1]) && ParseRegister(v))
        return;
    if (!InCMode()) {
        for (const RadixPrefix& p : kRadixPrefixes) {
            if (c == p.prefix && (p.prefix != '_' || IsDecimalDigit(EvalCursor[1]))) {
                ++EvalCursor;
                ReadNumber(v, p.radix);
                return;
            }
        }
        if (c == '.') {
            ParseLineAddress(v);
            return;
        }
        if (c == '?') {
            ParseArgumentWord(v);
            return;
        }
        if (StartsWord("VAL(")) {
            ParseValOperator(v);
            return;
        }
    } else if (StartsWord("SIZEOF") && (EvalCursor[6] == ' ' || EvalCursor[6] == '(')) {
        EvalCursor += 6;
        ParseSizeof(v);
        return;
    }
    if (IsDecimalDigit(c)) {
        ReadPlainNumber(v);
        return;
    }
    if (IsNameDelimiter(c)) {
        EvalFail();
        return;
    }
    const char* end = ScanNameEnd(EvalCursor);
    if (!InCMode() && ParseStateWord(v, EvalCursor, static_cast<std::size_t>(end - EvalCursor)))
        return;
    ParseNamePrimary(v, EvalCursor, end);
}
