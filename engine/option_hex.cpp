// The hexadecimal parsers of the option rows and of the register and port
// commands: always hexadecimal, up to 16 digits into two words.
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/option_table.h"
#include "engine/strfuncs.h"
#include "target/emu_breakpoints.h"

namespace {

constexpr std::size_t kMaxDigits = 16;
constexpr std::size_t kWordDigits = 8;

bool IsBlank(char c)
{
    return c >= 1 && c <= ' ';   // signed: bytes from 0x80 belong to the token
}

std::size_t TokenLength(const char* p, bool equalsEnds)
{
    std::size_t n = 0;
    while (p[n] != '\0' && p[n] != ',' && !IsBlank(p[n]) && !(equalsEnds && p[n] == '='))
        ++n;
    return n;
}

}   // namespace

uint16_t ParseHex64(uint32_t* high, uint32_t* low)
{
    if (EngineErrorWord)
        return EngineErrorWord;
    if (!high) {
        *low = EvalArgument();
        return EngineErrorWord;
    }
    SkipBlanksAtCursor();
    const std::size_t length = TokenLength(ParseCursor, false);
    uint64_t value = 0;
    std::size_t taken = 0;
    // From the last digit backwards, so that a bad character near the end
    // stops the conversion at once.
    for (; taken < length && taken < kMaxDigits; ++taken) {
        const int d = DigitValue(ParseCursor[length - 1 - taken]);
        if (d >= 16)
            break;
        value |= static_cast<uint64_t>(d) << (4 * taken);
    }
    *low = static_cast<uint32_t>(value);
    *high = static_cast<uint32_t>(value >> 32);
    if (taken < length) {
        EngineErrorWord = 1;   // a bad character, or more than 16 digits
        return EngineErrorWord;
    }
    ParseCursor += length;
    return 0;
}

uint16_t ParseHexMasked64(uint32_t value[2], uint32_t mask[2])
{
    if (EngineErrorWord)
        return EngineErrorWord;
    SkipBlanksAtCursor();
    const std::size_t length = TokenLength(ParseCursor, true);
    if (length > kMaxDigits) {
        EngineErrorWord = 1;
        return EngineErrorWord;
    }
    if (length <= kWordDigits) {
        value[1] = 0;
        mask[1] = 0xFFFFFFFF;
        value[0] = ParseMask32(&mask[0]);
        return EngineErrorWord;
    }
    // The digits beyond the low word's eight are cut off for the moment.
    char* cut = ParseCursor + (length - kWordDigits);
    const char saved = *cut;
    *cut = '\0';
    value[1] = ParseMask32(&mask[1]);
    *cut = saved;
    if (EngineErrorWord)
        return EngineErrorWord;
    ParseCursor = cut;
    value[0] = ParseMask32(&mask[0]);
    return EngineErrorWord;
}
