// The variables of a frame as values and as text: a scope record loaded
// where the frame holds it, the walk over a frame's visible variables, and
// their lines (name = value, or name=value in a back-trace's argument list).
#pragma once

#include <cstdint>

#include "program/evaluator.h"
#include "program/location_lists.h"
#include "program/name_pool.h"

// A value's place: kind (a scope kind; 3 becomes an object in memory),
// location, type and base register; its level is kept.
void SetVariablePlace(ValueRecord* v, std::uint16_t kind, std::uint32_t location, std::uint32_t type,
                      std::uint32_t baseRegister);
// Variable record `index` of the frame FindCallerFrame set: where its
// location list places it at the frame's pc (a file-level static becomes
// an object in memory), or the constant the list gives it at every pc;
// unreadable where the list gives it no place (a file static too). At
// the function's first instruction one place for the whole function (the
// one it has after the prologue) is not made yet: a parameter is where the
// caller passed it, another variable has no value.
void LoadScopeVariable(ValueRecord* v, std::uint32_t index);
// A value of the type in the pieces of the list: a scalar read now where
// the frame holds them, unreadable when a piece cannot be read or the
// pieces do not make its size; a structure or array a value of pieces
// kind, whose parts are read from their pieces.
void LoadPiecedValue(ValueRecord* v, NameHandle list, std::uint32_t type);
// Whether a range's kind is a constant.
bool IsConstantKind(std::uint16_t kind);
// A value of the type that the constant range gives, at every pc;
// unreadable when it makes no scalar of the type's size.
void LoadConstantValue(ValueRecord* v, const LocationRange& constant, std::uint32_t type);
// A value of the type where the expression (a name-pool entry of its
// bytes), run in the frame, places it: in memory or a register, or the
// value the expression computes (a scalar's, held); unreadable where the
// expression gives no place or a value that does not fit the type.
void LoadComputedValue(ValueRecord* v, NameHandle expression, std::uint32_t type);
// Calls visit(index, value, name) for each visible variable of kinds 3 to 6
// with a sized type in the frame whose function contains pc: the innermost
// scope's first, then each enclosing scope's (at a function entry from its
// body's). Ends early when visit returns true; returns the
// frame scope.
using VariableVisitor = bool (*)(std::uint32_t index, ValueRecord* v, const char* name, void* context);
std::uint32_t ListFrameVariables(std::uint32_t pc, VariableVisitor visit, void* context);

// The parameters after a function's body scope, as name=value,...
void PrintParameterList(std::uint32_t bodyScope, std::uint16_t count);
