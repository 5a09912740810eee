// Console output helpers over ConPutChar.
#include "engine/console.h"
#include "engine/textscreen.h"

void ConPuts(const char* text)
{
    while (*text != '\0')
        ConPutChar(static_cast<uint8_t>(*text++));
}

void ConPutsToCopyFile(const char* text)
{
    while (*text != '\0')
        ConPutCharToCopyFile(static_cast<uint8_t>(*text++));
}

void ConPutsSkipColumns(const char* text, uint32_t n)
{
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    for (uint32_t column = 0; column < n && *p != 0; ++column) {
        if (IsSjisLead(*p) && p[1] != 0) {
            if (column + 1 == n) {
                // The skip ends inside the character: a blank for its trail byte.
                ConPutChar(' ');
                p += 2;
                break;
            }
            ++p;
            ++column;
        }
        ++p;
    }
    ConPuts(reinterpret_cast<const char*>(p));
}
