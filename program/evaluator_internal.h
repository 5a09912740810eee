// Helpers shared by the evaluator's core loop, its prefix operators and its
// primaries. All of them work at EvalCursor.
#pragma once

#include "program/evaluator.h"

// Sets error 1 unless an error is already set; returns false so that a
// parser can `return EvalFail();`.
bool EvalFail();
void SkipEvalBlanks();

// A prefix operator at the cursor, with its operand: true when one was
// there (its result, or an error, is in v), false when the cursor holds a
// primary.
bool ParsePrefixOperator(ValueRecord* v);
