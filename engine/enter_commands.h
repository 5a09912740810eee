// Enter and port I/O commands: E changes memory in a dialogue or from a
// data list; PI and PO read and write I/O ports.
#pragma once

#include <cstdint>

// Command handlers at the parse cursor.
void CmdEnter();     // E[size] [address][,data-list]
void CmdPortIn();    // PI[size] address[,end] | PI[size] address,/C[,/S]
void CmdPortOut();   // PO[size] address,value[,/C[delay]]

// The address after the last item E wrote: the default of the next E.
extern uint32_t EnterNextAddress;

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
