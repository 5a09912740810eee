// The hardware-break handler before the hardware-break settings exist: no
// channel is ever set, so disabling one changes nothing and every query
// answers 0.
#include "target/registers.h"

int CmdHwBreak(void*, int, int, intptr_t)
{
    return 0;
}
