// R and CP0, the _NAME=value assignment, and CmdRegister, the one handler
// through which the command line, the register window and the dialogs reach
// the register cache.
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
#include "target/register_internal.h"

namespace {

constexpr int kCp0SectionLines = 27;

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Rows changed one after another from the named one: up to LO for the
// general rows, up to the last CP0 row for CP0 rows.
void ChangeRowSequence(int row)
{
    const int last = row <= kRowLo ? kRowLo : kRegisterRows - 1;
    for (; row <= last; ++row) {
        if (row == kRowStatusFields)
            continue;
        const int result = ChangeRegisterRow(1, row);
        RequestScreenRefresh();
        if (result != 0)
            break;
    }
}

// Mode 3: `id` 0 the name at the cursor starts an interactive sequence; `id`
// 1 the text is "_NAME = value". -1 when no register is named.
int RegisterCommandLine(int id)
{
    SkipBlanksAtCursor();
    if (id == 1) {
        if (*ParseCursor != '_') {
            EngineErrorWord = 1;
            return 1;
        }
        ++ParseCursor;
    }
    unsigned length = 0;
    const int row = FindRegisterRow(ParseCursor, &length);
    if (row < 0)
        return -1;
    ParseCursor += length;
    if (id == 0) {
        ChangeRowSequence(row);
        return 0;
    }
    SkipBlanksAtCursor();
    if (*ParseCursor != '=') {
        EngineErrorWord = 1;
        return 1;
    }
    ++ParseCursor;
    const int result = ChangeRegisterRow(0, row);
    RequestScreenRefresh();
    return result;
}

int CacheOperation(int id, intptr_t argument)
{
    const int row = static_cast<int>(argument);
    switch (id) {
    case kCacheLineCount:
        return kCp0SectionLines;
    case kCacheWriteBack:
        return row == kAllRows ? WriteBackRegisters() : WriteBackRow(row);
    case kCacheReload:
        return row == kAllRows ? ReloadAllRows() : ReloadRow(row);
    case kCacheClear:
    case kCacheIncrement:
    case kCacheDecrement:
        return StepRowValue(row, id);
    default:
        return 1;
    }
}

int PrintRegisters(int id, intptr_t argument)
{
    if (argument == kAllRows && id == kRegisterSetGeneral)
        PrintRegisterListing();
    else if (argument == kAllRows && id == kRegisterSetCp0)
        PrintCp0Listing();
    else if (argument >= 0 && argument < kRegisterRows)
        PrintRegisterLine(static_cast<int>(argument) + (id == kRegisterSetCp0 ? kFirstCp0Row : 0));
    return 0;
}

// R and CP0: the listing without a name, else the interactive sequence.
void RegisterCommand(int set)
{
    if (CmdRegister(nullptr, 0, kModeCommand, 0) < 0)
        CmdRegister(nullptr, set, kModePrint, kAllRows);
    if (EngineErrorWord != 0)
        ShowError(kMessageBadData);
}

}   // namespace

unsigned MatchRegisterName(const char* keyword, const char* text)
{
    unsigned n = 0;
    for (; keyword[n] != '\0'; ++n)
        if (UpperCase(text[n]) != UpperCase(keyword[n]))
            return 0;
    if (n == 0 || IsCIdentChar(static_cast<unsigned char>(text[n])))
        return 0;
    return n;
}

int FindRegisterRow(const char* text, unsigned* length)
{
    for (int row = kRegisterRows - 1; row >= 0; --row) {
        const RegisterDescriptor& r = RegisterTable[row];
        unsigned n = MatchRegisterName(r.name, text);
        if (n == 0)
            n = MatchRegisterName(r.alias, text);
        if (n != 0) {
            *length = n;
            return row;
        }
    }
    return -1;
}

int CmdRegister(void* context, int id, int mode, intptr_t argument)
{
    switch (mode) {
    case kModeCommand:
        return RegisterCommandLine(id);
    case kModePrint:
        return PrintRegisters(id, argument);
    case kModeChange:
        return ChangeRegisterRow(id == 0, static_cast<int>(argument) + (id == kRegisterSetCp0 ? kFirstCp0Row : 0));
    case kModeCache:
        return CacheOperation(id, argument);
    case kModeDialog:
        return RegisterValueDialog(static_cast<int>(argument) + (id == kRegisterSetCp0 ? kFirstCp0Row : 0));
    case kModeFillField:
    case kModeReadField:
        return RegisterValueField(context, mode, static_cast<int>(argument));
    default:
        return 1;
    }
}

int RegisterAssignment(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    unsigned length = 0;
    if (*p != '_' || FindRegisterRow(p + 1, &length) < 0)
        return 0;
    char line[kLineBufferSize];
    StrCopyLen(line, p);
    ParseCursor = line;
    // An emulator failure is told by the result, not by the error word,
    // which holds the emulator's code (1 included).
    const int result = CmdRegister(nullptr, 1, kModeCommand, 0);
    if (result == kChangeWriteFailed)
        PrintEmuErrorText();
    else if (result != 0 && EngineErrorWord != 0)
        ShowError(kMessageBadData);
    return 1;
}

void CmdR() { RegisterCommand(kRegisterSetGeneral); }

void CmdCp0() { RegisterCommand(kRegisterSetCp0); }
