// Helpers shared by the evaluator's core loop, its operators and its
// primaries. All of them work at EvalCursor.
#pragma once

#include "program/evaluator.h"

// Sets error 1 unless an error is already set; returns false so that a
// parser can `return EvalFail();`.
bool EvalFail();
// Sets the error word unless one is set; returns false.
bool EvalFailWith(std::uint16_t error);
void SkipEvalBlanks();
inline bool InCMode() { return EvaluatorMode != kEvalModeCommand; }

// While above 0 the operands being parsed are an unchosen branch of ?: :
// nothing is stored and no arithmetic fault is an error.
extern unsigned EvalSkipDepth;

// A prefix operator at the cursor, with its operand: true when one was
// there (its result, or an error, is in v), false when the cursor holds a
// primary.
bool ParsePrefixOperator(ValueRecord* v);
// One binary or postfix operator at the cursor; false when the loop is to
// end (an operator that binds less tightly, a closing bracket, an error).
bool ParseBinary(ValueRecord* v);
// Whether the text starts with an arithmetic, bit, shift, comparison or
// logical operator.
bool ArithmeticOperatorAt(const char* text);

// ---- Values ----
bool HoldsValue(const ValueRecord* v);     // a scalar or an address
bool IsLvalue(const ValueRecord* v);       // a variable, member or element
bool IsAssignable(const ValueRecord* v);   // an lvalue, or a value read from pieces
void SetPlainValue(ValueRecord* v, std::uint32_t value, std::uint32_t type);
// Fetches a sized variable's value (the formatter's fetch mode): it keeps
// its kind and place and gains the scalar or address bit, or the unreadable
// bit when its value could not be read.
void FetchValue(ValueRecord* v);
// v becomes a plain value of the type that could not be read: what an
// operator gives of an operand that could not, computing nothing.
void MarkUnreadable(ValueRecord* v, std::uint32_t type);
// The type that arithmetic sees of a TypeId: typedefs resolved,
// enumerations as their underlying type, pointers and bit fields as uint;
// untyped stays untyped.
std::uint32_t ArithmeticTypeOf(std::uint32_t type);
// The size of what a pointer or array value points at (at least 1).
std::uint32_t ElementSize(std::uint32_t type);
// The pointer type that an array or pointer value keeps in arithmetic.
std::uint32_t PointerTypeOf(std::uint32_t type);

// ---- Access (C modes) ----
bool ApplyDereference(ValueRecord* v, std::int32_t index);
bool ApplyMember(ValueRecord* v, bool arrow);   // the member name at the cursor
bool ApplyIndex(ValueRecord* v);                // after '['
bool ApplyAddressOf(ValueRecord* v);
// '(' seen: a cast when a type name follows (true, result in v), else false.
bool ParseCast(ValueRecord* v);
void ParseSizeof(ValueRecord* v);   // after the word SIZEOF

// ---- Assignment (mode 3) ----
// The level at which the right operand of an assignment is parsed.
constexpr std::uint16_t kAssignLevel = 15;
// The assignment operator op ("=", "+=", ...) at the cursor with its right
// operand parsed at `level`.
bool ApplyAssignment(ValueRecord* v, const char* op, std::uint16_t level);
// ++ or -- on the lvalue v; the result is the old value when postfix.
bool ApplyIncrement(ValueRecord* v, int delta, bool postfix);
// The error an assignment operator gives outside mode 3: 0xFFFE in mode 2
// (and for '=' in the command mode), else 1. Always false.
bool RefuseAssignment(bool plainAssign);
// a op b for the binary arithmetic operators, with the C rules in C modes;
// false (error 1) for a zero divisor. An operand that could not be read
// makes the result one that cannot be read.
bool Arithmetic(char op, char second, ValueRecord* left, const ValueRecord* right);
// The C prefix operators ! - + ~ on a value, or on one that could not be
// read (the result cannot be either).
void ApplyUnaryC(char op, ValueRecord* v);
// The value converted to the integer type (a pointer type takes its 32
// bits as they are), as a cast converts it.
void ConvertInteger(ValueRecord* v, std::uint32_t type);

// Digits of the radix at the cursor, then an optional 'L'; false (error 1)
// without a digit.
bool ReadNumber(ValueRecord* v, unsigned radix);

// ---- Names ----
// The name [name, end) as a primary: in the command language the address
// of a variable or symbol, else a number in the default radix; in C a
// variable of the scope, a static or a global.
void ParseNamePrimary(ValueRecord* v, const char* name, const char* end);
// The end of the name at p: "::" and, in the command mode, a balanced
// <...> group belong to it, double-byte characters are kept whole.
const char* ScanNameEnd(const char* p);
bool IsNameDelimiter(char c);
