// Source locations: file:line, a line of the code pane's file, the
// current PC, or a function name with an optional line offset (main+3),
// which without a line entry at its address is found in the source by the
// line that names it.
#include <cstdint>
#include <cstring>

#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "platform/system/shift_jis.h"
#include "program/evaluator.h"
#include "program/modules.h"
#include "program/scopes.h"
#include "program/source_files.h"
#include "program/symbols.h"
#include "target/registers.h"

namespace {

constexpr uint32_t kFunctionSearchLines = 40;
constexpr uint16_t kCopyLine = 3;

bool IsDelimiter(char c)
{
    return c == '\0' || c == ' ' || c == '\t' || std::strchr("+-*/&|!^<>=()[],%", c) != nullptr;
}

bool IsDigits(const char* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return n > 0;
}

// A number too large for 32 bits stays the largest, a line no file has,
// rather than wrapping round to another line.
uint32_t ReadDecimal(const char** p)
{
    uint32_t n = 0;
    while (**p >= '0' && **p <= '9') {
        const auto digit = static_cast<uint32_t>(*(*p)++ - '0');
        n = n > (UINT32_MAX - digit) / 10 ? UINT32_MAX : n * 10 + digit;
    }
    return n;
}

bool SetLocationFile(const char* file, std::size_t length)
{
    if (length >= kLocationBufferSize)
        return false;
    std::memcpy(LocationBuffer, file, length);
    LocationBuffer[length] = '\0';
    return true;
}

// The file and line of the line entry nearest after the address that
// FindLineByAddress left.
bool FollowingLineEntry(uint32_t* line)
{
    if (NextLineModule == kNoNextLine)
        return false;
    CurrentModule = NextLineModule;
    *line = GetLineEntry(::NextLineEntry)->line;
    GetNameText(GetModuleRecord(NextLineModule)->name, LocationBuffer);
    return true;
}

// The file and line of an address; a function without a line entry at its
// start is looked for in the source above its next line.
bool LineOfAddress(uint32_t address, const char* function, uint32_t* line)
{
    if (const char* file = FindLineByAddress(address, line))
        return StrCopyLen(LocationBuffer, file) != 0;
    if (function == nullptr) {
        if (!LineBeforeAddressFound)
            return false;
        *line = LineAtOrBefore;
        return StrCopyLen(LocationBuffer, LineFileName) != 0;
    }
    uint32_t next;
    if (!FollowingLineEntry(&next))
        return false;
    *line = FindFunctionLine(LocationBuffer, next, function, kFunctionSearchLines);
    return *line != 0;
}

}   // namespace

bool LineNamesFunction(const char* line, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (const char* p = line;;) {
        while (*p == ' ' || *p == '\t' || *p == '*')
            ++p;
        if (static_cast<signed char>(*p) < 'A')
            return false;
        const char* word = p;
        while (IsCIdentChar(static_cast<unsigned char>(*p)))
            ++p;
        if (p == word)
            return false;
        if (static_cast<std::size_t>(p - word) == length && std::strncmp(word, name, length) == 0) {
            const char* after = p;
            while (*after == ' ' || *after == '\t')
                ++after;
            if (*after == '(')
                return true;
        }
    }
}

uint32_t FindFunctionLine(const char* file, uint32_t from, const char* name, uint32_t lines)
{
    char saved[kLineBufferSize];
    std::memcpy(saved, CommandBuffer, sizeof saved);
    const uint16_t mode = ShowSourceMode;
    ShowSourceMode = kCopyLine;
    uint32_t found = 0;
    for (uint32_t n = from, i = 0; n >= 1 && i < lines && found == 0; --n, ++i)
        if (ShowSourceLines(file, n) && LineNamesFunction(CommandBuffer, name))
            found = n;
    ShowSourceMode = mode;
    std::memcpy(CommandBuffer, saved, sizeof saved);
    return found;
}

int ParseSourceLocation(const char** text, uint32_t* line)
{
    const char* p = *text;
    if (*p == ':')
        return 1;
    const char* q = p;
    while (!IsDelimiter(*q)) {
        if (q[0] == ':' && q[1] == ':')
            q += 2;
        else if (*q == ':')
            break;
        else
            q += IsShiftJisLeadByte(static_cast<unsigned char>(*q)) && q[1] ? 2 : 1;
    }
    const std::size_t length = static_cast<std::size_t>(q - p);
    if (*q == ':') {
        if (!SetLocationFile(p, length))
            return 1;
        ++q;
        while (*q == ' ' || *q == '\t')
            ++q;
        *line = ReadDecimal(&q);
        *text = q;
        return 0;
    }
    uint32_t n = 0;
    if (IsDigits(p, length)) {
        if (CodePaneFileName[0] == '\0')
            return 1;
        StrCopyLen(LocationBuffer, CodePaneFileName);
        n = ReadDecimal(&p);
    } else {
        char name[kLocationBufferSize];
        if (!SetLocationFile(p, length))
            return 1;
        StrCopyLen(name, LocationBuffer);
        uint32_t address = GetTargetPc();
        if (length != 0 && !GetSymbolAddress(name, &address) && !StaticAddressOfAnyFile(name, &address, GetTargetPc()))
            return 1;
        if (!LineOfAddress(address, length ? name : nullptr, &n))
            return 1;
    }
    if (*q == '+' || *q == '-') {
        const char sign = *q++;
        const uint32_t offset = ReadDecimal(&q);
        n = sign == '+' ? n + offset : n - offset;
    }
    if (*q != '\0' && *q != ' ' && *q != '\t' && *q != ',' && *q != ')')
        return 1;
    *line = n;
    *text = q;
    return 0;
}
