// Code-window events and code-pane actions.
#pragma once

#include <cstdint>

// OPTION settings word: low four bits execution mode, bit 6 clear = display
// swap on, bit 7 forced break.
extern uint16_t CodeDisplayOptionBits;

void RefreshAfterAction();   // redraws the code pane and the command area
// The text of line `line` of the view the windows search (the command
// area's scroll-back, the source file or the disassembly); 0 with a line,
// 0xFFFF past the end.
uint16_t FetchEngineLineText(uint32_t line, char* out);

// The C expression under the code cursor into out (1024 bytes): 1, or 0
// when there is none. Mode 0 (inspect and watch) also takes '[' and ']'.
int GetExpressionAtCursor(char* out, int mode);
