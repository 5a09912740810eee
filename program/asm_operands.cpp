// The operands of an assembly line: register names and numbers, expressions
// and punctuation, tokenised into the codes of the operand patterns.
#include <cstring>
#include <initializer_list>

#include "engine/interpreter.h"
#include "program/asm.h"
#include "program/evaluator.h"

AsmOperandState AsmOperands = {};

namespace {

struct RegisterAlias {
    char name[3];
    uint8_t number;
};
constexpr RegisterAlias kRegisterAliases[] = {
    {"v0", 2},  {"v1", 3},  {"a0", 4},  {"a1", 5},  {"a2", 6},  {"a3", 7},  {"t0", 8},  {"t1", 9},
    {"t2", 10}, {"t3", 11}, {"t4", 12}, {"t5", 13}, {"t6", 14}, {"t7", 15}, {"s0", 16}, {"s1", 17},
    {"s2", 18}, {"s3", 19}, {"s4", 20}, {"s5", 21}, {"s6", 22}, {"s7", 23}, {"t8", 24}, {"t9", 25},
    {"k0", 26}, {"k1", 27}, {"gp", 28}, {"sp", 29}, {"fp", 30}, {"ra", 31},
};

// Register prefixes in the order they are tried.
constexpr const char* kRegisterPrefixes[] = {"r", "f", "dr", "$f", "$"};

// An expression operand is at most this long.
constexpr std::size_t kExpressionTextSize = 256;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '\'';
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }

// One or two digits, 0 to 31, not followed by an identifier character;
// returns the length, 0 when the text is no register number.
int ReadRegisterNumber(const char* p, uint32_t* number)
{
    if (!IsDecimal(p[0]))
        return 0;
    uint32_t value = static_cast<uint32_t>(p[0] - '0');
    int length = 1;
    if (((value == 1 || value == 2) && IsDecimal(p[1])) || (value == 3 && (p[1] == '0' || p[1] == '1'))) {
        value = value * 10 + static_cast<uint32_t>(p[1] - '0');
        length = 2;
    }
    if (IsIdentifierChar(p[length]))
        return 0;
    *number = value;
    return length;
}

// A register at p: an ABI name (with or without '$') or a prefix and a
// number; returns the length, 0 when there is none.
int ReadRegister(const char* p, uint32_t* number)
{
    const int dollar = p[0] == '$' ? 1 : 0;
    if (uint16_t alias = LookupRegisterAlias(p + dollar); alias != 0xFFFF) {
        *number = alias;
        return dollar + 2;
    }
    for (const char* prefix : kRegisterPrefixes) {
        const std::size_t n = std::strlen(prefix);
        std::size_t i = 0;
        while (i < n && Lower(p[i]) == prefix[i])
            ++i;
        if (i < n)
            continue;
        if (int length = ReadRegisterNumber(p + n, number))
            return static_cast<int>(n) + length;
    }
    return 0;
}

// The expression at p, up to ',' or ']' or a '(' after an identifier
// character; returns its length, 0 when it does not evaluate in full.
int ReadExpression(const char* p, uint32_t* value)
{
    std::size_t length = 0;
    while (p[length] && p[length] != ',' && p[length] != ']' &&
           !(p[length] == '(' && length > 0 && IsIdentifierChar(p[length - 1])))
        ++length;
    if (length >= kExpressionTextSize)
        return 0;
    char text[kExpressionTextSize];
    std::memcpy(text, p, length);
    text[length] = '\0';
    const uint16_t error = EngineErrorWord;
    EngineErrorWord = 0;
    const char* cursor = text;
    *value = EvalCommandExpression(&cursor);
    while (*cursor == ' ' || *cursor == '\t')
        ++cursor;
    const bool ok = EngineErrorWord == 0 && *cursor == '\0';
    EngineErrorWord = error;
    return ok ? static_cast<int>(length) : 0;
}

uint8_t PunctuationCode(char c)
{
    switch (c) {
    case ',':
        return kTokenComma;
    case '(':
        return kTokenOpen;
    case ')':
        return kTokenClose;
    case '[':
        return kTokenOpenBracket;
    case ']':
        return kTokenCloseBracket;
    default:
        return kTokenEnd;
    }
}

bool AddToken(uint8_t code, uint32_t value)
{
    if (AsmOperands.count == kAsmMaxTokens)
        return false;
    AsmOperands.values[AsmOperands.count] = value;
    AsmOperands.codes[AsmOperands.count++] = code;
    AsmOperands.codes[AsmOperands.count] = kTokenEnd;
    return true;
}

// The next token at *p; false when the text holds none that fits.
bool ReadToken(const char** p)
{
    const char* text = *p;
    uint32_t value = 0;
    if (uint8_t code = PunctuationCode(*text)) {
        // (r4) after a comma stands for 0(r4).
        if (code == kTokenOpen && AsmOperands.count > 0 && AsmOperands.codes[AsmOperands.count - 1] == kTokenComma &&
            !AddToken(kTokenExpression, 0))
            return false;
        *p = text + 1;
        return AddToken(code, 0);
    }
    int length = ReadRegister(text, &value);
    uint8_t code = kTokenRegister;
    if (length == 0) {
        length = ReadExpression(text, &value);
        code = kTokenExpression;
    } else if (text[0] != '$' && ReadExpression(text, &AsmOperands.alternatives[AsmOperands.count])) {
        AsmOperands.alternativeMask |= static_cast<uint16_t>(1u << AsmOperands.count);
    }
    *p = text + length;
    return length != 0 && AddToken(code, value);
}

}   // namespace

bool AsmTokensFit(uint8_t pattern, bool withAlternatives)
{
    const uint8_t* tokens = MipsOperandPatterns[pattern];
    if (tokens[0] == kTokenNoOperands)
        return AsmOperands.count == 0;
    for (int i = 0; i < kPatternTokens; ++i) {
        const uint8_t code = i < AsmOperands.count ? AsmOperands.codes[i] : kTokenEnd;
        const bool alternative =
            withAlternatives && tokens[i] == kTokenExpression && (AsmOperands.alternativeMask >> i & 1);
        if (tokens[i] != code && !alternative)
            return false;
        if (code == kTokenEnd)
            return true;
    }
    return AsmOperands.count == kPatternTokens;
}

uint16_t LookupRegisterAlias(const char* text)
{
    if (!text[0] || !text[1] || IsIdentifierChar(text[2]))
        return 0xFFFF;
    for (const RegisterAlias& alias : kRegisterAliases)
        if (Lower(text[0]) == alias.name[0] && Lower(text[1]) == alias.name[1])
            return alias.number;
    return 0xFFFF;
}

void AsmParseOperands(const char* text)
{
    AsmOperands = {};
    for (;;) {
        while (*text == ' ' || *text == '\t')
            ++text;
        if (*text == '\0')
            break;
        if (!ReadToken(&text)) {
            EngineErrorWord = 1;
            return;
        }
    }
    for (bool withAlternatives : {false, true}) {
        for (uint8_t pattern = 1; pattern < kOperandPatterns; ++pattern) {
            if (AsmTokensFit(pattern, withAlternatives)) {
                AsmOperands.pattern = pattern;
                return;
            }
        }
    }
    EngineErrorWord = 1;
}
