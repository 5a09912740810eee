// Expression evaluator: one recursive-descent parser over a global text
// cursor. The command language evaluates unsigned 32-bit integers; errors are
// left in EngineErrorWord.
#pragma once

#include <cstdint>

// Result and every intermediate operand of the evaluator.
struct ValueRecord {
  std::uint16_t flags;     // low byte kind, 0x80 scalar value, 0x40 address
  std::uint32_t location;
  std::uint32_t type;      // kUntypedNumber for a plain number
  std::uint32_t extra;
  std::uint32_t level;     // precedence level being parsed (scratch)
  std::uint32_t value;
  std::uint32_t baseRegister;
};

constexpr std::uint32_t kUntypedNumber = 0xFFFFFFFF;
constexpr std::uint16_t kValueHeld = 0x8000;  // flags: the value field holds a scalar
constexpr std::uint32_t kTypeInt = 2;         // a number with the suffix L

// Evaluator error words (besides 1, a syntax or evaluation error).
constexpr std::uint16_t kErrAssignNotAllowed = 0xFFFE;
constexpr std::uint16_t kErrFunctionName = 0xFFFD;

// Language mode: 0 command, 2 C without assignment, 3 C with assignment.
enum EvaluatorModeValue : std::uint16_t {
  kEvalModeCommand = 0,
  kEvalModeC = 2,
  kEvalModeCAssign = 3,
};
extern std::uint16_t EvaluatorMode;
extern const char* EvalCursor;   // the evaluator's text cursor

// Evaluates a command expression at *text (mode 0, level 0) and advances
// *text past what was used.
std::uint32_t EvalCommandExpression(const char** text);
inline std::uint32_t EvalCommandExpression(char** text) {
  return EvalCommandExpression(const_cast<const char**>(text));
}

// The core: parses at EvalCursor into v while operators bind tighter than
// level; returns the error word.
std::uint16_t EvalExpr(ValueRecord* v, std::uint16_t level);
void ParsePrimary(ValueRecord* v);

// The location of the last evaluated variable for an inspect window's
// title: "(@%08lx)" for memory, "(name)" for a register; empty while the
// evaluator keeps no variable.
void FormatVarLocation(char* buffer);
