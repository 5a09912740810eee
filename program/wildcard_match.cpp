// Name patterns: '?' takes one character, '*' any run. The '?' and '*' right
// after a '*' match nothing. The pattern is matched piece by piece: the
// pieces between stars are looked for in turn, each at its first place in
// the name (the first piece at the start, the last at the end), so that no
// position of the name is tried twice for the same piece.
#include <cstring>

#include "program/listing.h"
#include "program/symbols.h"

namespace {

bool SameChar(char a, char b)
{
    if (CaseSensitiveNames == 1)
        return a == b;
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; };
    return up(a) == up(b);
}

// The piece [piece, piece + n) of the pattern against the name at `name`.
bool PieceMatchesAt(const char* piece, std::size_t n, const char* name)
{
    for (std::size_t i = 0; i < n; ++i)
        if (piece[i] != '?' && !SameChar(piece[i], name[i]))
            return false;
    return true;
}

std::size_t PieceLength(const char* pattern) { return std::strcspn(pattern, "*"); }

}   // namespace

int WildcardMatch(const char* pattern, const char* name)
{
    const std::size_t nameLength = std::strlen(name);
    const char* const nameEnd = name + nameLength;
    std::size_t n = PieceLength(pattern);
    if (pattern[n] == 0) {
        if (n != nameLength || !PieceMatchesAt(pattern, n, name))
            return 0;
        return std::memchr(pattern, '?', n) ? 2 : 1;
    }
    if (n > nameLength || !PieceMatchesAt(pattern, n, name))
        return 0;
    name += n;
    pattern += n;
    for (;;) {
        while (*pattern == '*' || *pattern == '?')   // at a '*'
            ++pattern;
        if (*pattern == 0)
            return 2;
        n = PieceLength(pattern);
        std::size_t left = static_cast<std::size_t>(nameEnd - name);
        if (n > left)
            return 0;
        if (pattern[n] == 0)   // the last piece ends the name
            return PieceMatchesAt(pattern, n, nameEnd - n) ? 2 : 0;
        const char* at = name;
        while (at + n <= nameEnd && !PieceMatchesAt(pattern, n, at))
            ++at;
        if (at + n > nameEnd)
            return 0;
        name = at + n;
        pattern += n;
    }
}
