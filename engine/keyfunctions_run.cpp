// Run commands from the function keys and the plug-in.
#include "engine/code_events.h"
#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/exec.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/textscreen.h"
#include "target/emu_breakpoints.h"

namespace {

// The run itself; as the go of a key lists no registers at its stop, neither
// do its steps.
void RunFromKey(int mode)
{
    switch (mode) {
    case 0:
        GoCore(kGoKey);
        break;
    case 1:
        GoCore(kGoKeyUntilReturn);
        break;
    case 2:
        RunToCursor();
        break;
    case 3:
        StepCommand(1, CodeDisplayMode, true);
        break;
    case 4:
        StepCommand(1, CodeDisplayMode + 1, true);
        break;
    default:
        break;
    }
}

// A run from the line editor's key wait: what it prints (the target's own
// output through the system calls) takes the place of the line being
// edited, and a prompt of its own follows it, after which the line starts
// again. Without it the line would be drawn over that output and take it
// out of the scroll-back.
void RunAboveEditLine(int mode)
{
    const uint8_t* before = ScrollBackRing.end;
    RunFromKey(mode);
    if (ScrollBackRing.end == before)
        return;
    if (TextScreen.cursorColumn != 0)
        ConPutChar('\n');
    ConPutChar(PromptChar);
}

}   // namespace

void KeyRunCommand(int mode)
{
    if (RefuseWhileRunning())
        return;
    const bool editing = KeyBindingMode == 1;
    ErrorBoxMode = 1;
    KeyBindingMode = 0;   // raw keys while the target runs
    PendingBreakpointCommand = 0;
    CommandBuffer[0] = 0;
    ParseCursor = CommandBuffer;
    if (editing)
        PrintAboveEditLine([mode] { RunAboveEditLine(mode); });
    else
        RunFromKey(mode);
    ErrorBoxMode = 0;
    KeyBindingMode = 1;
}
