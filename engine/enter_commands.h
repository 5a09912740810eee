// Enter and port I/O commands.
#pragma once

#include <cstdint>

extern uint32_t EnterBytesWritten;   // bytes written by the last WriteDataList
void WriteDataList(uint32_t address); // data at the parse cursor
