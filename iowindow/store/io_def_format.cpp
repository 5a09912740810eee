/*
 * Formats value fields through stored display formats that hold exactly one integer conversion.
 * IoConvertPutFormat checks a `put` text from the definition file and rewrites it with an 'l'
 * before the conversion letter, turning 'x' into 'X'. IoDisplayFormatValid accepts only a text in
 * that rewritten shape. IoFormatFieldValue checks again before passing the format to snprintf.
 * Both checks use NextConversion to find the single conversion and PastWidth to step over its
 * flags and width.
 */
#include "iowindow/store/io_def_format.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
// '0' is left out here because it is a flag; PastWidth accepts '0' again among the width digits.
bool IsDigit(char c) { return c >= '1' && c <= '9'; }
bool IsConversion(char c) { return c && std::strchr("diouxX", c) != nullptr; }

// The text from p to its next conversion's '%' (a "%%" is text), or null
// past the end.
const char* NextConversion(const char* p)
{
    for (; *p; ++p) {
        if (*p != '%')
            continue;
        if (p[1] != '%')
            return p;
        ++p;
    }
    return nullptr;
}

// Past the flags and the width of a conversion whose '%' is at p.
const char* PastWidth(const char* p)
{
    ++p;
    while (IsFlag(*p))
        ++p;
    // Zeros are part of the width after the first digit, so "%10x" passes the whole "10".
    while (IsDigit(*p) || *p == '0')
        ++p;
    return p;
}

}   // namespace

bool IoConvertPutFormat(const char* text, char* out, std::size_t size)
{
    const char* percent = NextConversion(text);
    if (!percent)
        return false;
    const char* letter = PastWidth(percent);
    // Anything but d, i, o, u, x or X right after the width fails. That covers a precision, a '*',
    // an existing 'l' and %s or %n, and any second conversion fails too.
    if (!IsConversion(*letter) || NextConversion(letter + 1))
        return false;
    std::size_t head = static_cast<std::size_t>(letter - text);
    std::size_t tail = std::strlen(letter + 1);
    // Example: "%4x" has head 2 ("%4") and tail 0, so it needs 2 + 2 + 0 + 1 = 5 bytes and becomes
    // "%4lX".
    if (head + 2 + tail + 1 > size)
        return false;
    std::memcpy(out, text, head);
    out[head] = 'l';
    out[head + 1] = *letter == 'x' ? 'X' : *letter;
    std::memcpy(out + head + 2, letter + 1, tail + 1);
    return true;
}

bool IoDisplayFormatValid(const char* format)
{
    const char* percent = NextConversion(format);
    if (!percent)
        return false;
    const char* letter = PastWidth(percent);
    // A stored format must have 'l' directly after the width, so a "%4X" that never went through
    // IoConvertPutFormat fails.
    return letter[0] == 'l' && IsConversion(letter[1]) && !NextConversion(letter + 2);
}

void IoFormatFieldValue(const char* format, uint32_t value, char* out, std::size_t size)
{
    if (!IoDisplayFormatValid(format)) {
        std::snprintf(out, size, "???");
        return;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Reached only after the check, so the format holds exactly one long conversion, which matches
    // the unsigned long argument.
    std::snprintf(out, size, format, static_cast<unsigned long>(value));
#pragma GCC diagnostic pop
}
