// Name patterns: '?' takes one character, '*' any run.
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

}  // namespace

int WildcardMatch(const char* pattern, const char* name)
{
    int result = 1;
    for (;; ++pattern, ++name) {
        if (*pattern == '*') {
            while (*pattern == '*' || *pattern == '?')
                ++pattern;
            if (*pattern == 0)
                return 2;
            for (; *name; ++name)
                if (SameChar(*name, *pattern) && WildcardMatch(pattern, name))
                    return 2;
            return 0;
        }
        if (*pattern == '?') {
            if (*name == 0)
                return 0;
            result = 2;
            continue;
        }
        if (!SameChar(*pattern, *name))
            return 0;
        if (*pattern == 0)
            return result;
    }
}
