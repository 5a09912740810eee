// A frame's variables: loading a scope record into a value where the frame
// holds it, walking the visible ones, and a back-trace's argument list.
#include "program/variable_lines.h"

#include "engine/console.h"
#include "program/frame_context.h"
#include "program/location_lists.h"
#include "program/scopes.h"
#include "program/types.h"
#include "program/value_format.h"

namespace {

constexpr std::size_t kNameSize = 256;
constexpr uint32_t kFirstParameterRegister = 4;
constexpr uint32_t kRegisterParameters = 4;
constexpr uint32_t kStackSlot = 4;

// Visits the first `count` records of the function body (its parameters)
// at the function's entry.
bool VisitParameters(uint32_t body, uint32_t count, VariableVisitor visit, void* context)
{
    const ScopeRecord* scope = GetScopeRecord(body - 1);
    uint32_t offset = 0;
    char name[kNameSize];
    for (uint32_t n = 0, i = body; n < count && !EndsScopeContent(scope, i); ++n, ++i) {
        ValueRecord v{};
        LoadEntryParameter(&v, i, n, &offset);
        ScopeRecordName(GetScopeRecord(i), name, sizeof name);
        if (IsVariableKind(GetScopeRecord(i)->kind) && visit(i, &v, name, context))
            return true;
    }
    return false;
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
    if (r->kind != kScopeFrameVariable && r->kind != kScopeRegisterVariable)
        return;
    if (r->size == 0)
        return;   // one place for the whole function
    // Where the location list puts it at the frame's pc; where no entry
    // covers the pc, or the entry is no plain place, it has no value here.
    const LocationRange* range = FindLocationRange(r->size, FrameContext.pc);
    if (range != nullptr && range->kind == kLocationPieces) {
        LoadPiecedValue(v, range->value, r->type);
    } else if (range != nullptr && range->kind != kLocationNotPlain) {
        SetVariablePlace(v, range->kind, range->value, r->type, range->baseRegister);
    } else {
        SetVariablePlace(v, kValuePlain, 0, r->type, 0);
        v->flags = kValueUnreadable;
    }
}

void LoadEntryParameter(ValueRecord* v, uint32_t index, uint32_t n, uint32_t* offset)
{
    const uint32_t type = GetScopeRecord(index)->type;
    const uint32_t size = TypeSizeBytes(type);
    if (n < kRegisterParameters && size <= kStackSlot) {
        SetVariablePlace(v, kValueRegister, kFirstParameterRegister + n, type, 0);
    } else {
        SetVariablePlace(v, kValueFrame, *offset + (size < kStackSlot ? kStackSlot - size : 0), type, 0);
    }
    *offset += size > kStackSlot ? size : kStackSlot;
}

uint32_t ListFrameVariables(uint32_t pc, VariableVisitor visit, void* context)
{
    const uint32_t frame = FindCallerFrame(pc);
    if (frame == 0)
        return 0;
    if (FrameContext.entryMode) {
        VisitParameters(FrameContext.functionScope, FrameContext.parameterCount, visit, context);
        return frame;
    }
    for (uint32_t scope = frame; scope; scope = EnclosingScope(scope))
        if (VisitScope(scope, visit, context))
            break;
    return frame;
}

void PrintParameterList(uint32_t bodyScope, uint16_t count)
{
    const uint16_t mode = VariableListMode;
    VariableListMode = kListParameters;
    ParameterListState state{true};
    if (FrameContext.entryMode) {
        VisitParameters(bodyScope, count, PrintParameter, &state);
    } else {
        const ScopeRecord* scope = GetScopeRecord(bodyScope - 1);
        for (uint32_t n = 0, i = bodyScope; n < count && !EndsScopeContent(scope, i) && !AtRightEdge(); ++n, ++i) {
            ValueRecord v{};
            LoadScopeVariable(&v, i);
            char name[kNameSize];
            ScopeRecordName(GetScopeRecord(i), name, sizeof name);
            PrintParameter(i, &v, name, &state);
        }
    }
    VariableListMode = mode;
}
