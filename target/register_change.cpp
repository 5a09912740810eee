// Changing one register row: from a typed line (R, CP0) or from a value
// text (_NAME=value, the register window), then write-back and re-read.
#include <cinttypes>
#include <cstdio>

#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/option_table.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"
#include "target/register_internal.h"

namespace {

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

}   // namespace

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
    char* const commandCursor = ParseCursor;
    if (interactive) {
        PrintChangePrompt(row);
        ReadNextCommandLine();
        StrCopyLen(line, InputLine);
        ParseCursor = line;
    }
    uint32_t high = 0, low = 0;
    const bool ends = AtEndOrDot(ParseCursor);
    if (!ends)
        ParseHex64(&high, &low);
    if (interactive)
        ParseCursor = commandCursor;
    if (ends)
        return 1;
    if (EngineErrorWord)
        return EngineErrorWord;
    SetRowValue(row, (uint64_t{high} << 32) | low);
    if (WriteBackRow(row) != 0)
        return kChangeWriteFailed;
    ReloadRow(row);
    if (row == kRowPc) {
        ShowCodeAt(nullptr, 0);
        RequestScreenRefresh();
    }
    return 0;
}
