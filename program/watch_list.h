// The watch list, the variable line lists of the watch and local windows,
// the print and inspect commands, and the inspect helpers. The line
// producers run on the interface's stack and catch their own errors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "program/debug_store.h"
#include "program/evaluator.h"
#include "program/value_format.h"

// ---------------------------------------------------------------------------
// Watch entries.

constexpr unsigned kWatchEntries = 16;
constexpr uint16_t kCWatch = 0xFFFF;   // item count of a C entry

// Memory form: start, 0, item count (1 to 0xFFFE), radix code, size letter,
// end. C form: 0, 0xFFFFFFFF, 0xFFFF, the TypeId the expression had when
// added, and its text, which is kept here so that a load keeps it.
struct WatchEntry {
    uint32_t start;
    uint32_t second;
    uint16_t count;
    uint32_t format;
    uint16_t size;
    uint32_t end;
    char text[kLineBufferSize];
    // A C entry that outlived a new reading of its program without its
    // names resolving there: the declaration it showed before, shown until
    // the expression evaluates and takes its type in the new information.
    // Empty otherwise.
    char heldDeclaration[kCaptureBufferSize];
};
extern WatchEntry WatchList[kWatchEntries];
extern int16_t WatchCount;

// Sources of AddWatchEntry.
constexpr uint16_t kWatchFromCommand = 0, kWatchFromCursor = 1, kWatchFromText = 2;
int AddWatchEntry(uint16_t source, const char* text);   // 0 added, 1 refused
void AddWatchAtCursor();
// Every entry goes, with its lines; the windows are refreshed.
void DeleteAllWatchEntries();
int DrawWatchEntry(char line[], uint16_t n);   // 1 when the value is valid

// Around a new reading of the program's debug information: the C entries'
// declarations are held before, and after it each entry takes the type its
// expression has in the new information, or keeps its declaration (and no
// value) while its names do not resolve.
void HoldWatchDeclarations();
void RetypeWatchEntries();

void CmdWatchAdd();           // W
void CmdWatchDelete();        // Y
void CmdPrintSymbols();       // ? and VAL
void CmdPrintCExpression();   // INS

// ---------------------------------------------------------------------------
// Line lists.

constexpr unsigned kListFill = kListLines - 1;       // a fill stops here
constexpr std::size_t kParentExpressionLimit = 64;   // longer ones are not expanded
// A child's expression: "(*" parent ")->" member.
constexpr std::size_t kExpressionTextSize = 2 + kParentExpressionLimit + 3 + 255 + 1;

constexpr uint8_t kLineExpandable = 0x80, kLineExpanded = 0x01, kLineToggle = 0x02, kLineUnreadable = 0x04;

struct LineListRecord {
    uint8_t level;
    uint8_t flags;
    char expression[kExpressionTextSize];
};

// Its kListLines lines and records are work buffers of the debug store.
struct LineList {
    char (*lines)[kListLineSize];
    LineListRecord* records;
    uint16_t count;   // lines of the last fill
};
extern LineList WatchLines;
extern LineList LocalLines;

uint16_t FillWatchList();
uint16_t FillLocalList(uint16_t* topLine, uint16_t* cursorRow);
// Line n, or with bit 15 of n (kExpressionOf) the expression of record
// n & 0x7FFF, into out (size bytes).
constexpr int16_t kExpressionOf = static_cast<int16_t>(0x8000);
void GetWatchLineText(char out[], int16_t n, std::size_t size);
void GetLocalLineText(char out[], int16_t n, std::size_t size);
// The flags of record n; with mark set, 1 after asking an expandable line
// to toggle (0 when it cannot be toggled).
uint16_t GetWatchLineFlags(uint16_t mark, int16_t n);
uint16_t GetLocalLineFlags(uint16_t mark, int16_t n);

// Local window options: bit 0 the place of each variable before its name.
extern uint16_t LocalWindowFlags;
// The local list's remembered views are forgotten (a program load).
void ForgetLocalViews();

// ---------------------------------------------------------------------------
// Inspect.

// The evaluator's last inspect result.
struct InspectTargetRecord {
    uint16_t kind;    // 1 single value, 2 array, 3 structure, 4 elements through a pointer
    uint16_t count;   // members or elements
    ValueRecord value;
    MemberCursor members;   // the structure's member walk
    uint32_t elementSize;
    uint32_t byteLength;   // of the memory block (kind 4)
    uint16_t walkIndex;
};
extern InspectTargetRecord InspectTarget;
constexpr uint16_t kInspectSingle = 1, kInspectArray = 2, kInspectStructure = 3, kInspectBlock = 4;
extern uint32_t InspectScopePc;

// The header line of an inspect window: blank, declaration, expression,
// " = " and the value.
void FormatWatchLine(char line[], const ValueRecord* value, const char* expression);
// Element `index` of the target as "  [index] = value".
void FormatArrayElementLine(char line[], const InspectTargetRecord* target, int32_t index);
// Member n (in member-list order) of a structure target; false past the last.
bool NthMember(const InspectTargetRecord* target, int32_t n, MemberInfo* member);
// Member `member` (in member-list order) of a structure target.
void FormatStructFieldLine(char line[], const InspectTargetRecord* target, uint16_t member);
// The expression of a member of parent (parent.m, p->m for a parent *p) and
// of element index of parent (parent[index]; index -1: the target *parent).
void FormatMemberLine(char out[], std::size_t size, const char* parent, const MemberInfo& member);
void FormatNamedWatchLine(char out[], std::size_t size, const char* parent, int32_t index);

// An inspect window's item (-1 the target itself, else a member in
// member-list order or an element) addressed through the value it shows:
// 0 when the window may change it; the item's new value from the C text,
// 1 when stored, else 0 with the status message.
int IsIntegerInspectItem(const InspectTargetRecord* target, int32_t item);
int AssignInspectItem(const InspectTargetRecord* target, int32_t item, const char* text);
int ParseIndexRange(const char* text, int32_t out[2]);
void ShowExpressionValue(uint16_t mode, uint32_t scope);
int InspectExpressionAtCursor(uint16_t flags);
// The place of the inspect target's variable for an inspect window's title:
// "(@%08lx)" in memory, "(name)" in a register; empty for a plain value.
void FormatVarLocation(char* buffer, std::size_t size);
