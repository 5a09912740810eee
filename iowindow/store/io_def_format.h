// The display formats of value fields (`put`): a text with exactly one
// integer conversion, which the store keeps with an 'l' before the
// conversion letter (the value is 32 bits) and 'x' raised to 'X'. A format
// from the file is checked before it is stored and again before it is used,
// so nothing else reaches the formatting.
#pragma once

#include <cstddef>
#include <cstdint>

// The `put` text converted into out; false when it holds no integer
// conversion, more than one, or another kind (%s, %n, '*', ...).
bool IoConvertPutFormat(const char* text, char* out, std::size_t size);
// Whether a stored format is one the store could have made.
bool IoDisplayFormatValid(const char* format);
// The value through the format into out, bounded; "???" for a bad format.
void IoFormatFieldValue(const char* format, uint32_t value, char* out, std::size_t size);
