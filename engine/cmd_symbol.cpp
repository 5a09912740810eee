// Assignment lines and the "." command: _REG=value sets a register,
// NAME=value defines a symbol of the user, NAME=CAN deletes it. The text is
// taken from the line as typed, so that a value may hold commas inside
// parentheses.
#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/lineeditor.h"
#include "engine/macro.h"
#include "engine/strfuncs.h"
#include "program/evaluator.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "target/registers.h"
#include "target/run_control.h"

namespace {

// "\n シンボルを登録しました" in Shift-JIS.
constexpr char kSymbolRegistered[] = "\n \x83V\x83\x93\x83{\x83\x8B\x82\xF0\x93o\x98^\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// User symbols carry no type.
constexpr std::uint32_t kNoType = 0;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

bool IsCancel(const char* value)
{
    return KeywordPrefixLength("CAN", value) != 0 && (value[3] == '\0' || IsBlank(value[3]));
}

// NAME=value, NAME=CAN or NAME (the value then comes from the keyboard).
void AssignSymbol(const char* text)
{
    text = SkipBlanks(text);
    char name[kLineBufferSize];
    std::size_t length = 0;
    while (text[length] != '\0' && !IsBlank(text[length]) && text[length] != '=') {
        name[length] = text[length];
        ++length;
    }
    name[length] = '\0';
    if (length == 0)
        CommandAbort(kMessageBadData);
    const char* rest = SkipBlanks(text + length);
    char value[kLineBufferSize];
    if (*rest == '=') {
        StrCopyLen(value, SkipBlanks(rest + 1));
    } else {
        ConPutChar('\n');
        EditCommandLine(value);
    }
    if (IsCancel(value)) {
        if (DeleteSymbol(name) != 0)
            CommandAbort(kMessageBadData);
        return;
    }
    const char* cursor = value;
    const std::uint32_t address = EvalCommandExpression(&cursor);
    // FFFFFFFF is the deletion mark of a symbol: refused as bad data.
    if (EngineErrorWord != 0 || address == kDeletedSymbol)
        CommandAbort(kMessageBadData);
    DeleteSymbol(name);
    if (AddSymbolSorted(name, address, kNoType) != 0)
        CommandAbort(kMessageStoreFull);
    if (MacroNestingDepth == 0)
        ConPuts(kSymbolRegistered);
}

}   // namespace

// A register name (_R1=5) goes to the register command; any other name is
// a symbol.
void RunAssignmentLine()
{
    PauseRunningTarget();
    const int wasRegister = RegisterAssignment(InputLine);
    ResumePausedTarget();
    if (wasRegister != 0)
        return;
    EngineErrorWord = 0;
    AssignSymbol(InputLine);
}

void CmdSymbolAssign()
{
    const char* text = SkipBlanks(InputLine);
    AssignSymbol(text + 1);   // after the "." keyword
}
