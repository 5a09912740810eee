// The value class of a type, by which values are formatted and fetched,
// and the formatter's state: the list mode, the fetch result and the first
// shown pointer, structure or array.
#include "engine/interpreter.h"
#include "program/debug_store.h"
#include "program/value_format.h"

uint16_t VariableListMode;
uint32_t FetchedValue;
uint32_t FetchedHigh;
uint16_t FetchedKind;
FirstShownItemRecord FirstShownItem;

namespace {

constexpr uint32_t kClassInt = 6;
constexpr uint32_t kClassUint = 12;
constexpr uint32_t kClassFloat = 14, kClassDouble = 15;

bool IsCharCode(uint32_t basic) { return (basic & 0x0F) == 0 || (basic & 0x0F) == 4; }

uint32_t PointerClass(uint32_t target)
{
    const uint32_t t = ResolveTypedef(target);
    return t < kFirstDescriptorType && !(t & kPointerBits) && IsCharCode(t) ? kClassCharPointer : kClassPointer;
}

}   // namespace

void ClearFirstShownItem() { FirstShownItem = FirstShownItemRecord{}; }

uint32_t ValueClassOf(uint32_t type)
{
    if (type == kUntypedValue)
        return kClassInt;
    const uint32_t t = ResolveTypedef(type);
    if (t == 0)
        return kClassInt;
    if (t < kFirstDescriptorType)
        return t & kPointerBits ? PointerClass(t & 0x9F) : BasicToClass(t);
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(t, &length);
    if (d == nullptr || DebugInfoIncompleteFlag)
        return kClassFunction;   // no size: shown as a function
    switch (d[0]) {
    case kFunctionType:
        return kClassFunction;
    case kEnumType:
        return kClassEnum;
    case kPointerType:
        return d[1] == kReferencePointer ? ValueClassOf(ReadU32(d + 3)) : PointerClass(ReadU32(d + 3));
    case kArrayType:
    case kStructType:
    case kClassType:
        return kClassAggregate;
    case kBitFieldType:
        return kClassUint;
    default:
        InternalErrorAbort();
    }
}

bool IsRealType(uint32_t type)
{
    const uint32_t c = ValueClassOf(type);
    return c == kClassFloat || c == kClassDouble;
}
