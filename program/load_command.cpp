// No program loader exists yet: a load fails as a command that is not
// available.
#include "program/load_command.h"

#include "engine/handover.h"

uint16_t LoadProgressState = 0;

void LoadProgram()
{
    ShowError(34);
}
