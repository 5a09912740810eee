// The code pane: region 1 of the text screen, showing a source file with
// line numbers or disassembly with label and source rows; the PC, breakpoint
// and cursor marks, the view of every source file, the 32-step history of
// the places shown, and the scroll-thumb positions of the code windows.
#pragma once

#include <cstdint>

#include "engine/textscreen.h"

// ---- Code pane state ----
constexpr uint16_t kPaneNone = 0, kPaneDisasm = 1, kPaneSource = 2;
constexpr uint16_t kDisplayDisasm = 0, kDisplaySource = 2;
// Row kinds of a disassembly display.
constexpr uint8_t kRowInstruction = 0, kRowLabel = 1, kRowSourceLine = 2;
// The PC's line when the PC lies in another file.
constexpr uint32_t kNoPcLine = 0xFFFFFFFF;
constexpr uint16_t kTextStartColumn = 5;   // source text starts right of "NNNN|"
// Row marks.
constexpr CellAttribute kMarkPc = 0x60, kMarkBreakpoint = 0x0F, kMarkHistory = 0x20, kMarkCursor = 0x30,
                        kAttrLineNumber = 3;
constexpr uint16_t kShowAfterRun = 0x1000;
constexpr uint16_t kCursorMarkSuppressed = 0x8000;

extern uint16_t CodeDisplayMode;      // the next display: 0 disassembly, 2 source
extern uint32_t CodePaneAddress;      // where a disassembly display starts
extern uint32_t CodeCursorModeFlag;   // 1 while keys move the code cursor

// Indexed by screen row; the pane's rows are screen rows 1 up to the split
// row. Row 0 is the title row, so the kind at [0] is the row before the first.
// The value after the last row is the next row's address in disassembly.
struct CodePaneStateRecord {
    uint16_t paneMode;                        // kPane...
    uint32_t rowValue[kScreenCellRows + 1];   // address, or line number
    uint8_t rowKind[kScreenCellRows + 1];
    uint16_t moduleIndex;                       // of the pane's source file
    uint32_t lineCount;                         // of the pane's file, as far as known
    uint32_t pcLine = kNoPcLine;                // the PC's line in the pane's file
    uint16_t cursorColumn = kTextStartColumn;   // screen column of the code cursor
    uint16_t cursorRow = 1;                     // screen row of the code cursor
    uint16_t textColumn = kTextStartColumn;     // 5 + the cursor's position in its line
    uint16_t markerRow;                         // PC mark, 0 none
    CellAttribute markerCells[kScreenColumns];
    uint16_t highlightRow;   // history highlight, 0 none
    CellAttribute highlightCells[kScreenColumns];
    uint16_t drawnContent;         // 1 disassembly, 2 source
    uint32_t savedSourceLine;      // the first row's line when source was left
    uint16_t showReason;           // kShowAfterRun after a run, 0 after a step
    uint16_t cursorMarkSuppress;   // kCursorMarkSuppressed while text is selected
    uint16_t cursorField;          // disassembly cursor field: column 0, 9 or 21
};
extern CodePaneStateRecord CodePane;
// The pane's file and horizontal offset are CodePaneFileName and
// CodePaneHorizontalOffset (program/source_files.h), which the source
// reader prints by.

// Set whenever the title changes (file name, symbol at the cursor row, or
// "Code"); the interface copies it into the caption and clears it.
constexpr int kCodePaneTitleSize = 256;
extern char CodePaneTitle[kCodePaneTitleSize];
extern const char* CodePaneTitlePtr;

// ---- Position history ----
constexpr int kPositionHistorySize = 32;
constexpr uint16_t kHistoryDisasm = 0xFFFE, kHistoryEmpty = 0xFFFF;
struct PositionHistoryEntry {
    uint16_t module;   // kHistoryDisasm, kHistoryEmpty or a module index
    uint32_t value;    // the first row's line or address
    uint16_t kindBefore;
    uint16_t markerRow;
};
struct PositionHistoryState {
    PositionHistoryEntry entries[kPositionHistorySize];   // newest first
    uint16_t index;
};
extern PositionHistoryState CodePositionHistory;

// ---- The view each code window keeps ----
constexpr int kViewFileNameSize = 256;
struct CodeViewRecord {
    uint32_t firstValue;   // the first row's line (or address)
    uint32_t cursorColumn;
    uint32_t cursorRow;
    uint32_t textColumn;
    uint32_t horizontalOffset;
    uint32_t paneMode;
    char fileName[kViewFileNameSize];
    uint32_t displayMode;
    uint32_t valid;
    uint32_t moduleIndex;
    uint32_t lineCount;
};

// ---- Showing code ----
// At the PC (null file: disassembly from CodePaneAddress) or at a line.
void ShowCodeAt(const char* file, uint32_t line);
// The code at the PC: CodePaneAddress = the PC (a multiple of 4); in the
// source display the PC's source line.
void ShowCodeAtPc();
void CodePaneShowFileLine(const char* file, uint32_t line);
void ShowSourceFileInPane(const char* file, uint32_t firstLine);
// 0 shown, 1 the file has no such line (nothing changes).
int ShowSourceFile(const char* file, uint32_t firstLine, int resetColumn);
// Whether the source reader's search found the file nowhere.
bool SourceFileMissing(const char* file);
void ShowDisasmAtCurrent();
void DrawDisasm(int kindBefore);
void DrawDisasmRow(uint16_t row);
// The address n rows before the first row becomes CodePaneAddress; returns
// the kind of the row before it.
int BackUpRows(int n);
void RefreshCodePane();
// The jump of the interface: a line of the pane's file, or an address.
void JumpCodePane(const char* text);

// ---- Modes ----
void SetPaneMode(int mode);
void SwitchCodeDisplay(int newMode, int atCursor);
void ToggleCodeCursorMode();
// The caret on the code cursor: its text column in source, its cursor field
// in disassembly.
void PlaceCodeCursorCaret();

// ---- Marks ----
void MarkRow(uint16_t row, CellAttribute attribute);
void ClearCurrentLineMarker();
void ClearHistoryHighlight();
void MarkCodeCursorRow(int on);
void UnmarkCodeCursorRow();
void RemarkCodeCursorRow();
void MarkBreakpointLineNumber(uint16_t row);

// ---- Cursor and paging (each works in region 1) ----
void CodePaneLineUp();
void CodePaneLineDown();
void CodePanePageUp(int toStart);
void CodePanePageDown(int toEnd);
int CursorLeftOne();
int CursorRightOne(uint32_t lineLength);
uint32_t CodeCursorLineLength();   // of the code cursor's source line
void CursorWordLeft();
void CursorWordRight();
void CursorLineStart();
void CursorLineEnd();
void AdjustSourceCursor();
void CycleDisasmCursorField();
// The thumb of a code window's scroll bar moved to position (0..1000).
void CodePaneThumb(uint32_t position);

// ---- History and views ----
void InitPositionHistory();
void ClearPositionHistory();
void PushPositionHistory();
int StepPositionHistory(int direction);   // 0 older, 1 newer; 1 shown
void SaveRestoreCodeView(CodeViewRecord* record, int restore);

// ---- Scroll positions (0..1000) ----
void CodeScrollPos();
uint32_t GetCodeScrollPos();   // for the interface, which also calls it directly

// ---- The PC's file or function ----
// mode 1 the source module, 0 the function holding the PC: its name in the
// MessageBuffer; 1 found, 0 nothing holds the PC.
int GetPcScopeRange(int mode, uint32_t* start, uint32_t* length);

// Runs work with region 1 current, then restores the region it found.
template <class Work> void InCodeRegion(Work&& work)
{
    uint16_t previous = TextScreen.region;
    if (previous != kRegionCode)
        SwitchRegion(previous, kRegionCode);
    work();
    if (previous != kRegionCode)
        SwitchRegion(kRegionCode, previous);
}
