// Macro language: the macro table (user macros and every built-in keyword),
// definition and deletion, argument substitution, running a body, the block
// constructs and the clean-up after an abort.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// MacroTable. The pointer table (capacity entries) and the text area share one
// block of MacroAreaSize * 16 bytes. Each entry points to "NAME\0BODY\0" in the
// text area; the entries are kept in descending unsigned byte order of their
// names, so the first entry whose name prefixes a word is the longest keyword.
// A body whose first byte is 0x80 or above is a built-in command code.

struct MacroTableState {
    char** entries;      // pointer table
    unsigned capacity;   // area / 64 + 100
    char* textStart;     // text area
    char* textEnd;
    char* fill;            // next free byte of the text area
    std::uint16_t count;   // entries in use
};
extern MacroTableState MacroTable;

// What an abort gives back: the definition in progress (slot, the pointer it
// held, or null when the entry was inserted, and the count and fill before
// it), and the fill of a body or loop started from the prompt.
struct MacroUndoRecord {
    bool defining;
    unsigned slot;
    char* previous;
    std::uint16_t count;
    char* fill;
    char* promptFill;   // null when no body from the prompt runs
};
extern MacroUndoRecord MacroUndo;

// Bytes of the text area a stored line must leave free.
constexpr std::size_t kMacroFreeMargin = 80;

// The 125 built-in definition texts, ended by an empty text.
constexpr unsigned kBuiltinCommandCount = 125;
extern const char* const BuiltinCommandTable[kBuiltinCommandCount + 1];

// One running body: its arguments and the next line to run.
struct MacroFrame {
    const char* args[10];   // %0 to %9, null = empty
    const char* position;   // next line of the body
};
extern MacroFrame* CurrentMacroFrame;

// Run state.
extern std::uint8_t MacroNestingDepth;   // bodies being run
// FOR{ first and third words being run: they count as inside the loop's
// body (nesting limit, no definition or KILL) while lines still come from
// where the FOR{ line came from.
extern std::uint8_t LoopWordDepth;
extern std::uint8_t MacroBreakFlag;      // 0 none, 1 BREAK, 2 Esc
extern std::uint8_t IfDepth;             // IF blocks open
extern std::uint8_t IfBranchMark;        // == IfDepth while the innermost IF's branch is undecided
extern std::uint8_t BlockLineMode;       // set while ReadBlockLine reads
extern std::uint8_t LocateSuppressEol;   // LOCATE: leave out the echo's next line end once

// Built-in queue: lines of BuiltinCommandTable fed to the prompt loop.
extern bool BuiltinQueueActive;
void StartBuiltinQueue();
// Fills the next queued line into InputLine: 1 with a line, 0 when the queue
// has just ended (listing back on, prompt written).
int NextBuiltinQueueLine();

// ---------------------------------------------------------------------------
// Storage and definitions.

void MacroStorageInit();
void MacroStorageReset();
void MacroDefine();                      // first word begins with '{'
int ReadBlockLine();                     // 1 with the next block line in InputLine
void MacroReadBody(char* destination);   // lines up to the matching "}"
bool IsBlockOpener(const char* word);

// Exact lookup of an upper-case name: the entry index, or -1.
int FindMacroEntry(const char* name);
// Longest keyword that prefixes the (upper-cased) word: entry index or -1,
// with the keyword's length.
int FindKeywordEntry(const char* word, unsigned* length);
inline const char* MacroEntryName(unsigned index) { return MacroTable.entries[index]; }
const char* MacroEntryBody(unsigned index);
inline bool IsCommandCodeBody(const char* body) { return static_cast<unsigned char>(body[0]) >= 0x80; }
// Bytes of "NAME\0BODY\0".
std::size_t MacroEntryTextLength(const char* text);
void InsertMacroEntry(unsigned index, char* text);
void RemoveMacroEntry(unsigned index);
// Removes an entry's text from the area (the entry itself is already gone or
// points elsewhere): the text above moves down and the entries follow it.
void ReclaimMacroText(char* text);
// Upper-cases length bytes of a name into out (NUL-terminated), leaving
// Shift-JIS characters alone.
void UpperCaseName(char* out, const char* in, std::size_t length);

// ---------------------------------------------------------------------------
// Running.

void MacroInvoke(const char* body);   // user macro with the current words as arguments
int MacroRunBody();                   // runs CurrentMacroFrame's body
// A body, or a FOR{ word, runs: the definition, KILL and the prompt's fill
// note do not apply.
inline bool InsideRunningBody() { return MacroNestingDepth > 0 || LoopWordDepth > 0; }
// Runs a FOR{ first or third word as a command line, one nesting level down.
void RunLoopWord(const char* text);
int MacroNextLine();                     // next body line into InputLine, 0 at the end
void RunMacroFrame(MacroFrame* frame);   // MacroRunBody with frame installed
// A body or loop started from the prompt notes the fill pointer, so that an
// abort gives back the text its blocks took; true when it did.
bool BeginPromptBody();
void EndPromptBody(bool fromPrompt);

// Control words: they leave EngineErrorWord set when malformed.
void CmdWhileFor(int isFor);
void CmdDoWhile();
void CmdRepeat();
void CmdIf();
void CmdElse();
void CmdElseIf();
void CmdKill(int listOne);
void CmdMlist();
void CmdBreak();
void EndIfBlock();

void ResetInterpreterAfterAbort();

// Echo of the lines run from bodies (only while macro echo is on).
void EchoMacroLine();
void EchoText(const char* text);
void EchoChar(char c);
