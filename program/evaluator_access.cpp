// C access to values: fetching a variable's value, indirection, indexing,
// member access, the address operator, casts and SIZEOF.
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "program/evaluator_internal.h"
#include "program/scopes.h"
#include "program/types.h"
#include "program/value_format.h"

namespace {

constexpr std::uint16_t kIndexLevel = 5;
constexpr std::uint16_t kCastOperandLevel = 115;
constexpr std::uint16_t kSizeofOperandLevel = 120;
constexpr std::uint32_t kSizeofType = 6;
constexpr std::size_t kMemberNameSize = 256;

// Fetches v unless its type has no size (a function or void).
void FetchSized(ValueRecord* v)
{
    if (TypeSizeBytes(v->type) != 0)
        FetchValue(v);
}

}   // namespace

void FetchValue(ValueRecord* v)
{
    if (IsUnreadable(v))
        return;   // nothing can be read of it
    if ((v->flags & kKindBits) == kValuePlain && (v->flags & (kValueBits | kRealBitsHeld)))
        return;   // a value with no place of its own (one read from pieces) is held already
    v->flags &= kKindBits;
    FormatTypedValue(v, kFormatFetch);
    if (FetchedKind == kFetchedScalar) {
        v->flags |= kValueHeld;
        v->value = FetchedValue;
        v->high = FetchedHigh;
    } else if (FetchedKind == kFetchedAddress) {
        v->flags |= kAddressHeld;
        v->value = FetchedValue;
    } else if (FetchedKind == kFetchedUnreadable) {
        v->flags |= kValueUnreadable;
    }
}

void MarkUnreadable(ValueRecord* v, std::uint32_t type)
{
    SetPlainValue(v, 0, type);
    v->flags = kValueUnreadable;
}

bool ApplyDereference(ValueRecord* v, std::int32_t index)
{
    // What a pointer to void points at has no type to be read as.
    if (!Dereference(v, index) || ResolveTypedef(v->type) == kBasicVoid)
        return EvalFail();
    FetchSized(v);
    return true;
}

bool ApplyIndex(ValueRecord* v)
{
    ValueRecord index{};
    if (EvalExpr(&index, kIndexLevel) != 0)
        return false;   // ']' ends the index
    if (!HoldsValue(&index) && !IsUnreadable(&index))
        return EvalFail();
    if (!ApplyDereference(v, static_cast<std::int32_t>(index.value)))
        return false;
    if (IsUnreadable(&index))
        MarkUnreadable(v, v->type);   // the element is not known
    return true;
}

bool ApplyMember(ValueRecord* v, bool arrow)
{
    SkipEvalBlanks();
    char name[kMemberNameSize];
    std::size_t n = 0;
    while (IsCIdentChar(static_cast<unsigned char>(*EvalCursor))) {
        if (n + 1 >= sizeof name)
            return EvalFail();
        name[n++] = *EvalCursor++;
    }
    name[n] = '\0';
    if (n == 0)
        return EvalFail();
    if (arrow && !Dereference(v, 0))
        return EvalFail();
    if (!MemberAccess(v, name))
        return EvalFail();
    FetchSized(v);
    return true;
}

bool ApplyAddressOf(ValueRecord* v)
{
    const std::uint16_t kind = v->flags & kKindBits;
    if (kind == kValuePlain || kind == kValueRegister || kind == kValuePieces)
        return EvalFail();
    std::uint32_t registerValue = 0;
    std::uint16_t isRegister = 0;
    const std::uint32_t address = VariableLocation(v, &registerValue, &isRegister);
    const std::uint32_t pointer = FindOrMakePointerType(v->type, kOrdinaryPointer);
    if (pointer == 0)
        return false;   // the type table is full
    SetPlainValue(v, address, pointer);
    v->flags = kAddressHeld;
    return true;
}

bool ParseCast(ValueRecord* v)
{
    ValueRecord target{};
    const char* after = ParseTypeName(&target, EvalCursor, EvaluatorMode);
    if (after == nullptr)
        return EngineErrorWord != 0;   // no type name, or a full table
    EvalCursor = after;
    if (EvalExpr(v, kCastOperandLevel) != 0)
        return true;
    if (target.flags & kValueBits) {
        // A scalar is converted to the type; a pointer keeps its value.
        if (IsUnreadable(v)) {
            MarkUnreadable(v, target.type);
            return true;
        }
        if (!HoldsValue(v)) {
            EvalFail();
            return true;
        }
        ConvertInteger(v, target.type);
        v->flags = target.flags;
        return true;
    }
    // Floating-point and structure types take the operand's place anew.
    if (!IsLvalue(v)) {
        EvalFail();
        return true;
    }
    v->type = target.type;
    v->extra = 0;
    FetchSized(v);
    return true;
}

void ParseSizeof(ValueRecord* v)
{
    SkipEvalBlanks();
    std::uint32_t size;
    ValueRecord operand{};
    const char* after = *EvalCursor == '(' ? ParseTypeName(&operand, EvalCursor + 1, EvaluatorMode) : nullptr;
    if (EngineErrorWord != 0)
        return;
    if (after != nullptr) {
        EvalCursor = after;
        size = TypeSizeBytes(operand.type);
    } else {
        if (EvalExpr(&operand, kSizeofOperandLevel) != 0)
            return;
        size = TypeSizeBytes(operand.type == kUntypedNumber ? kTypeInt : operand.type);
    }
    SetPlainValue(v, size, kSizeofType);
}
