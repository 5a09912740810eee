// The value formatter: a ValueRecord as text on the console by its C type
// (integers, characters, booleans, floating-point numbers, pointers with
// their strings, enumerators, bit fields, arrays and structures), the fetch
// of a variable's value for the evaluator, and the reverse direction, a
// value stored into a variable of the target.
#pragma once

#include <cstdint>

#include "program/evaluator.h"
#include "program/types.h"

// Output modes.
constexpr uint16_t kFormatFull = 0;      // "%ld (0x%lx)" scalars
constexpr uint16_t kFormatCompact = 1;   // scalars in the radix: members, elements, arguments
constexpr uint16_t kFormatFetch = 2;     // nothing printed; the value is left for the evaluator

// 2 while the unwinder lists a frame's parameters in a back-trace line.
extern uint16_t VariableListMode;
constexpr uint16_t kListParameters = 2;

// What the fetch mode left; FetchedHigh is the upper word of an 8-byte
// integer.
extern uint32_t FetchedValue;
extern uint32_t FetchedHigh;
extern uint16_t FetchedKind;
constexpr uint16_t kFetchedNothing = 0, kFetchedScalar = 1, kFetchedAddress = 2, kFetchedUnreadable = 3;

// What is shown in place of a value that could not be read.
constexpr char kUnreadableMark[] = "???";

// Value classes beyond the basic ones of the type model.
constexpr uint32_t kClassFunction = 0xFFFFFFFF;
constexpr uint32_t kClassEnum = 0xFFFFFFFE;
constexpr uint32_t kClassPointer = 0x40;
constexpr uint32_t kClassCharPointer = 0x140;
constexpr uint32_t kClassAggregate = 0xC0;
// The 8-byte integer classes.
constexpr uint32_t kClass64 = 7, kClassUnsigned64 = 13;

// The first pointer, structure or array shown since the last clear.
constexpr uint16_t kShownNone = 0, kShownPointer = 2, kShownStructure = 3, kShownArray = 4;
struct FirstShownItemRecord {
    uint16_t kind;
    ValueRecord value;
    MemberCursor members;   // a structure's member lists
    uint32_t size;          // an array's size and its element size
    uint32_t elementSize;
    uint16_t stringLength;   // a pointer to char: its string, at most 200
};
extern FirstShownItemRecord FirstShownItem;
void ClearFirstShownItem();

// The class of a type (typedefs resolved, references as their target; no
// type and untyped count as int).
uint32_t ValueClassOf(uint32_t type);
bool IsRealType(uint32_t type);

void FormatTypedValue(ValueRecord* v, uint16_t mode);
void FormatValueForCommand(ValueRecord* v);
// The type declaration of a value; an untyped number shows as an int.
void PrintValueDeclaration(const ValueRecord* v);
// One member of the structure at record: in compact mode ',' (unless
// first), qualifier, name, '=' and the value; in full mode a member line.
void PrintMemberValue(const ValueRecord* record, const MemberInfo& member, uint16_t mode, const char* qualifier,
                      bool first);

// The member of the structure at record as an object of its own; false for
// a static member whose place is not known.
bool MemberObject(const ValueRecord* record, const MemberInfo& member, ValueRecord* value);

// The integer value of v at 64 bits: an 8-byte one whole, any other from
// its 32 bits extended by its type's signedness (an untyped number as C
// types a constant: int, or unsigned int above the greatest int).
uint64_t IntegerValue(const ValueRecord* v);

// 0 stored, 1 when the left side's type cannot take the value.
int AssignValue(ValueRecord* left, const ValueRecord* right);
// A float or double variable's value; false when v is no such variable
// and holds no integer either, or when it could not be read.
bool ReadRealValue(const ValueRecord* v, double* value);
int AssignRealValue(ValueRecord* left, double value);

uint16_t PrintEscapedChar(uint16_t c);
void PrintQuotedString(uint32_t address, int16_t count);
void U16ToDecimal(char* out, uint16_t n);
// The console's output has reached the right edge of the screen (or the
// end of the line it is captured into).
bool AtRightEdge();
