// No emulator connection is open: a reset has nothing to reach.
#include "target/emulator_calls.h"

void EmuReset()
{
}
