// The program load command.
#pragma once

#include <cstdint>

// 0 console progress, 1 a progress dialog wanted.
extern uint16_t LoadProgressState;
void LoadProgram();   // file name at the parse cursor
