// A frame's variables: loading a scope record into a value where the frame
// holds it, walking the visible ones, and a back-trace's argument list.
#include "program/variable_lines.h"

#include "engine/console.h"
#include "program/frame_context.h"
#include "program/location_lists.h"
#include "program/modules.h"
#include "program/scopes.h"
#include "program/types.h"
#include "program/value_format.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

constexpr std::size_t kNameSize = 256;
constexpr uint32_t kWordBytes = 4;

void MarkNoPlace(ValueRecord* v, uint32_t type)
{
    SetVariablePlace(v, kValuePlain, 0, type, 0);
    v->flags = kValueUnreadable;
}

// Whether o32 passes a value of the type from an even argument word: an
// 8-byte scalar, or a structure or array that holds one.
bool DoubleWordAligned(uint32_t type, unsigned depth)
{
    CheckTypeDepth(depth);
    type = ResolveTypedef(type);
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(type, &length);
    if (d == nullptr || ValueClassOf(type) != kClassAggregate)
        return TypeSizeBytes(type) == 8;
    if (d[0] == kArrayType) {
        uint32_t item;
        ReadDescriptorSize(d + 1, &item);
        return DoubleWordAligned(ReadU32(d + 2 + item), depth + 1);
    }
    MemberCursor cursor;
    uint32_t count;
    MemberInfo m;
    if (!MemberListStart(d, length, &cursor, &count))
        return false;
    while (NextMember(&cursor, &m))
        if (!m.isStatic && DoubleWordAligned(m.type, depth + 1))
            return true;
    return false;
}

// A record whose list gives it one constant over all code.
bool IsConstantEverywhere(const ScopeRecord* r)
{
    const LocationRange* ranges;
    return (r->kind == kScopeRegisterVariable && r->location == kNoPlace) &&
        LocationListRanges(r->size, &ranges) == 1 && IsConstantKind(ranges[0].kind);
}

// The first argument word of record `index` of the frame's function, at
// its entry, as o32 passes the parameters: in order, each in the words its
// size takes, from an even word where DoubleWordAligned, after the pointer
// to a structure result. False when the record is no parameter.
bool ArgumentWord(uint32_t index, uint32_t* word)
{
    const uint32_t body = FrameContext.functionScope;
    if (body == 0)
        return false;
    const ScopeRecord* scope = GetScopeRecord(body - 1);
    uint32_t next = FrameContext.resultPointer ? 1 : 0;
    for (uint32_t n = 0, i = body; n < FrameContext.parameterCount && !EndsScopeContent(scope, i); ++n, ++i) {
        if (IsConstantEverywhere(GetScopeRecord(i)))
            continue;   // a clone's dropped parameter: the caller passes nothing
        const uint32_t type = GetScopeRecord(i)->type;
        if (DoubleWordAligned(type, 0))
            next = (next + 1) & ~1u;
        if (i == index) {
            *word = next;
            return true;
        }
        const uint32_t size = TypeSizeBytes(type);
        next += size > kWordBytes ? (size + kWordBytes - 1) / kWordBytes : 1;
    }
    return false;
}

// Record `index` at its function's first instruction, where the place it
// has after the prologue is not made yet: a parameter where the caller
// passed it (a scalar in its argument register or pair, else its words in
// the caller's frame, a small scalar at the word's low-order end), any
// other variable nowhere.
void PlaceAtEntry(ValueRecord* v, uint32_t index)
{
    const uint32_t type = v->type, size = TypeSizeBytes(type);
    uint32_t word;
    if (!ArgumentWord(index, &word)) {
        MarkNoPlace(v, type);
        return;
    }
    const bool scalar = ValueClassOf(type) != kClassAggregate;
    if (scalar && word * kWordBytes + size <= kArgumentRegisters * kWordBytes) {
        SetVariablePlace(v, kValueRegister, kFirstArgumentRegister + word, type, 0);
        return;
    }
    const uint32_t low = scalar && !TargetLittleEndian && size < kWordBytes ? kWordBytes - size : 0;
    SetVariablePlace(v, kValueMemory, FrameContext.registers[kSp] + word * kWordBytes + low, type, 0);
}

// Where the location list puts a variable at the frame's pc (range, the
// entry that covers it); where none does, or the entry gives no place, it
// has no value here.
void LoadListedPlace(ValueRecord* v, const LocationRange* range, uint32_t type)
{
    if (range == nullptr || range->kind == kLocationNotPlain)
        MarkNoPlace(v, type);
    else if (range->kind == kLocationPieces)
        LoadPiecedValue(v, range->value, type);
    else if (range->kind == kLocationComputed)
        LoadComputedValue(v, range->value, type);
    else
        SetVariablePlace(v, range->kind, range->value, type, range->baseRegister);
}

// A frame-relative place where the frame's function gives no frame base
// at its pc: it is never read at a base that nothing gives.
bool OffFrameBase(const ValueRecord* v)
{
    return (v->flags & kKindBits) == kValueFrame && v->baseRegister == 0 && FrameContext.frameBaseUnknown;
}

bool VisitScope(uint32_t scope, VariableVisitor visit, void* context)
{
    const ScopeRecord* s = GetScopeRecord(scope - 1);
    char name[kNameSize];
    for (uint32_t i = scope; !EndsScopeContent(s, i); ++i) {
        const ScopeRecord* r = GetScopeRecord(i);
        if (!IsVariableKind(r->kind) || IsExternDeclaration(r) || TypeSizeBytes(r->type) == 0)
            continue;
        ValueRecord v{};
        LoadScopeVariable(&v, i);
        ScopeRecordName(r, name, sizeof name);
        if (visit(i, &v, name, context))
            return true;
    }
    return false;
}

struct ParameterListState {
    bool first;
};

bool PrintParameter(uint32_t, ValueRecord* v, const char* name, void* context)
{
    auto* state = static_cast<ParameterListState*>(context);
    if (!state->first)
        ConPutChar(',');
    state->first = false;
    ConPuts(name);
    ConPutChar('=');
    FormatValueForCommand(v);
    return false;
}

}   // namespace

void SetVariablePlace(ValueRecord* v, uint16_t kind, uint32_t location, uint32_t type, uint32_t baseRegister)
{
    v->flags = kind == kScopeAddress ? kValueMemory : kind;
    v->location = location;
    v->type = type;
    v->extra = 0;
    v->value = 0;
    v->baseRegister = baseRegister;
}

void LoadScopeVariable(ValueRecord* v, uint32_t index)
{
    const ScopeRecord* r = GetScopeRecord(index);
    SetVariablePlace(v, r->kind, r->location, r->type, r->baseRegister);
    // A file static without a place has its list as a local has.
    const bool listed = r->kind == kScopeFrameVariable || r->kind == kScopeRegisterVariable ||
        (r->kind == kScopeAddress && r->location == kNoPlace);
    if (!listed)
        return;
    const LocationRange* range = r->size ? FindLocationRange(r->size, FrameContext.pc) : nullptr;
    if (range != nullptr && IsConstantKind(range->kind)) {
        LoadConstantValue(v, *range, r->type);
        return;
    }
    // One place for the whole function (no list, or one range over all
    // code) is where the function keeps the variable after its prologue;
    // a variable without a place there has none at the entry either.
    if (FrameContext.entryMode &&
        (r->size == 0 ||
         (range && range->kind != kLocationNotPlain && range->start == 0 && range->end == kNoAddress))) {
        PlaceAtEntry(v, index);
        return;
    }
    if (r->size != 0)
        LoadListedPlace(v, range, r->type);
    if (OffFrameBase(v))
        MarkNoPlace(v, r->type);
}

uint32_t ListFrameVariables(uint32_t pc, VariableVisitor visit, void* context)
{
    const uint32_t frame = FindCallerFrame(pc);
    if (frame == 0)
        return 0;
    // At its first instruction the frame is its function's body: an inlined
    // call the function begins with has not started yet.
    for (uint32_t scope = FrameContext.entryMode ? FrameContext.functionScope : frame; scope;
         scope = EnclosingScope(scope))
        if (VisitScope(scope, visit, context))
            break;
    return frame;
}

void PrintParameterList(uint32_t bodyScope, uint16_t count)
{
    const uint16_t mode = VariableListMode;
    VariableListMode = kListParameters;
    ParameterListState state{true};
    const ScopeRecord* scope = GetScopeRecord(bodyScope - 1);
    for (uint32_t n = 0, i = bodyScope; n < count && !EndsScopeContent(scope, i) && !AtRightEdge(); ++n, ++i) {
        ValueRecord v{};
        LoadScopeVariable(&v, i);
        char name[kNameSize];
        ScopeRecordName(GetScopeRecord(i), name, sizeof name);
        PrintParameter(i, &v, name, &state);
    }
    VariableListMode = mode;
}
