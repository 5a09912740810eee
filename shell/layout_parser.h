// The value reader of the project file's key lines: numbers, and lists of
// at most nine numbers in brackets.
#pragma once

#include <cstdint>

constexpr int kLayoutListMax = 9;

// Set by ParseLayoutNumber when it found no digit or the value does not fit
// in 32 bits; cleared by ParseLayoutValueList.
extern bool LayoutParseError;

// Reads the digits of the radix (letters in either case above 10) at the
// cursor and moves past them.
uint32_t ParseLayoutNumber(const char*& cursor, int radix);

// After one optional ',': a bare value (answers 1) or '[' values ']' (the
// count). -1 on a number error, -2 when a tenth value is reached; the cursor
// moves past the values only on success.
int ParseLayoutValueList(int32_t values[kLayoutListMax], const char*& cursor);
