// A variable whose value is a constant of the debug information (a
// parameter a compiler clone dropped, a local or file static it replaced
// by its value): an integer, or bytes in the target's order, held by the
// record as its value (a float's or double's as its bits). It has no place,
// so it takes no assignment.
#include "program/location_lists.h"
#include "program/types.h"
#include "program/value_format.h"
#include "program/value_internal.h"
#include "program/variable_lines.h"

namespace {

// The constant's value as the type's bytes give it: false when it has no
// scalar of the type's size.
bool ConstantValue(const LocationRange& constant, uint32_t type, uint64_t* value)
{
    const uint32_t size = TypeSizeBytes(type);
    const uint32_t valueClass = ValueClassOf(type);
    if (size == 0 || size > kMaxConstantBytes || valueClass == kClassAggregate || valueClass == kClassFunction)
        return false;
    if (constant.kind == kLocationConstant) {
        *value = uint64_t{constant.baseRegister} << 32 | constant.value;
        return true;
    }
    const uint8_t* bytes;
    if (ConstantBytes(constant.value, &bytes) != size)
        return false;
    *value = TargetBytesValue(bytes, size);
    return true;
}

}   // namespace

void HoldValue(ValueRecord* v, uint64_t value, uint32_t type)
{
    SetVariablePlace(v, kValuePlain, 0, type, 0);
    v->flags = IsRealType(type) ? kRealBitsHeld : kValueHeld;
    v->value = static_cast<uint32_t>(value);
    v->high = static_cast<uint32_t>(value >> 32);
}

bool IsConstantKind(uint16_t kind) { return kind == kLocationConstant || kind == kLocationConstantBytes; }

void LoadConstantValue(ValueRecord* v, const LocationRange& constant, uint32_t type)
{
    uint64_t value;
    if (ConstantValue(constant, type, &value)) {
        HoldValue(v, value, type);
        return;
    }
    SetVariablePlace(v, kValuePlain, 0, type, 0);
    v->flags = kValueUnreadable;
}
