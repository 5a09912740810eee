// Code-window events and code-pane actions: the internal key codes the
// windows send, the run to the code cursor's line, the refresh after an
// action of the interface, and the lines the windows search.
#pragma once

#include <cstddef>
#include <cstdint>

// OPTION settings word: low four bits execution mode, bit 6 clear = display
// swap on, bit 7 forced break.
extern uint16_t CodeDisplayOptionBits;
// OPTION's code size and data size: 0 SMALL, 1 LARGE (kept, read by no one).
extern uint16_t CodeSizeOption;
extern uint16_t DataSizeOption;

// Internal key codes of the windows (EngineKeyCode with bit 15 set).
enum : uint16_t {
    kCodePageDown = 0x8001,
    kCodeLineDown = 0x8002,
    kCodePageUp = 0x8003,
    kCodeLineUp = 0x8004,
    kCodeTop = 0x8005,
    kCodeBottom = 0x8006,
    kCodeThumb = 0x8007,
    kCodeThumbTrack = 0x8008,
    kCodeAfterLoad = 0x8009,
    kCodeClick = 0x8010,
    kCodeDoubleClick = 0x8011,
    kCodeInspectText = 0x8100,
    kCodeAddWatch = 0x8101,
    kCodePrintText = 0x8102,
    kCodeSwitchFromDisasm = 0x8200,
    kCodeSwitchFromSource = 0x8201,
    kCodeModuleList = 0x8202,
    kCodeSelectionEnd = 0x8203,
    kCodeSelectionStart = 0x8204,
    kCodeBreakWindow = 0x8300,
    kCodeBacktraceJump = 0x8400,
};

// Carries out the internal code in the mailbox (the line editor's key wait
// found it); codes whose actions are not part of the engine yet are dropped.
void CodeWindowDispatch();
// 1 with the address of the code cursor's line (exact: that very line) or
// of its disassembly row; 0 outside code-cursor mode or when it has none
// (with report: a beep).
int GetCursorLineAddress(uint32_t* address, int exact, int report);
// Runs the target to the code cursor's line.
void RunToCursor();

// The command window's one line down: at the end of the scroll-back a
// trace listing with lines left, or the last command's dump or TLB
// listing, goes on by one line and the prompt follows.
void CommandLineDown();
void RefreshAfterAction();   // redraws the code pane and the command area
// Find, or find next, in the command area, or in code-cursor mode in the
// code pane: the interface searches the lines of FetchEngineLineText, the
// hit is brought into view and marked.
void FindInPane(bool next);
// The text of line `line` (into out, kFetchLineSize bytes) of the view the
// last find asked the interface to search: the command area's scroll-back
// counted from its first line, the pane's source file, or disassembly rows
// up to the end of the memory-map range; 0 with a line, 0xFFFF past the end.
constexpr std::size_t kFetchLineSize = 1024;
uint16_t FetchEngineLineText(uint32_t line, char* out);

// The C expression under the code cursor into out (1024 bytes): 1, or 0
// when there is none. Mode 0 (inspect and watch) also takes '[' and ']'.
int GetExpressionAtCursor(char* out, int mode);
// The field of the disassembly row under the code cursor (column 0, 9 or 21:
// the address, the word, or the mnemonic, a blank and the operands) into
// out (at least kUnassembleLineSize bytes): 1, or 0 with a beep when the row
// is no instruction or the field is unreadable.
int GetDisasmCursorField(char* out);
// The same on a line of text at a position: out holds at most 1023
// characters, a longer expression is none.
int ExpressionInLine(const char* line, std::size_t position, char* out, int mode);

// A click (0x8010) at the mailbox's cell.
void CodeWindowClick();
void CmdOption();   // OPTION c[,code[,data]]
// The breakpoint of the code cursor's line: deleted when there is one,
// else added with pass count 1.
void ToggleBreakpointAtCursor();
// In a source view, the module after the pane's file (the first after the
// last); ShowModuleFile shows module n unless the pane already shows it.
void NextSourceFile();
void ShowModuleFile(uint32_t n);
// The module list (request 2: count and selection in a1, the sorted
// positions in a2, the module numbers in a3; the answer in a1's high half);
// at most kModuleListMax modules are listed.
constexpr uint32_t kModuleListMax = 16384;
void ModuleListDialog();
// Sorts positions[0..count) by compare (< 0 first before second).
void CombSortModules(uint16_t* positions, uint32_t count, int (*compare)(uint16_t, uint16_t));
// The texts the data windows hand over in the typed-text buffer: inspected,
// added as a watch, or printed in place of the command row.
void InspectHandedText();
void AddHandedWatch();
void PrintHandedText();
// The menu's display switch from the display the code names.
void SwitchDisplayFrom(uint16_t code);
void CodeWindowDoubleClick();
// The break window's operation word (bits 12 to 15 the operation: 0 toggle,
// 0x2000 update only, 0x4000 delete, 0x8000 delete all; low byte the line).
void BreakWindowOperation(uintptr_t word);
// The back-trace window's line in the typed-text buffer: its source line, or
// its address in disassembly.
void ShowBacktraceLine(const char* line);

// The trace-history window's record of one decode.
constexpr std::size_t kHistoryTextSize = 4096;
struct TraceHistoryRecord {
    int32_t decodeIndex;   // frame number from the first frame; -1 after a failure
    uint32_t lastFrame;
    uint32_t firstFrame;
    int32_t span;         // or the maximum index
    uint16_t lineCount;   // of the decoded frame
    uint16_t viewFlags;
    uint16_t* lineCounts;   // one entry per frame index; null: the header only
    char text[kHistoryTextSize];
};
// Set when the target environment is initialised or a run restarts the
// trace: the history window's next update rebuilds its line counts.
extern uint32_t HistoryResetFlag;
// 1 when the target is stopped or the trace has stopped recording.
int IsTraceStopped();
// The frame range of the held trace: the index count (span + 64), or 1.
uint32_t PrepareHistoryFrames(TraceHistoryRecord* record);
// The text of the frame at the record's decode index, as lines.
void DecodeHistoryFrame(TraceHistoryRecord* record);
