// Assignment lines and the "." command: NAME=value gives a register or a
// symbol a value. Neither the register commands nor the symbol store take
// values from the command line yet, so both answer with the command error.
#include "engine/interpreter.h"

void RunAssignmentLine() {
  CmdNotAvailable();
}

void CmdSymbolAssign() {
  EngineErrorWord = 1;   // the interpreter reports the command error
}
