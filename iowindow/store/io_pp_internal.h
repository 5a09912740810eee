// What the preprocessor's files share.
#pragma once

#include <cstdint>

// Blank: 0x01-0x20 and 0x80-0xFF (bytes are compared as signed values).
inline bool PpIsBlank(char c) { return c != '\0' && static_cast<signed char>(c) <= 0x20; }
inline const char* PpSkipBlanks(const char* p)
{
    while (PpIsBlank(*p))
        ++p;
    return p;
}
// Where a comment ("/*" or "//") starts in the text, or its end.
const char* PpCommentStart(const char* text);
// Bytes that end a name in an expression.
bool PpEndsName(char c);

void PpResetSymbols();
// The symbol defined or shadowed; false when the table or the name area is
// full.
bool PpAddSymbol(const char* name, uint32_t length, int32_t value);
