// The 16 watch entries: memory ranges with the dump's range syntax and C
// expressions, added by W (or from a window), deleted by Y, and each drawn
// as one line of the watch window.
#include <cstring>

#include "engine/code_events.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/memory_display.h"
#include "engine/memory_internal.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "program/types.h"
#include "program/watch_list.h"
#include "program/watch_internal.h"
#include "resources/message_ids.h"
#include "target/registers.h"
#include "target/run_control.h"

WatchEntry WatchList[kWatchEntries];
int16_t WatchCount;

namespace {

constexpr unsigned kAlreadyShown = 0xFFFF;   // the dump's range parser showed its message

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

bool SameEntry(const WatchEntry& a, const WatchEntry& b)
{
    return a.start == b.start && a.second == b.second && a.count == b.count && a.format == b.format &&
        a.size == b.size && a.end == b.end && (a.count != kCWatch || std::strcmp(a.text, b.text) == 0);
}

// A memory entry from the dump's range syntax at text; 0 or the message.
unsigned MemoryEntry(const char* text, WatchEntry* e)
{
    char range[kLineBufferSize];
    StrCopyLen(range, text);
    char* saved = ParseCursor;
    ParseCursor = range;
    const int refused = DumpMemoryCore(1);
    ParseCursor = saved;
    if (refused)
        return kAlreadyShown;
    *e = WatchEntry{DumpState.next,
                    0,
                    static_cast<uint16_t>(DumpState.count),
                    DumpState.radix,
                    DumpState.size,
                    DumpState.end,
                    {},
                    {}};
    return 0;
}

// True when the C expression evaluates at the PC and uses a variable.
bool EvaluatesWithVariable(const char* text, ValueRecord* v)
{
    ResetValidityRange();
    const uint16_t saved = EngineErrorWord;
    EngineErrorWord = 0;
    const uint16_t error = EvalCExpression(v, GetTargetPc(), text, false);
    EngineErrorWord = saved;
    return error == 0 && ValidityRange.variables != 0;
}

// A C entry: the expression must evaluate at the PC and use a variable.
unsigned CEntry(const char* text, WatchEntry* e)
{
    if (std::strlen(text) >= sizeof e->text)
        return kMessageBadData;
    ValueRecord v;
    if (!EvaluatesWithVariable(text, &v))
        return kMessageBadData;
    *e = WatchEntry{0, 0xFFFFFFFF, kCWatch, v.type, 0, 0, {}, {}};
    StrCopyLen(e->text, text);
    return 0;
}

// A held entry whose expression evaluates now takes the type it has.
bool TakeTypeAgain(WatchEntry& e)
{
    ValueRecord v;
    if (!EvaluatesWithVariable(e.text, &v))
        return false;
    e.format = v.type;
    e.heldDeclaration[0] = 0;
    return true;
}

unsigned NewEntry(uint16_t source, const char* text, WatchEntry* e)
{
    if (RunState & kRunRunning)
        return kMessageTargetRunning;
    if (WatchCount >= static_cast<int16_t>(kWatchEntries))
        return kMessageWatchFull;
    const char* p = SkipBlanks(text);
    unsigned refused;
    if (source != kWatchFromCommand)
        refused = CEntry(p, e);
    else if (*p == '?')
        refused = CEntry(SkipBlanks(p + 1), e);
    else
        refused = MemoryEntry(p, e);
    if (refused)
        return refused;
    for (int16_t i = 0; i < WatchCount; ++i)
        if (SameEntry(WatchList[i], *e))
            return kMessageWatchDuplicate;
    return 0;
}

void AskForWatchWindow()
{
    if (EngineInTaskFlag) {
        UiRequestCode = RequestWatch;
        YieldToGui();
    }
    RequestScreenRefresh();
}

// Removes entry i, the later ones moving up, with its lines in the list.
void RemoveEntry(int16_t i)
{
    DropWatchEntryLines(i);
    for (int16_t j = i; j + 1 < WatchCount; ++j)
        WatchList[j] = WatchList[j + 1];
    --WatchCount;
}

// A held entry shows the declaration it had; no value.
void PrintHeldEntry(const WatchEntry& e)
{
    ConPuts(e.heldDeclaration);
    ConPuts(e.text);
    ConPuts(" = ????");
}

void PrintDeclaredValue(ValueRecord* v, const char* expression, bool valid)
{
    PrintValueDeclaration(v);
    ConPuts(expression);
    ConPuts(" = ");
    if (valid)
        FormatTypedValue(v, kFormatFull);
    else
        ConPuts("????");
}

}   // namespace

int AddWatchEntry(uint16_t source, const char* text)
{
    static WatchEntry added;
    const unsigned refused = NewEntry(source, text, &added);
    if (refused) {
        if (source == kWatchFromCommand && refused != kAlreadyShown)
            CommandAbort(refused);
        return 1;
    }
    WatchList[WatchCount++] = added;
    AskForWatchWindow();
    return 0;
}

void AddWatchAtCursor()
{
    char text[kLineBufferSize];
    if (!GetExpressionAtCursor(text, 0) || AddWatchEntry(kWatchFromCursor, text) != 0)
        SetMessage(kStatusNoWatch, MessageTableRange);
}

namespace {

// W alone lists the watch lines on the console.
void ListWatches()
{
    const uint16_t lines = FillWatchList();
    for (uint16_t i = 0; i < lines; ++i) {
        ConPutChar('\n');
        ConPuts(WatchLines.lines[i]);
    }
}

}   // namespace

void CmdWatchAdd()
{
    // The size letter follows the command letter within the keyword, as
    // for the dump.
    if (*SkipBlanks(CommandBuffer + 1) == '\0')
        ListWatches();
    else
        AddWatchEntry(kWatchFromCommand, CommandBuffer + 1);
}

void CmdWatchDelete()
{
    if (RunState & kRunRunning)
        CommandAbort(kMessageTargetRunning);
    if (WatchCount == 0)
        return;
    bool chosen[kWatchEntries] = {};
    char* p = SkipBlankChars(ParseCursor);
    if (*p == '*') {
        for (bool& c : chosen)
            c = true;
    } else {
        ParseCursor = p;
        for (;;) {
            const uint32_t n = ParseDecimalArg();
            if (EngineErrorWord || n == 0 || n > static_cast<uint32_t>(WatchCount))
                CommandAbort(kMessageBadData);
            chosen[n - 1] = true;
            SkipBlanksAtCursor();
            if (*ParseCursor != ',')
                break;
            ++ParseCursor;
        }
    }
    for (int16_t i = WatchCount; i-- > 0;)
        if (chosen[i])
            RemoveEntry(i);
    RequestScreenRefresh();
}

void DeleteAllWatchEntries()
{
    while (WatchCount > 0)
        RemoveEntry(static_cast<int16_t>(WatchCount - 1));
    RequestScreenRefresh();
}

void HoldWatchDeclarations()
{
    for (int16_t i = 0; i < WatchCount; ++i) {
        WatchEntry& e = WatchList[i];
        if (e.count != kCWatch || e.heldDeclaration[0])
            continue;   // a memory range, or already held from a reading before
        ValueRecord v{};
        v.type = e.format;
        BeginConsoleCapture(e.heldDeclaration);
        PrintValueDeclaration(&v);
        EndConsoleCapture();
    }
}

void RetypeWatchEntries()
{
    for (int16_t i = 0; i < WatchCount; ++i)
        if (WatchList[i].count == kCWatch)
            TakeTypeAgain(WatchList[i]);
}

int DrawWatchEntry(char line[], uint16_t n)
{
    WatchEntry& e = WatchList[n];
    char number[6];
    U16ToDecimal(number, static_cast<uint16_t>(n + 1));
    BeginConsoleCapture(line);
    ConPuts(n + 1 < 10 ? " " : "");
    ConPuts(number);
    ConPuts("| ");
    int valid = 1;
    if (e.count != kCWatch) {
        const uint16_t size = SizeLetter;
        SizeLetter = e.size;
        const char* format = IsIntegerSize(e.size) ? DumpItemFormats[e.format + DumpSizeIndex(e.size)] : nullptr;
        PrintDumpLine(e.start, static_cast<uint8_t>(e.format), format, e.count, kDumpLineNamed);
        SizeLetter = size;
    } else if (e.heldDeclaration[0] && !TakeTypeAgain(e)) {
        valid = 0;
        PrintHeldEntry(e);
    } else {
        ResetValidityRange(e.start, e.second);
        ValueRecord v;
        VariableListMode = 0;
        const uint16_t saved = EngineErrorWord;
        EngineErrorWord = 0;
        const uint32_t stored = e.format == kUntypedValue ? kBasicInt : e.format;
        if (EvalCExpression(&v, GetTargetPc(), e.text, false) != 0 ||
            !TypesEqual(v.type == kUntypedValue ? kBasicInt : v.type, stored, 0)) {
            valid = 0;
            v = ValueRecord{};
            v.type = stored;
        }
        EngineErrorWord = saved;
        PrintDeclaredValue(&v, e.text, valid != 0);
    }
    EndConsoleCapture();
    return valid;
}
