/*
 * Reads decimal values and bracketed lists from key lines. ParseLayoutNumber accumulates digits in
 * 64 bits to detect overflow, ReadSignedValue adds a leading minus, and ParseLayoutValueList
 * handles the bare and bracketed forms, clearing LayoutParseError first.
 */
#include "shell/layout_parser.h"

#include "engine/strfuncs.h"

bool LayoutParseError;

namespace {

// One value with its optional '-'; a negative value beyond the 32-bit range
// is an overflow as well.
bool ReadSignedValue(const char*& cursor, int32_t& value)
{
    bool negative = *cursor == '-';
    if (negative)
        ++cursor;
    uint32_t magnitude = ParseLayoutNumber(cursor, 10);
    // "-2147483648" is the one magnitude above INT32_MAX that a minus sign accepts.
    if (LayoutParseError || (negative && magnitude > 0x80000000u))
        return false;
    // Negating in unsigned arithmetic keeps 0x80000000 from overflowing on its way to INT32_MIN.
    value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    return true;
}

}   // namespace

uint32_t ParseLayoutNumber(const char*& cursor, int radix)
{
    uint64_t value = 0;
    bool digits = false;
    for (int digit; (digit = DigitValue(*cursor)) < radix; ++cursor) {
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
        if (value > UINT32_MAX)
            LayoutParseError = true;
        digits = true;
    }
    if (!digits)
        LayoutParseError = true;
    return static_cast<uint32_t>(value);
}

int ParseLayoutValueList(int32_t values[kLayoutListMax], const char*& cursor)
{
    LayoutParseError = false;
    const char* at = cursor;
    if (*at == ',')
        ++at;
    if (*at != '[') {
        if (!ReadSignedValue(at, values[0]))
            return -1;
        cursor = at;
        return 1;
    }
    ++at;
    int count = 0;
    // An unclosed list ends in a number error, since a NUL has no digit.
    while (*at != ']') {
        if (count == kLayoutListMax)
            return -2;
        if (!ReadSignedValue(at, values[count]))
            return -1;
        ++count;
        if (*at == ',')
            ++at;
    }
    cursor = at + 1;
    return count;
}
