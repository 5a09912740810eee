// Where command lines come from: the queued built-in definitions, a
// breakpoint's command, the running macro, or the keyboard's line editor.
#include "engine/breakpoints.h"
#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/macro.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "target/run_control.h"

namespace {

constexpr int kCtrlS = 0x13;

// A line of the running body, or of the keyboard in its place for KEYIN.
int NextMacroLine()
{
    if (MacroBreakFlag != 0)
        return 0;
    // An Esc that stopped the body's run ends the body as one between its
    // lines does: a loop on G would start the target again at once.
    const int key = PollKey();
    if (key == kKeyEsc || UserStoppedRun()) {
        MacroBreakFlag = 2;
        return 0;
    }
    if (key == kCtrlS)
        ReadKey();
    if (MacroNextLine() == 0)
        return 0;
    const char* text = InputLine;
    while (*text == ' ' || *text == '\t')
        ++text;
    if (BlockLineMode == 0 && KeywordPrefixLength("KEYIN", text) != 0) {
        EditCommandLine(InputLine);
    } else {
        EchoMacroLine();
    }
    return 1;
}

}   // namespace

int GetNextCommandLine()
{
    if (ConsoleLastChar == '?' && BlockLineMode == 0)
        ConPutChar('\b');
    if (BuiltinQueueActive && NextBuiltinQueueLine())
        return 1;
    if (TakeBreakpointCommand())
        return 1;
    if (MacroNestingDepth > 0)
        return NextMacroLine();
    if (MacroBreakFlag == 2) {
        while (PollKey() != 0) { }
    }
    MacroBreakFlag = 0;
    // The prompt's own line: what an Esc stopped is over, before the line
    // and after it (a run of a function key that the user stopped while
    // the line was edited holds nothing back either).
    ForgetUserStop();
    EditCommandLine(InputLine);
    ForgetUserStop();
    return 1;
}

void ReadNextCommandLine()
{
    KeyNestingCounter = 0;
    if (GetNextCommandLine() == 0)
        AbortToMain();
    StrCopyLen(CommandBuffer, InputLine);
    ParseCursor = CommandBuffer;
}
