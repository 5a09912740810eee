// Run commands from the function keys and the plug-in, and the internal
// codes the windows send through the mailbox.
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/task.h"
#include "target/emu_breakpoints.h"

void KeyRunCommand(int) {
  if (RefuseWhileRunning()) return;
  ErrorBoxMode = 1;
  KeyBindingMode = 0;  // raw keys while the target runs
  PendingBreakpointCommand = 0;
  CommandBuffer[0] = 0;
  // The mode (0 go, 1 go until return, 2 come, 3 trace, 4 step) is carried
  // out by the execution-control commands once they are part of the engine.
  ErrorBoxMode = 0;
  KeyBindingMode = 1;
}

void DispatchInternalKeyCode() {
  uint16_t code = EngineInputMailbox.EngineKeyCode;
  EngineInputMailbox.EngineKeyCode = 0;
  if (code != KeyQuitCode) return;
  SaveHistoryState();
  CloseKeystrokeRecordFile();
  TaskParkLoop();
}
