// Run commands from the function keys and the plug-in.
#include "engine/code_events.h"
#include "engine/codepane.h"
#include "engine/exec.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "target/emu_breakpoints.h"

void KeyRunCommand(int mode)
{
    if (RefuseWhileRunning())
        return;
    ErrorBoxMode = 1;
    KeyBindingMode = 0;   // raw keys while the target runs
    PendingBreakpointCommand = 0;
    CommandBuffer[0] = 0;
    ParseCursor = CommandBuffer;
    // As the go of a key lists no registers at its stop, neither do its steps.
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
    ErrorBoxMode = 0;
    KeyBindingMode = 1;
}
