// The target's system-call service: its entry address and the SYSC command.
#pragma once

#include <cstdint>

// The address of the target's system-call entry; 0 while the service is off.
extern uint32_t SystemCallEntry;

// SYSC at the parse cursor.
void CmdSystemCall();
