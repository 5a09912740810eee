// The command-line editor, the command history ring with its prefix
// search, symbol completion, and the history-state file RVDVR4120T.DAT.
#pragma once

#include <cstdint>
#include <functional>

constexpr int kHistoryRingSize = 1400;
constexpr int kWorkingLineSize = 256;          // 255 characters and a NUL
constexpr int kCommandLineBufferSize = 1024;   // every caller's line buffer
constexpr int kHistoryTextSectionSize = 4096;
constexpr int kHistoryRecordSize = 6 + kHistoryRingSize;   // 1406
constexpr const char* kHistoryStateFileName = "RVDVR4120T.DAT";
constexpr const char* kMemoFileName = "Memo.VD";

// HistorySearch direction bits.
constexpr int kHistoryNewer = 0;
constexpr int kHistoryOlder = 1;
constexpr int kSymbolSearch = 0x80;

struct CommandHistoryRingState {
    uint8_t ring[kHistoryRingSize];
    uint16_t head;       // where the next line will be written
    uint16_t tail;       // start of the oldest line
    uint16_t cursor;     // browse position; a symbol index during completion
    uint16_t nonEmpty;   // 0 while the ring holds no line
};
extern CommandHistoryRingState CommandHistoryRing;

// The line editor's state of the line being edited (alive during EditLine).
struct LineEditorState {
    char line[kWorkingLineSize];
    char saved[kWorkingLineSize];   // kept while a list dialog is open
    int cursor;
    int end;
    uint16_t startColumn;
    uint8_t* scrollBackMark;   // the scroll-back ring's end when the line began
    uint16_t insertMode;       // 1 insert, 0 overwrite
    uint16_t browsing;         // history keys browse with a fixed prefix
    uint16_t redraw;
    int maxLength;           // at most kWorkingLineSize - 1
    uint16_t trailPending;   // the next byte is the trail of a stored lead
    uint16_t dropTrail;      // a refused lead byte's trail is dropped too
    uint16_t overlong;       // a byte did not fit: the line is refused
};
extern LineEditorState LineEditor;

extern uint16_t CursorAtEndFlag;
extern uint16_t HeldLeadByte;
extern uint8_t MemoUnavailableFlag;

// Reads a command line with the editor; a line that did not fit is not
// handed on: the command ends with the message that says so.
void EditCommandLine(char* line);
int EditLine(char* line, int maxLength);
void EchoEditChar(uint8_t c);
int PrevCharSize(const char* lineStart, const char* position);
void RefreshEditCursor();
void RedrawEditLine();
// Runs `print` while the editor waits for a key: the line being edited is
// taken off its row and the scroll-back first, and starts again, drawn
// anew, where the printed text ended (after the prompt it printed).
void PrintAboveEditLine(const std::function<void()>& print);
// An error met while a line is being typed (at its key wait) stands on a
// line of its own: the message follows the prompt, and the prompt and the
// line start again under it. Outside a line it is shown as ShowError does.
void ShowErrorApartFromEditLine(unsigned message);
// A run's stop seen while a line is being typed takes the engine back to
// the prompt: the line's echo goes from its row and the scroll-back, and the
// next line begins with what was typed, the cursor where it stood.
void KeepLineAcrossStop();
// Carries out an editing code left by a key function (the letters of the
// key functions that return Esc).
void RunEditingCode(char* callerLine, uint8_t code);
// The h and H list dialogs served by the interface (request 12).
void RunListDialog(char* callerLine, bool symbols);
// The text buffer of the list dialog: the interface writes the chosen entry.
constexpr int kListDialogTextSize = 1024;
extern char ListDialogText[kListDialogTextSize];
// Replaces the working line with text (clipped to the limit at a character
// boundary), the cursor at its end.
void SetEditLine(const char* text);
// Bytes of the character at a position of the working line (1 or 2).
int EditCharSizeAt(int at);

void HistoryAdd(const char* line);
int HistorySearch(const char* prefix, char* out, int direction);
int HistoryPrefixMatch(int position, const char* prefix);
int SymbolCompletionSearch(const char* pattern, char* out, int forward);
void ResetHistoryRing();
// Empties the ring's bytes as well (a reset of the debug-information store).
void ClearHistoryRing();

// The text section of the history-state file: the ten user key macros, then
// the 32 #define entries. Parse takes `length` bytes and fails (0) on a text
// cut off by their end; Build returns the bytes made, at most `size`.
int ParseHistoryTexts(const char* texts, int length);
uint32_t BuildHistoryTexts(char* texts, uint32_t size);

void LoadHistoryState();
// False when the file could not be written (the old one stays, the status
// bar says so).
bool SaveHistoryState();
int IsMemoFileUnavailable();
