// The code pane: disassembly or source of the target's code in the upper
// part of the text screen.
#pragma once

#include <cstdint>

extern uint16_t CodeDisplayMode;     // next display: 0 disassembly, 2 source
extern uint32_t CodePaneAddress;     // where a disassembly display starts
extern uint32_t CodeCursorModeFlag;  // 1 while keys move the code cursor

void SetPaneMode(int mode);          // 0 none, 1 disassembly, 2 source
void DrawDisasm(int kind);
void ShowCodeAt(const char* file, uint32_t line);   // null file: at the PC
// Shows the pane's current source file from the given line.
void CodePaneShowFileLine(uint32_t line);
// Jumps the pane to a line of the current file (source) or an address
// expression (disassembly), as the code window's jump asks.
void JumpCodePane(const char* text);
