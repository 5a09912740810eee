// The argument parser of command handlers, at the shared ParseCursor. Once
// EngineErrorWord is set every parser does nothing and returns 0, so that a
// handler can parse all its arguments and test the error word once.
#include <charconv>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"
#include "program/evaluator.h"

// When nonzero, a ':' also ends an argument, alongside comma, semicolon, blank, tab, NUL and a
// format suffix.
uint16_t ArgColonEndsFlag = 0;
// FindArgumentEnd resets and keeps it: the top bit is set inside a quote, and the low 15 bits hold
// the bracket depth.
uint16_t ArgNestingWord = 0;

namespace {

constexpr uint16_t kInQuote = 0x8000;
constexpr uint16_t kDepthMask = 0x7FFF;

// Only ASCII a to z are raised; every other byte passes through unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool IsBlankOrControl(char c)
{
    // Compared unsigned, so bytes from 0x80 are not blank and stay inside an argument.
    auto u = static_cast<uint8_t>(c);
    return u <= ' ';
}

// A '<' group runs to its matching '>', or to a blank or control byte.
const char* SkipAngleGroup(const char* p)
{
    // Depth counts nested '<', so "<a<b>c>x" returns a pointer at 'x'; an unmatched group stops at
    // the first blank or NUL.
    int depth = 0;
    for (; !IsBlankOrControl(*p); ++p) {
        if (*p == '<')
            ++depth;
        else if (*p == '>' && --depth == 0)
            return p + 1;
    }
    return p;
}

// A display-format suffix: '/' then N, H, O or D, then NUL or ','.
bool IsFormatSuffix(const char* p)
{
    // Callers reach this only on a '/', so p[1] exists; "/h," and "/D" match, "/HX" does not.
    char letter = Upper(p[1]);
    return p[0] == '/' && (letter == 'N' || letter == 'H' || letter == 'O' || letter == 'D') &&
        (p[2] == '\0' || p[2] == ',');
}

bool EndsArgument(const char* p)
{
    switch (*p) {
    case ',':
    case ';':
    case '\0':
    case ' ':
    case '\t':
        return true;
    case '/':
        return IsFormatSuffix(p);
    case ':':
        return ArgColonEndsFlag != 0;
    default:
        return false;
    }
}

// Finds the end of the argument at start; null after a NUL inside a quote
// or a bracket.
char* FindArgumentEnd(char* start)
{
    // The nesting is reset for each argument.
    ArgNestingWord = 0;
    char* p = start;
    for (;;) {
        uint8_t c = static_cast<uint8_t>(*p);
        if (ArgNestingWord & kInQuote) {
            if (c == 0)
                return nullptr;
            if (c == '\'')
                ArgNestingWord &= kDepthMask;
            ++p;
            continue;
        }
        uint16_t depth = ArgNestingWord & kDepthMask;
        // A delimiter counts only at depth 0 outside quotes, so in "(1,2),3" the argument ends at
        // the second comma.
        if (depth == 0 && EndsArgument(p))
            return p;
        if (c == 0)
            return nullptr;
        // A whole angle group is skipped, so brackets, quotes and commas inside it never count.
        if (c == '<') {
            p = const_cast<char*>(SkipAngleGroup(p));
            continue;
        }
        if (c == '\'')
            ArgNestingWord |= kInQuote;
        else if (c == '(' || c == '[')
            ArgNestingWord = (depth + 1) & kDepthMask;
        else if ((c == ')' || c == ']') && depth > 0)
            ArgNestingWord = depth - 1;
        else if (IsSjisLead(c) && IsSjisTrail(static_cast<uint8_t>(p[1])))
            ++p;   // a double-byte character stays together
        ++p;
    }
}

void SkipOneComma()
{
    SkipBlanksAtCursor();
    if (*ParseCursor == ',')
        ++ParseCursor;
}

}   // namespace

char* SkipBlankChars(char* text)
{
    while (*text >= 1 && *text <= ' ')   // signed: bytes from 0x80 stop it
        ++text;
    return text;
}

void SkipBlanksAtCursor()
{
    if (EngineErrorWord)
        return;
    ParseCursor = SkipBlankChars(ParseCursor);
}

char* MatchKeywordAt(const char* keyword, char* text)
{
    uint32_t n = KeywordPrefixLength(keyword, text);
    return n ? text + n : nullptr;
}

int MatchKeyword(const char* keyword)
{
    if (EngineErrorWord)
        return 0;
    char* after = MatchKeywordAt(keyword, ParseCursor);
    // The sense is inverted: 1 means no match, and 0 means the keyword was consumed or an error is
    // already set.
    if (after == nullptr)
        return 1;
    ParseCursor = after;
    return 0;
}

void ParseSizeLetter()
{
    if (EngineErrorWord)
        return;
    char c = Upper(*ParseCursor);
    if (c == 'B' || c == 'W' || c == 'D' || c == 'L' || c == 'Q' || c == 'S') {
        SizeLetter = static_cast<uint16_t>(c);
        ++ParseCursor;
    } else {
        // With no size letter the size is 'B' and the cursor does not move.
        SizeLetter = 'B';
    }
}

uint32_t EvalArgument()
{
    if (EngineErrorWord)
        return 0;
    SkipBlanksAtCursor();
    char* start = ParseCursor;
    char* end = FindArgumentEnd(start);
    if (end == nullptr) {
        EngineErrorWord = 1;
        return 0;
    }
    // The buffer is NUL-terminated at the end for a moment so the evaluator sees only this
    // argument; the byte is put back afterwards.
    char saved = *end;
    *end = '\0';
    char* cursor = start;
    uint32_t value = EvalCommandExpression(&cursor);
    *end = saved;
    // The cursor follows the evaluator, which may stop before the argument's end.
    ParseCursor = cursor;
    return value;
}

uint32_t ParseAddressArg() { return EvalArgument(); }

uint32_t ParseValueArg() { return EvalArgument(); }

uint32_t ParseNextArg()
{
    if (EngineErrorWord)
        return 0;
    SkipOneComma();
    return EvalArgument();
}

uint32_t ParseNextValueArg() { return ParseNextArg(); }

uint32_t ParseDecimalArg()
{
    if (EngineErrorWord)
        return 0;
    SkipBlanksAtCursor();
    char c = *ParseCursor;
    // An argument that starts with '!', '$' or '@' is evaluated with the radix as it is; any other
    // argument is read with radix 10, and the old radix is restored.
    if (c == '!' || c == '$' || c == '@')
        return EvalArgument();
    uint16_t radix = DefaultRadix;
    DefaultRadix = 10;
    uint32_t value = EvalArgument();
    DefaultRadix = radix;
    return value;
}

void ParseFloatArg(double* out)
{
    if (EngineErrorWord)
        return;
    SkipBlanksAtCursor();
    // std::from_chars rejects a leading '+', so it is stepped over here.
    if (*ParseCursor == '+')
        ++ParseCursor;
    char* start = ParseCursor;
    char* p = start;
    while ((*p >= '0' && *p <= '9') || *p == 'E' || *p == 'e' || *p == '-' || *p == '+' || *p == '.')
        ++p;
    bool delimiter = *p == ' ' || *p == '\t' || *p == ',' || *p == ')' || *p == '\0';
    double value = 0;
    auto [stop, error] = std::from_chars(start, p, value);
    // The whole scanned run must parse and be followed by a delimiter: "1.5e3," gives 1500, but
    // "1-2" and "1.5x" set the error word.
    if (!delimiter || start == p || error != std::errc() || stop != p) {
        EngineErrorWord = 1;
        return;
    }
    *out = value;
    ParseCursor = p;
}

int IsDigit(int c) { return (c >= '0' && c <= '9') ? 1 : 0; }
