// String helpers of the engine (see strfuncs.h for the semantics).
#include "engine/strfuncs.h"

#include "engine/textscreen.h"

namespace {

// Bytes from 0x80 become negative here, which is what makes them sort before ASCII.
int Signed(char c) { return static_cast<signed char>(c); }

int Unsigned(char c) { return static_cast<unsigned char>(c); }

// Only ASCII a-z is shifted; 32 is the gap between the two cases, and bytes above 0x7F stay as
// they are.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}   // namespace

uint32_t StrCopyLen(char* destination, const char* source, std::size_t size)
{
    if (size == 0)
        return 0;
    std::size_t i = 0;
    // Stops one byte short of size to leave room for the NUL; with size 4 and "hello", "hel" is
    // copied and 4 is returned.
    while (i + 1 < size && source[i] != '\0') {
        destination[i] = source[i];
        ++i;
    }
    destination[i] = '\0';
    return static_cast<uint32_t>(i + 1);
}

uint32_t StrCopyLen2(char* destination, const char* source, std::size_t size)
{
    return StrCopyLen(destination, source, size);
}

uint32_t StrCat(char* destination, const char* source, std::size_t size)
{
    std::size_t length = 0;
    // The scan is bounded by size, so an unterminated destination is not read past its buffer.
    while (length < size && destination[length] != '\0')
        ++length;
    if (length == size)   // no NUL inside the buffer: nothing can be appended
        return 0;
    // The result counts only the bytes written into the tail, not the total length.
    return StrCopyLen(destination + length, source, size - length);
}

uint32_t StrLen(const char* text)
{
    uint32_t n = 0;
    while (text[n] != '\0')
        ++n;
    return n;
}

int StrCmp(const char* a, const char* b)
{
    for (; *a == *b; ++a, ++b)
        if (*a == '\0')
            return 0;
    return Signed(*a) - Signed(*b);
}

int StrCmpUnsigned(const char* a, const char* b)
{
    for (; *a == *b; ++a, ++b)
        if (*a == '\0')
            return 0;
    return Unsigned(*a) - Unsigned(*b);
}

int StrICmp(const char* a, const char* b)
{
    // Testing only *a is enough: the upper-cased bytes are equal, and only NUL maps to NUL.
    for (; Upper(*a) == Upper(*b); ++a, ++b)
        if (*a == '\0')
            return 0;
    return Signed(Upper(*a)) - Signed(Upper(*b));
}

// A double-byte character of the text is compared whole and as it is, as
// the macro names keep them (its trail byte may look like a letter).
uint32_t KeywordPrefixLength(const char* keyword, const char* text)
{
    uint32_t n = 0;
    while (keyword[n] != '\0') {
        // A lead byte counts as a pair only when a trail byte follows; a lead byte just before the
        // NUL is compared singly.
        if (IsSjisLead(static_cast<uint8_t>(text[n])) && text[n + 1] != '\0') {
            if (keyword[n] != text[n] || keyword[n + 1] != text[n + 1])
                return 0;
            n += 2;
        } else {
            if (keyword[n] != Upper(text[n]))   // text's NUL never equals a keyword byte
                return 0;
            ++n;
        }
    }
    // An empty keyword leaves n at 0.
    return n;
}

uint32_t KeywordPrefixLengthOrNull(const char* keyword, const char* text)
{
    return keyword == nullptr ? 0 : KeywordPrefixLength(keyword, text);
}

int StrEqualNoCase(const char* a, const char* b) { return StrICmp(a, b) == 0 ? 0 : 1; }

void InsertStringAtFront(char* text, const char* prefix, std::size_t size)
{
    std::size_t add = StrLen(prefix);
    if (add == 0 || size == 0)
        return;
    // A prefix longer than the buffer is cut to size - 1 and leaves no room for the old text.
    if (add > size - 1)
        add = size - 1;
    std::size_t keep = StrLen(text);
    // With size 8, "abcdef" and the prefix "xyz": add is 3 and keep is 6, and 9 > 7 cuts keep to
    // 4, giving "xyzabcd".
    if (add + keep > size - 1)
        keep = size - 1 - add;
    // The text is shifted right before the prefix is written, or the prefix would overwrite it.
    BlockCopy(text, text + add, static_cast<uint32_t>(keep));
    text[add + keep] = '\0';
    BlockCopy(prefix, text, static_cast<uint32_t>(add));
}

int IsCIdentChar(int c)
{
    return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') ? 1 : 0;
}

int DigitValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // 99 is above any radix up to 36, so the caller's `< radix` test rejects it.
    return 99;
}
