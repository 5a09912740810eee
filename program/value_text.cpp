// Characters and strings of the target as C text: escapes, quoted strings
// read from target memory, and where a one-line value must stop.
#include <algorithm>
#include <cstdio>

#include "engine/console.h"
#include "engine/textscreen.h"
#include "program/value_format.h"
#include "program/value_internal.h"
#include "target/memory_layer.h"

namespace {

constexpr char kEscapeLetters[] = "abtnvfr";   // 7 to 13

bool PrintsAsItself(uint16_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xDF); }

// The byte at address (an argument register's where its home is at a
// function's entry): false when the memory cannot be read there.
bool ReadByteAt(uint32_t address, uint8_t* c) { return ReadFrameBytes(address, 1, c); }

}   // namespace

bool AtRightEdge()
{
    if (ConsoleCapturePtr != nullptr)
        return ConsoleCaptureColumn + 1u >= std::min<std::size_t>(kCaptureBufferSize, TextScreen.columns);
    if (LineCollectorMode)
        return false;
    return TextScreen.cursorColumn + 1u >= TextScreen.rightEdge;
}

uint16_t PrintEscapedChar(uint16_t c)
{
    c &= 0xFF;
    if (c == '\\') {
        ConPuts("\\\\");
        return 2;
    }
    if (PrintsAsItself(c)) {
        ConPutChar(c);
        return 1;
    }
    if (c >= 7 && c <= 13) {
        ConPutChar('\\');
        ConPutChar(kEscapeLetters[c - 7]);
        return 2;
    }
    if (c == 0) {
        ConPuts("\\0");
        return 2;
    }
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", c);
    ConPuts(text);
    return 4;
}

void PrintQuotedString(uint32_t address, int16_t count)
{
    uint8_t c;
    if (!ReadByteAt(address, &c)) {
        ConPuts(kUnreadableMark);   // nothing of it can be read
        return;
    }
    ConPutChar('"');
    bool unreadable = false;
    for (int32_t n = 0; count == 0 || n < count; ++n) {
        if (AtRightEdge())
            break;
        if (!ReadByteAt(address + static_cast<uint32_t>(n), &c)) {
            unreadable = true;
            break;
        }
        if (count == 0 && c == 0)
            break;
        if (IsSjisLead(c) && (count == 0 || n + 1 < count)) {
            uint8_t trail;
            unreadable = !ReadByteAt(address + static_cast<uint32_t>(n) + 1, &trail);
            if (!unreadable && IsSjisTrail(trail)) {
                ConPutChar(c);
                ConPutChar(trail);
                ++n;
                continue;
            }
            PrintEscapedChar(c);   // a lead byte without its trail: both escaped
            if (unreadable || (count == 0 && trail == 0))
                break;
            PrintEscapedChar(trail);
            ++n;
            continue;
        }
        PrintEscapedChar(c);
    }
    ConPutChar('"');
    if (unreadable)
        ConPuts(kUnreadableMark);   // the string goes on where it cannot be read
}

void U16ToDecimal(char* out, uint16_t n)
{
    char digits[6];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + n % 10);
        n = static_cast<uint16_t>(n / 10);
    } while (n != 0);
    while (length > 0)
        *out++ = digits[--length];
    *out = '\0';
}
