// Source modules and their line tables: one record per source file with
// blocks of line entries (line, address), sorted by address once complete.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program/name_pool.h"

constexpr uint32_t kModulesPerPage = 19;
constexpr uint32_t kLinesPerBlock = 256;
constexpr uint32_t kMaxLineBlocks = 400;
constexpr uint32_t kLinesPerIndexSlot = 20;
// The line index is one pool entry: at most this many u32 slots.
constexpr uint32_t kMaxLineIndexSlots = 8191;
constexpr uint32_t kModuleNameSize = 256;   // 255 characters and the NUL
constexpr uint32_t kNoSameLine = 0xFFFFFFFF;
constexpr int32_t kNoLineEntries = -2;         // FindAddressOfLine: module without entries
constexpr uint32_t kNoNextLine = 0xFFFFFFFF;   // no entry or module: beyond every index
struct LineEntry {
    uint32_t line;
    uint32_t address;
    uint32_t sameLineLink;   // next entry with this line, kNoSameLine at the end, 0 not built
    uint32_t flags;          // kLineStatement, kLineShadowed, kLineSequenceEnd
};
// A line entry's flag: its row begins a statement (DWARF's is_stmt; every
// row of the formats without the flag).
constexpr uint32_t kLineStatement = 1;
// Another line's entry at the same address is the one the address shows;
// this one only gives its line that address.
constexpr uint32_t kLineShadowed = 2;
// Not a line: where the code of a sequence of rows ends, so that the last
// row's code runs up to it (line 0).
constexpr uint32_t kLineSequenceEnd = 4;
inline bool IsStatement(const LineEntry* e) { return e && (e->flags & kLineStatement); }
inline bool IsSequenceEnd(const LineEntry* e) { return e->flags & kLineSequenceEnd; }

struct SourceModule {
    uint32_t lineCount;
    uint32_t lowAddress;
    uint32_t highAddress;
    uint32_t lastAddress;   // builder state: the newest entry
    uint32_t lastLine;
    uint32_t maxLine;
    uint16_t unsorted;      // an entry went in below the one before
    uint32_t addressSpan;   // high - low
    NameHandle name;        // upper-case file name
    // Where the code pane left this file: first row's line, cursor column,
    // cursor row, text column, horizontal offset.
    uint32_t viewLine;
    uint16_t viewCursorColumn;
    uint16_t viewCursorRow;
    uint16_t viewTextColumn;
    uint16_t viewOffset;
    uint16_t lineIndexSlots;
    NameHandle lineIndex;   // pool block of u32 slots, 0 until completed
    uint16_t blockCount;
    uint32_t blocks[kMaxLineBlocks];   // arena positions of the line blocks
};

extern uint32_t CurrentModule;    // the module GetLineEntry and the builder use
extern uint16_t ModulesPending;   // opened or reopened since the last completion
extern char ProgramDriveLetter;   // of the loaded program file, 0 when none

// Results of the line lookups.
extern char LineFileName[kModuleNameSize];
extern uint32_t LineAtOrBefore;           // line of the entry at or before the address
extern uint16_t LineBeforeAddressFound;   // 1 when LineAtOrBefore is valid
extern uint32_t NextLineModule;           // nearest following line, kNoNextLine when none
extern uint32_t NextLineEntry;
extern uint32_t FoundLineEntryIndex;      // FindAddressOfLine: 1-based entry found
extern uint32_t NextSameLineEntry;        // index of the next entry of that line, 0 none
extern uint16_t ModuleFoundByExtension;   // FindModule matched by adding an extension

uint32_t ModuleCount();
SourceModule* GetModuleRecord(uint32_t n);
LineEntry* GetLineEntry(uint32_t n);   // entry n of the current module
// The line index lies at any byte of the pool: its slots are read and
// written through copies.
bool ReadLineIndexSlot(const SourceModule* m, uint32_t n, uint32_t* offset);   // false: no slot n
void WriteLineIndexSlot(const SourceModule* m, uint32_t n, uint32_t offset);

int AddModule(const char* fileName, const char* compileDirectory);   // 0, 1 full
// 0, 1 full. Each line with rows at an address has an entry there; the
// address shows the newest line, unless that would put a row inside a
// statement over a statement row. A statement row of the line before starts
// an entry.
int AddLineEntry(uint32_t line, uint32_t address, bool statement = true);
// The same for a row of a format with statement flags (DWARF's is_stmt): a
// statement row at an address of its own starts an entry on the newest
// line too, as a loop can come back to it and a step there has reached the
// line's start.
int AddStatementRow(uint32_t line, uint32_t address, bool statement);
// 0, 1 full. The code of the newest entry ends at the address: what lies
// from there up to the next entry belongs to no line of the module.
int AddLineSequenceEnd(uint32_t address);
void FinishModuleLines();
// Sorts and indexes every module opened since the last completion; a full
// pool aborts the command with message 45.
void CompletePendingModules();

SourceModule* FindModule(const char* fileName, uint32_t firstModule);
int32_t FindAddressOfLine(const char* fileName, uint32_t line, uint32_t* address);
const char* FindLineByAddress(uint32_t address, uint32_t* line);
const char* FindLineAtOrBefore(uint32_t address, uint32_t* line);

// The line entry whose code holds an address: the nearest entry at or below
// it in the modules that cover it, and where the code of the next entry of
// any module starts.
struct LinePlace {
    uint32_t module;
    uint32_t line;
    uint32_t start;   // the entry's first address
    uint32_t end;     // the next entry's address, kNoAddressAbove when none
    bool statement;   // the entry begins a statement
};
constexpr uint32_t kNoAddressAbove = 0xFFFFFFFF;
// An address not given (a missing low or high PC, no line entry yet).
constexpr uint32_t kNoAddress = 0xFFFFFFFF;
// False when no module covers the address.
bool FindLinePlace(uint32_t address, LinePlace* place);
// The addresses where the line of the file that FindAddressOfLine finds
// begins a statement (all its entries when none does), at most `max`; the
// count, 0 when the file has no such line.
uint32_t FindLineStarts(const char* file, uint32_t line, uint32_t* addresses, uint32_t max);
// The one address that a breakpoint on the line (the line FindAddressOfLine
// finds) takes: of its entries in the function the line is written in, when
// that function holds the line, else of all, the first that begins a
// statement, or the first when none does; returns as FindAddressOfLine.
int32_t FindLineBreakAddress(const char* file, uint32_t line, uint32_t* address);

void ResetModuleTables();
