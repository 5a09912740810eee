// Masked values: a value whose 'X' digits do not matter, parsed at the
// cursor and printed back.
#include "engine/console.h"
#include "engine/interpreter.h"
#include "target/emu_breakpoints.h"

namespace {

bool EndsDigits(char c) { return c == '\0' || c == ',' || c == '\t' || c == ' ' || c == '/' || c == '-'; }

// Builds the mask from the digits at the cursor and turns each 'X' into
// '0', so that the evaluator reads the value.
uint32_t TakeMaskDigits(uint32_t allOnes, bool hexAllowed)
{
    uint32_t mask = allOnes;
    char* p = ParseCursor;
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool binary = *p == '@';
    if (!binary && !hexAllowed)
        return allOnes;
    const int shift = binary ? 1 : 4;
    const uint32_t digitMask = binary ? 1 : 0xF;
    for (char* d = binary ? p + 1 : p; !EndsDigits(*d); ++d) {
        const bool ignored = *d == 'X' || *d == 'x';
        mask = (mask << shift) | (ignored ? 0 : digitMask);
        if (ignored)
            *d = '0';
    }
    return mask & allOnes;
}

}   // namespace

uint32_t ParseMask16(uint32_t* mask)
{
    *mask = TakeMaskDigits(0xFFFF, false);
    return EvalArgument();
}

uint32_t ParseMask32(uint32_t* mask)
{
    *mask = TakeMaskDigits(0xFFFFFFFF, true);
    return EvalArgument();
}

void FormatMaskedValue(char* buffer, std::size_t size, uint32_t value, uint32_t mask, int digits)
{
    bool wholeNibbles = true;
    for (int n = 0; n < digits; ++n) {
        const uint32_t nibble = (mask >> (4 * n)) & 0xF;
        wholeNibbles = wholeNibbles && (nibble == 0 || nibble == 0xF);
    }
    std::size_t at = 0;
    auto put = [&](char c) {
        if (at + 1 < size)
            buffer[at++] = c;
    };
    if (wholeNibbles) {
        for (int n = digits - 1; n >= 0; --n)
            put(((mask >> (4 * n)) & 0xF) ? "0123456789abcdef"[(value >> (4 * n)) & 0xF] : 'X');
    } else {
        put('@');
        for (int bit = 4 * digits - 1; bit >= 0; --bit)
            put(!((mask >> bit) & 1) ? 'X' : ((value >> bit) & 1) ? '1' : '0');
    }
    if (size != 0)
        buffer[at] = '\0';
}
