// The code pane: disassembly or source of the target's code in the upper
// part of the text screen.
#pragma once

#include <cstdint>

extern uint16_t CodePaneMode;        // 0 nothing shown yet, 1 disassembly, 2 source
extern uint16_t CodeDisplayMode;     // next display: 0 disassembly, 2 source
extern uint32_t CodePaneAddress;     // where a disassembly display starts
extern uint32_t CodeCursorModeFlag;  // 1 while keys move the code cursor
// The pane's title whenever it changes; the interface takes it into the
// current code window's caption and clears it.
extern const char* CodePaneTitlePtr;

// The view of the shared pane that each code window keeps while the other
// one is current.
struct CodeViewRecord {
    uint32_t firstLine;
    uint32_t cursorColumn;
    uint32_t cursorRow;
    uint32_t textColumn;
    uint32_t horizontalOffset;
    uint32_t paneMode;
    char fileName[256];
    uint32_t displayMode;
    uint32_t valid;          // 1 once saved
    uint32_t moduleIndex;
    uint32_t lineCount;
};

void SetPaneMode(int mode);          // 0 none, 1 disassembly, 2 source
void DrawDisasm(int kind);
void ShowCodeAt(const char* file, uint32_t line);   // null file: at the PC
// Shows the pane's current source file from the given line.
void CodePaneShowFileLine(uint32_t line);
// Jumps the pane to a line of the current file (source) or an address
// expression (disassembly), as the code window's jump asks.
void JumpCodePane(const char* text);
void ClearCurrentLineMarker();
// Redraws the pane from its rows (while the command region is current).
void RefreshCodePane();
// Keys move the code cursor (on) or edit the command line (off).
void ToggleCodeCursorMode();
// Save copies the pane's view into the record; restore copies it back
// without redrawing.
void SaveRestoreCodeView(CodeViewRecord& record, int restore);
// The code window's scroll position (0..1000) for the pane as it stands.
uint32_t GetCodeScrollPos();
// Mode 1: the source module that holds the PC, mode 0: the function; its
// name goes into the MessageBuffer. 1 when something holds the PC, else 0.
int GetPcScopeRange(int mode, uint32_t* start, uint32_t* length);
