// Variables whose place their location expression computes: the stack
// machine runs the expression with the registers, frame base and memory
// of the frame FindCallerFrame set, and the variable is where the result
// says, or is the value the result holds.
#include "program/frame_context.h"
#include "program/types.h"
#include "program/value_internal.h"
#include "program/variable_lines.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

constexpr uint32_t kWordBytes = 4;
constexpr uint32_t kRegisterNumbers = 2 * kFirstFloatRegister;

bool ReadTargetNumber(uint32_t address, unsigned size, uint32_t* value)
{
    return (size == 1 || size == 2 || size == 4) && TryReadTargetItem(address, static_cast<int>(size), value) == 0;
}

bool IsScalar(uint32_t type)
{
    const uint32_t valueClass = ValueClassOf(type);
    return valueClass != kClassAggregate && valueClass != kClassFunction;
}

}   // namespace

ExpressionResult RunFrameExpression(NameHandle expression)
{
    const ExpressionFrame frame{FrameContext.registers,
                                !FrameContext.frameBaseUnknown,
                                FrameContext.frameBase,
                                false,
                                0,
                                TargetLittleEndian != 0,
                                ReadTargetNumber};
    return EvaluateStoredExpression(expression, frame);
}

void LoadComputedValue(ValueRecord* v, NameHandle expression, uint32_t type)
{
    const ExpressionResult result = RunFrameExpression(expression);
    const uint32_t size = TypeSizeBytes(type);
    switch (result.kind) {
    case ExpressionPlace::Memory:
        SetVariablePlace(v, kValueMemory, result.word, type, 0);
        return;
    case ExpressionPlace::Register:
        if (result.word < kRegisterNumbers) {
            SetVariablePlace(v, kValueRegister, result.word, type, 0);
            return;
        }
        break;
    case ExpressionPlace::Value:
        // An address-sized value: a scalar of up to a word takes its
        // low-order bytes.
        if (IsScalar(type) && size <= kWordBytes) {
            HoldValue(v, ExtendBits(result.word, 8 * size, false), type);
            return;
        }
        break;
    case ExpressionPlace::Implicit:
        if (IsScalar(type) && size == result.size) {
            HoldValue(v, TargetBytesValue(result.bytes, size), type);
            return;
        }
        break;
    case ExpressionPlace::None:
        break;
    }
    SetVariablePlace(v, kValuePlain, 0, type, 0);
    v->flags = kValueUnreadable;
}
