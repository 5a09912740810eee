// Expression evaluator: one recursive-descent parser over a global text
// cursor for two languages. The command language evaluates unsigned 32-bit
// integers; the C language evaluates typed values over the program's
// variables, with lvalues, member and pointer access, casts, SIZEOF and,
// where allowed, assignment to the target. Errors are left in
// EngineErrorWord. Also the #define table and source locations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program/name_pool.h"

// Result and every intermediate operand of the evaluator, laid out like a
// ScopeRecord so that variables are copied into it.
struct ValueRecord {
    std::uint16_t flags;      // low byte kind, 0x8000 scalar value, 0x4000 address
    std::uint32_t location;   // address, frame offset or register number
    std::uint32_t type;       // kUntypedNumber for a plain number
    std::uint32_t extra;      // bit-field word set by member access, else 0
    std::uint32_t level;      // precedence level being parsed (scratch)
    std::uint32_t value;
    std::uint32_t baseRegister;
    std::uint32_t high;   // the upper word of an 8-byte integer value
};

constexpr std::uint32_t kUntypedNumber = 0xFFFFFFFF;
constexpr std::uint16_t kValueHeld = 0x8000;     // flags: the value field holds a scalar
constexpr std::uint16_t kAddressHeld = 0x4000;   // flags: the value field holds an address
constexpr std::uint16_t kValueBits = kValueHeld | kAddressHeld;
// flags: no value could be read for it (its variable has no place at the
// frame's pc, or target memory could not be read there); kind 0 when it has
// no place at all.
constexpr std::uint16_t kValueUnreadable = 0x2000;
// flags: value and high hold the bits of a float or double with no place
// of its own (one read from pieces).
constexpr std::uint16_t kRealBitsHeld = 0x1000;
// flags: the value was read from pieces, whose list baseRegister keeps: an
// assignment writes them.
constexpr std::uint16_t kValueInPieces = 0x0800;
constexpr std::uint16_t kKindBits = 0x00FF;
constexpr std::uint32_t kTypeInt = 2;   // a number with the suffix L

inline bool IsUnreadable(const ValueRecord* v) { return (v->flags & kValueUnreadable) != 0; }

// Kinds of a ValueRecord (low byte of flags).
constexpr std::uint16_t kValuePlain = 0;
constexpr std::uint16_t kValueStaticMember = 3;
constexpr std::uint16_t kValueFrame = 4;
constexpr std::uint16_t kValueRegister = 5;
constexpr std::uint16_t kValueMemory = 6;
// A part of a value in pieces: location is its offset in the value,
// baseRegister the handle of the piece list, read where the frame holds
// the pieces.
constexpr std::uint16_t kValuePieces = 7;
// Register numbers of a register variable: 0-31 general, 32 on floating-point.
constexpr std::uint32_t kFirstFloatRegister = 32;

// Evaluator error words (besides 1, a syntax or evaluation error, and
// 0xFFFF, a full type table).
constexpr std::uint16_t kErrAssignNotAllowed = 0xFFFE;
constexpr std::uint16_t kErrFunctionName = 0xFFFD;

// Language mode: 0 command, 2 C without assignment, 3 C with assignment.
enum EvaluatorModeValue : std::uint16_t {
    kEvalModeCommand = 0,
    kEvalModeC = 2,
    kEvalModeCAssign = 3,
};

// ---------------------------------------------------------------------------
// Evaluator state.

extern std::uint16_t EvaluatorMode;
extern const char* EvalCursor;      // the evaluator's text cursor
extern std::uint32_t EvalScopePc;   // the code address whose scope gives local names

// What the C expressions evaluated since the last reset used: the greatest
// start and the smallest nonzero length of the scopes their locals came
// from, and how many names were variables.
struct ValidityRangeRecord {
    std::uint32_t start;
    std::uint32_t length;
    std::uint32_t variables;
};
extern ValidityRangeRecord ValidityRange;
void ResetValidityRange(std::uint32_t start = 0, std::uint32_t length = 0xFFFFFFFF);

// The #define table: NAME VALUE texts, the used entries first.
constexpr unsigned kDefineEntries = 32;
extern NameHandle DefineTable[kDefineEntries];

// The file of the last parsed source location.
constexpr std::size_t kLocationBufferSize = 256;
extern char LocationBuffer[kLocationBufferSize];

// ---------------------------------------------------------------------------
// Interfaces.

// Evaluates a command expression at *text (mode 0, level 0) in the scope of
// the current PC and advances *text past what was used.
std::uint32_t EvalCommandExpression(const char** text);
inline std::uint32_t EvalCommandExpression(char** text)
{
    return EvalCommandExpression(const_cast<const char**>(text));
}

// Evaluates a C expression (its #define names expanded) in the scope of
// scopePc, with assignment when allowAssign; returns the error word.
std::uint16_t EvalCExpression(ValueRecord* result, std::uint32_t scopePc, const char* text, bool allowAssign);

// Assigns the value of the C expression text (its #define names expanded)
// to the lvalue target, as "target = text" would, in the scope of scopePc;
// returns the error word. The place and type come from the record, not
// from a text that names it.
std::uint16_t AssignCExpression(ValueRecord* target, std::uint32_t scopePc, const char* text);

// The core: parses at EvalCursor into v while operators bind tighter than
// level; returns the error word.
std::uint16_t EvalExpr(ValueRecord* v, std::uint16_t level);
void ParsePrimary(ValueRecord* v);

// A source location at *text: 0 with the file in LocationBuffer and the
// line, 1 on error; *text moves past the location.
int ParseSourceLocation(const char** text, std::uint32_t* line);
// Whether a source line names the function: a word of it (blanks and '*'
// skipped before each, the look ending at a word that starts below 'A')
// equals the name and is followed by '('.
bool LineNamesFunction(const char* line, const char* name);
// From line `from` of file back to line 1, at most `lines` lines: the first
// that names the function, 0 when none does.
std::uint32_t FindFunctionLine(const char* file, std::uint32_t from, const char* name, std::uint32_t lines);

// The text with the defined names replaced (the text itself when the table
// is empty); null when the result does not fit.
const char* ExpandDefines(const char* text);
// DEF and #DEFINE at the parse cursor.
void CmdDefine();
// The history-state file's form of entry n (empty when free), and storing
// one text read back from it; 1 when the store is full.
const char* DefineEntryText(unsigned n, char* buffer, std::size_t size);
int SetDefineEntryText(unsigned n, const char* text);
// The table's texts kept outside the store while it is emptied for a load.
void HoldDefineTable();
void RestoreDefineTable();
