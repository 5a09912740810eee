// Changing one register row: from a typed line (R, CP0) or from a value
// text (_NAME=value, the register window), then write-back and re-read.
#include <cinttypes>
#include <cstdio>

#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"
#include "target/register_internal.h"

namespace {

constexpr int kMaxHexDigits = 16;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void PrintChangePrompt(int row)
{
    const RegisterDescriptor& r = RegisterTable[row];
    if (RowIs64Bit(row)) {
        if (row < kFirstCp0Row) {
            char decimal[24];
            std::snprintf(decimal, sizeof decimal, "%" PRId64, static_cast<int64_t>(RowValue(row)));
            ConsolePrintf("\n%-4s=(dec)%s   (hex)%08lX%08lX    ", r.name, decimal, *r.high, *r.low);
        } else {
            ConsolePrintf("\n%-8s= %08lX%08lX    ", r.name, *r.high, *r.low);
        }
    } else if (row < kFirstCp0Row) {
        ConsolePrintf("\n%-4s=(dec)%11ld   (hex)%08lX   ", r.name, *r.low, *r.low);
    } else {
        ConsolePrintf("\n%-8s= %08lX    ", r.name, *r.low);
    }
}

bool AtEndOrDot(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0' || *p == '.';
}

}  // namespace

int ParseHex64(char** cursor, uint64_t* value)
{
    char* p = *cursor;
    while (*p == ' ' || *p == '\t')
        ++p;
    uint64_t v = 0;
    int digits = 0;
    for (int d; digits < kMaxHexDigits && (d = HexDigit(*p)) >= 0; ++p, ++digits)
        v = (v << 4) | static_cast<uint64_t>(d);
    if (digits == 0 || HexDigit(*p) >= 0) {
        EngineErrorWord = 1;
        return 1;
    }
    *cursor = p;
    *value = v;
    return 0;
}

// Mode 6. Interactive: the row is shown and a line is read; an empty line or
// one starting with '.' ends the sequence (1). Otherwise the value text is at
// the parse cursor.
int ChangeRegisterRow(int interactive, int row)
{
    if (row < 0 || row >= kRegisterRows || RegisterTable[row].flags == kRegisterReadOnly) {
        EngineErrorWord = 1;
        return 1;
    }
    char line[kLineBufferSize];
    char* text = ParseCursor;
    if (interactive) {
        PrintChangePrompt(row);
        ReadNextCommandLine();
        StrCopyLen(line, InputLine);
        text = line;
    }
    if (AtEndOrDot(text))
        return 1;
    uint64_t value = 0;
    if (ParseHex64(&text, &value) != 0)
        return EngineErrorWord;
    if (!interactive)
        ParseCursor = text;
    SetRowValue(row, value);
    if (WriteBackRow(row) != 0)
        return kChangeWriteFailed;
    ReloadRow(row);
    if (row == kRowPc) {
        ShowCodeAt(nullptr, 0);
        RequestScreenRefresh();
    }
    return 0;
}
