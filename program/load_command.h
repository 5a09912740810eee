// Loading a program: the L and LP commands, the load proper with what
// happens around it (breakpoints, watches, system-call entry, code pane),
// the hand-over of the file to its reader through four file handles, the
// load result codes, and the progress display with cancel by Esc.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resources/message_ids.h"

// LoadError: the result of LoadObjectFile and of the readers, shown with
// ShowError(value + kMessageLoadErrorBase); -2 has its own message.
enum LoadErrorCode : int16_t {
    kLoaded = 0,
    kLoadNoDebugInfo = 1,   // no debug information the reader needs
    kLoadBadFormat = 2,     // file or debug-information format invalid
    kLoadStoreFull = 3,     // the debug-information store is full
    kLoadNoMemory = -2,     // the debug-section buffer could not be set up
    kLoadCannotOpen = -7,
};
constexpr std::size_t kLoadNameSize = 260;

// 0 idle (a typed L shows console percentages), 1 a dialog is wanted, 2 a
// load or image transfer runs, 3 a flash read runs with its dialog.
extern uint16_t LoadProgressState;
extern void* LoadProgressDialog;   // null when none is open
extern int16_t LastLoadPercent;
extern uint32_t ProgressShowCount;   // percentages shown since the start
extern int32_t LastConsolePercent;
extern int32_t LoadBytesDone;
extern int32_t LoadBytesTotal;

// Four handles on the same file, each with its own read position.
enum LoaderHandle : int {
    kHeaderHandle = 0,    // headers, section headers, symbol entries
    kStringHandle = 1,    // the string-table reader
    kContentHandle = 2,   // section contents and debug sections
    kKindHandle = 3,      // the kind test, and readers needing one more
};
constexpr int kLoaderHandleCount = 4;
extern int32_t LoaderFileHandles[kLoaderHandleCount];

extern uint16_t ReloadRequestFlag;                 // 1 while the load is a reload (LP)
extern uint32_t ConsoleLoadFlag;                   // 1 when the progress goes to the console
extern uint32_t LoadFailedFlag;                    // 1 when the current load failed
extern uint32_t MainSymbolIndex;                   // symbol number + 1 of main or _main, 0 none
constexpr uint32_t kMainSymbolUsed = 0xFFFFFFFF;   // the first source-line step ran to main
extern uint16_t HasSourceModulesFlag;              // the last full load made a source module

void CmdLoad();       // L and LP
void LoadCommand();   // from the text at the parse cursor
// The load proper; `name` (kLoadNameSize bytes) is cut to its directory.
void LoadProgram(char* name);
// Tells of the source file that the load could not find and of the
// breakpoints that a reload could not set again, once the load has ended
// (its end word would go over a line printed while it ran).
void TellLoadNotices();
int16_t LoadObjectFile(const char* name, int withSymbols);

int StartLoadProgress(const char* text);     // 1, or 0 when the dialog could not be made
int UpdateLoadProgress(int percent);         // 1 when cancelled
int SetLoadProgressText(const char* text);   // 1 when cancelled
int EndLoadProgress(int failed);
void ResetConsolePercent();
int ShowConsolePercent(int percent);
// The progress dialog has closed (its own close handler calls this).
void LoadProgressDialogClosed();
// Asks the dialog to close and lets it show its last state while it does.
void CloseLoadProgressDialog();

// Reads from one of the LoaderFileHandles: the bytes read (0 when the load
// is cancelled, -1 on failure); reads through handles 1 and 2 advance the
// progress.
int32_t LoaderRead(int handle, void* buffer, uint32_t count);
// True when exactly count bytes were read.
bool LoaderReadAll(int handle, void* buffer, uint32_t count);
void LoaderSeek(int handle, uint32_t base, uint32_t offset);
