// The C expression under the code cursor in a source view: the name and
// the member and index chain around it, or a bracketed text at a bracket.
#include "engine/code_events.h"

#include <cstring>

#include "engine/codepane.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "program/source_files.h"

namespace {

constexpr uint16_t kCopyLine = 3;
constexpr std::size_t kExpressionSize = 1024;   // the callers' buffers

bool IsName(char c) { return IsCIdentChar(static_cast<unsigned char>(c)) != 0; }

// The index of the bracket matching the one at i, searching in the given
// direction; -1 when unbalanced.
long MatchingBracket(const char* line, long length, long i)
{
    const char open = line[i];
    const char close = open == '(' ? ')' : open == '[' ? ']' : open == ')' ? '(' : '[';
    const long step = (open == '(' || open == '[') ? 1 : -1;
    int depth = 0;
    for (long j = i; j >= 0 && j < length; j += step) {
        if (line[j] == open)
            ++depth;
        else if (line[j] == close && --depth == 0)
            return j;
    }
    return -1;
}

// "[" optional sign, decimal digits or 0x and hex digits, "]".
bool IsConstantIndex(const char* p, long n)
{
    long i = 0;
    if (i < n && (p[i] == '+' || p[i] == '-'))
        ++i;
    bool hex = i + 1 < n && p[i] == '0' && (p[i + 1] == 'x' || p[i + 1] == 'X');
    if (hex)
        i += 2;
    const long digits = i;
    while (i < n && (hex ? std::strchr("0123456789abcdefABCDEF", p[i]) != nullptr : (p[i] >= '0' && p[i] <= '9')))
        ++i;
    return i == n && i > digits;
}

bool Copy(const char* from, long n, char* out)
{
    if (n <= 0 || static_cast<std::size_t>(n) >= kExpressionSize)
        return false;
    std::memcpy(out, from, static_cast<std::size_t>(n));
    out[n] = 0;
    return true;
}

bool NameChain(const char* line, long length, long at, char* out)
{
    long start = at;
    int constants = 0;
    while (start > 0) {
        const char c = line[start - 1];
        if (IsName(c) || c == '.') {
            --start;
        } else if (c == '>' && start > 1 && line[start - 2] == '-') {
            start -= 2;
        } else if ((c == ']' || c == ')') && !IsName(line[start])) {
            // A bracket pair right before a name is a cast, not part of the chain.
            const long open = MatchingBracket(line, length, start - 1);
            if (open < 0)
                break;
            if (c == ']' && IsConstantIndex(line + open + 1, start - 2 - open) && ++constants > 1)
                return false;
            start = open;
        } else {
            break;
        }
    }
    long end = at;
    while (end < length) {
        if (IsName(line[end])) {
            ++end;
        } else if (line[end] == '[' || line[end] == '(') {
            const long close = MatchingBracket(line, length, end);
            if (close < 0)
                break;
            end = close + 1;
        } else {
            break;
        }
    }
    return Copy(line + start, end - start, out);
}

}   // namespace

int ExpressionInLine(const char* line, std::size_t position, char* out, int mode)
{
    out[0] = 0;
    const long length = static_cast<long>(std::strlen(line));
    const long at = static_cast<long>(position);
    if (at >= length)
        return 0;
    const char c = line[at];
    bool found = false;
    if (IsName(c)) {
        found = NameChain(line, length, at, out);
    } else if (c == '(' || c == ')' || (mode == 0 && (c == '[' || c == ']'))) {
        const long other = MatchingBracket(line, length, at);
        if (other >= 0) {
            const long first = other < at ? other : at, last = other < at ? at : other;
            found = c == '(' || c == ')' ? Copy(line + first, last - first + 1, out)
                                         : Copy(line + first + 1, last - first - 1, out);
        }
    }
    if (!found)
        out[0] = 0;
    return found ? 1 : 0;
}

int GetExpressionAtCursor(char* out, int mode)
{
    out[0] = 0;
    if (CodePane.paneMode != kPaneSource || CodePane.textColumn < kTextStartColumn)
        return 0;
    // The line comes through the command buffer, which is kept.
    char saved[kLineBufferSize], line[kLineBufferSize];
    std::memcpy(saved, CommandBuffer, sizeof saved);
    const uint16_t sourceMode = ShowSourceMode;
    ShowSourceMode = kCopyLine;
    const int shown = ShowSourceLines(CodePaneFileName, CodePane.rowValue[CodePane.cursorRow]);
    ShowSourceMode = sourceMode;
    StrCopyLen(line, CommandBuffer);
    std::memcpy(CommandBuffer, saved, sizeof saved);
    if (!shown)
        return 0;
    return ExpressionInLine(line, CodePane.textColumn - kTextStartColumn, out, mode);
}
