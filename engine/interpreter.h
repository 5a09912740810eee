// Command interpreter and dispatcher: where command lines come from, how a
// line is split into words, the keyword lookup in the macro table and the
// dispatch of command codes to the interpreter's control words and to the
// built-in command handlers.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// CommandParseState: engine globals shared by every command handler.

constexpr std::size_t kLineBufferSize = 1024;
constexpr unsigned kMaxCommandWords = 40;

extern char InputLine[kLineBufferSize];            // the line being executed, as read
extern std::uint8_t WordCount;                     // words made by SplitCommandWords
extern char* CommandWords[kMaxCommandWords + 1];   // null after the last word
extern char WordTextArea[kLineBufferSize];         // the words' text
extern char CommandBuffer[kLineBufferSize];        // line rebuilt for a built-in command
extern char* ParseCursor;                          // handlers parse their arguments here
extern std::uint16_t EngineErrorWord;              // 0 ok, else the error of this line
extern std::uint16_t LastErrorWord;                // error word of the previous line (__ERR__)
extern std::uint16_t SizeLetter;                   // 'B', 'W', 'D', 'L', 'Q' or 'S'
extern std::uint16_t DefaultRadix;                 // 16 at start; N command
extern std::uint16_t CurrentCommandWord;           // code - 0x80 of the last keyword (help topic)
extern std::uint16_t PromptChar;                   // '>' at start; PRMPT command
extern std::uint16_t PendingBreakpointCommand;     // breakpoint whose command runs next, 0xFFFF skip

// Keeps the error word of the line across work whose own errors do not
// count for it: the word is put back when the scope ends.
struct SavedErrorWord {
    std::uint16_t word = EngineErrorWord;
    ~SavedErrorWord() { EngineErrorWord = word; }
};

// ---------------------------------------------------------------------------
// Command codes: 0x82-0x9F control words, 0xA0-0xFF built-in commands.

constexpr std::uint8_t kCodeCommandError = 0x81;
constexpr std::uint8_t kFirstControlCode = 0x82;
constexpr std::uint8_t kFirstBuiltinCode = 0xA0;
constexpr std::uint8_t kNoSuchCommand = 0xFF;
constexpr unsigned kCommandHandlerCount = 96;

// A built-in command handler reads its arguments at ParseCursor and reports
// with ShowError; it neither takes arguments nor returns a result.
using CommandHandler = void (*)();

// Indexed by code - 0xA0. A command this debugger does not have is
// CmdNotAvailable, as are the codes without a command.
extern const CommandHandler CommandHandlerTable[kCommandHandlerCount];

// ---------------------------------------------------------------------------
// Line reading and execution.

void ReadNextCommandLine();   // next line into InputLine and CommandBuffer, or AbortToMain
int GetNextCommandLine();     // 1 with a line in InputLine, 0 when none can be had
void ExecuteInputLine();      // runs InputLine
void SplitCommandWords();     // InputLine -> CommandWords; CommandAbort(2) on a bad line
int SplitLineWords();         // the same without the abort: 0 on a bad line (no words)
void ExecuteCommandLine();
void ExecuteCommandWord();
void RunBuiltinCommand(std::uint8_t code, unsigned keywordLength);
void DispatchCommandCode(std::uint8_t code);
// Runs control word `code` (0x82-0x9F) on the word vector; false when the
// code has no control word (its body is then run as a user macro).
bool RunControlWord(std::uint8_t code);
// NAME=value: a register assignment, else a symbol assignment.
void RunAssignmentLine();
// Opens the ">" copy file (append: ">>"), a relative name in the base
// directory; CommandAbort(39) when it cannot be made.
void OpenCommandCopyFile(const char* name, int append);
// The same for MLIST's macro file (OpenWholeCopyFile).
void OpenCommandMacroFile(const char* name);
// Closes the ">" copy file without its closing ^Z (for the macro file of
// MLIST); false when not every byte was written.
bool CloseCopyFileWithoutEof();
// The same after an abort: a macro file is dropped, the old one stays.
void CloseCopyFileAfterAbort();

// Reports message n and abandons the command: back to the prompt loop.
[[noreturn]] void CommandAbort(unsigned n);
// The same after the command has shown its error itself: the lines queued
// after it (typed text, the command file) are dropped, not run.
[[noreturn]] void AbortAfterShownError();
// Back to the command region, then CommandAbort(114).
[[noreturn]] void InternalErrorAbort();
// Handler of the codes without a command: message 34.
void CmdNotAvailable();

// ---------------------------------------------------------------------------
// The interpreter's own built-ins (handlers of CommandHandlerTable).

void CmdPrompt();    // PRMPT c
void CmdRadix();     // N 16 | N 10
void CmdVersion();   // VER
void CmdExit();      // EXIT (and Q)
void CmdTime();      // TIME [CLR]
void CmdHelp();      // HELP [name]
void CmdNothing();   // MEM: accepted, does nothing

// Control words run on the word vector (codes 0x8C-0x9F of the interpreter).
void CmdSymbolAssign();   // . name=value | . name=CAN | . name
void CmdWait();           // WAIT [n]
void CmdPrintf();         // PRINTF format,arg,...
void CmdCopyNew();        // > file
void CmdCopyAppend();     // >> file
void CmdCommandFile();    // < file
void CmdHome();
void CmdLocate();
void CmdCls();
void CmdBell();
