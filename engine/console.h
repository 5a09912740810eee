// The engine's console: where each output character goes (line collector,
// a caller's capture buffer, a screen region, the command area and its copy
// file), the engine's own printf dialect, the console's input side (keys or
// a command file, user break) and the argument parser of command handlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

// ---------------------------------------------------------------------------
// ConsoleOutputState.

// Line collector: collected lines are stored one after another, each ended
// by a NUL; empty lines are not collected. Bytes that would pass the end of
// the buffer are dropped.
extern uint16_t LineCollectorMode;
extern char* LineCollectorPtr;         // next write
extern char* LineCollectorEnd;         // one past the last usable byte
extern uint32_t LineCollectorLength;   // length of the current line
extern uint32_t LineCollectorCount;    // lines collected
void StartLineCollector(char* buffer, std::size_t size);
void StopLineCollector();   // ends a pending line; mode off

// Capture into a caller's buffer of at least kCaptureBufferSize bytes; at
// most screen width - 1 bytes are stored, the rest of the line is dropped.
constexpr std::size_t kCaptureBufferSize = 200;
extern char* ConsoleCapturePtr;   // null = off
extern uint16_t ConsoleCaptureColumn;
void BeginConsoleCapture(char* buffer);
uint16_t EndConsoleCapture();   // NUL-terminates; returns the length

// The line collector and the capture as they are. The engine sets its own
// aside while the interface runs: the windows' refreshes on the interface's
// stack capture their lines through the same console, and would otherwise
// end a capture that a command left open at a yield, or write into it.
struct ConsoleRedirection {
    uint16_t collectorMode;
    char* collectorPtr;
    char* collectorEnd;
    uint32_t collectorLength;
    uint32_t collectorCount;
    char* capturePtr;
    uint16_t captureColumn;
};
// Returns the redirection and turns both off.
ConsoleRedirection SetAsideConsoleRedirection();
void RestoreConsoleRedirection(const ConsoleRedirection& saved);

extern uint8_t ConsoleListing;   // 1 = console text reaches the command area
extern uint8_t MacroEchoFlag;    // SALL / LALL

// Output-copy file of ">" and ">>" (0 = none).
extern int32_t CopyFileHandle;
extern uint16_t CopyFileLeadPending;
// ">" creates or truncates, ">>" appends (overwriting the closing ^Z) or
// creates; 0 or -1. An open copy file is closed first.
int OpenCopyFile(const char* name, int append);
// MLIST's macro file, written as a whole (platform/system/file_replace.h):
// it takes the old file's place only when CloseCopyFileWithoutEof wrote
// every byte; a failed write or an abort leaves the old file. 0 or -1.
int OpenWholeCopyFile(const char* name);
void CloseCopyFile();   // writes the closing ^Z
// The copy file is written a buffer at a time: this writes what waits, as
// the engine does whenever it waits for the interface (a key, a poll, WAIT,
// an error box). A failed write closes the file with message 40.
void FlushCopyFile();

// Command-input file of "<" (0 = none).
extern int32_t CommandInputHandle;
extern uint32_t CommandInputRounds;
extern uint8_t CommandInputLastByte;
int OpenCommandInputFile(const char* name);   // 0 or -1
void CloseCommandInputFile();

extern uint8_t ConsoleLastChar;   // last character that reached the command area
// 0: the printf escape is '%'; 1: '&', with "&s" strings in target memory.
extern uint16_t PrintEscapeMode;
// Set by CheckUserBreak when the user asked to stop a long command.
extern uint16_t UserBreakFlag;

// ---------------------------------------------------------------------------
// Output.

void ConPutChar(int c);
void ConPuts(const char* text);
// As ConPutChar and ConPuts, and the copy file gets the text even where the
// console drops it (listing off): MLIST >file writes its file so.
void ConPutCharToCopyFile(int c);
void ConPutsToCopyFile(const char* text);
// Skips the first n characters; a skip that ends inside a double-byte
// character prints a blank in place of its trail byte.
void ConPutsSkipColumns(const char* text, uint32_t n);

// ---------------------------------------------------------------------------
// The printf dialect. Arguments are typed: every number is 32 bits, a text
// is a host string (or, with "&s", a target address). A conversion that has
// no argument left formats 0 or an empty text.

struct PrintfArg {
    uint32_t value = 0;
    const char* text = nullptr;   // set for host strings

    PrintfArg() = default;
    PrintfArg(const char* s)
        : text(s)
    {
    }
    PrintfArg(char* s)
        : text(s)
    {
    }
    PrintfArg(const unsigned char* s)
        : text(reinterpret_cast<const char*>(s))
    {
    }
    PrintfArg(unsigned char* s)
        : text(reinterpret_cast<const char*>(s))
    {
    }
    template <class T, class = std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>>
    PrintfArg(T v)
        : value(static_cast<uint32_t>(v))
    {
    }
};

// The formatting core: sends the formatted text byte by byte to `put`.
void FormatArgs(void (*put)(int c, void* sink), void* sink, const char* format, const PrintfArg* args,
                std::size_t count);
void ConsolePrintfArgs(const char* format, const PrintfArg* args, std::size_t count);
// Formats into buffer (size bytes, NUL-terminated, output cut to fit);
// returns the length without the NUL.
int FormatToBufferArgs(char* buffer, std::size_t size, const char* format, const PrintfArg* args, std::size_t count);

template <class... A> void ConsolePrintf(const char* format, A... args)
{
    const PrintfArg list[] = {PrintfArg(), PrintfArg(args)...};
    ConsolePrintfArgs(format, list + 1, sizeof...(A));
}
template <class... A> int FormatToBuffer(char* buffer, std::size_t size, const char* format, A... args)
{
    const PrintfArg list[] = {PrintfArg(), PrintfArg(args)...};
    return FormatToBufferArgs(buffer, size, format, list + 1, sizeof...(A));
}
template <std::size_t N, class... A> int FormatToBuffer(char (&buffer)[N], const char* format, A... args)
{
    return FormatToBuffer(buffer, N, format, args...);
}

// ---------------------------------------------------------------------------
// Input.

// The next input character for the line editor and the load command.
int WaitInputChar();
// 1 when the user asked to stop a long command (Ctrl+C or Esc), else 0.
int CheckUserBreak();

// ---------------------------------------------------------------------------
// Argument parsing at ParseCursor (engine/interpreter.h). Every parser
// returns 0 and does nothing while EngineErrorWord is set.

// Set while the configuration reader parses a flash-area line: ':' then
// ends an argument.
extern uint16_t ArgColonEndsFlag;
// Low 15 bits bracket depth, bit 15 inside a quote.
extern uint16_t ArgNestingWord;

void SkipBlanksAtCursor();
char* SkipBlankChars(char* text);
// 0 and the cursor past the keyword when the text at the cursor starts with
// it (upper-cased), else 1 with the cursor unchanged.
int MatchKeyword(const char* keyword);
// The position after the keyword, or null.
char* MatchKeywordAt(const char* keyword, char* text);
void ParseSizeLetter();
uint32_t EvalArgument();
uint32_t ParseAddressArg();
uint32_t ParseValueArg();
uint32_t ParseNextArg();        // skips one ',' first
uint32_t ParseNextValueArg();   // skips one ',' first
uint32_t ParseDecimalArg();
// Locale-independent; the cursor stops at the delimiter.
void ParseFloatArg(double* out);
int IsDigit(int c);
