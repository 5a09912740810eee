// Enter and port I/O commands.
#pragma once

#include <cstdint>

// A data list: up to 16 values separated by ','; for the size B also
// characters in single quotes, one value each; for S and L floating-point
// numbers (the float's or the double's bits). It ends at '/' or at the end
// of the text. Returns the count (0 for an empty list); more than 16 values,
// a bad value or an unclosed quote set EngineErrorWord.
constexpr int kDataListMax = 16;
int ParseDataList(uint64_t values[kDataListMax]);

extern uint32_t EnterBytesWritten;   // bytes written by the last WriteDataList
// Writes the data list at the parse cursor from the address with verify;
// returns the address after the last item written.
uint32_t WriteDataList(uint32_t address);
