// Variables by name and by location in the scopes of a code address.
#include <cstring>

#include "engine/interpreter.h"
#include "program/debug_store.h"
#include "program/evaluator.h"
#include "program/frame_context.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"

namespace {

constexpr std::size_t kNameSize = 256;
constexpr uint16_t kElfDebugFormat = 1;

bool NameIs(const ScopeRecord* r, const char* name)
{
    char text[kNameSize];
    ScopeRecordName(r, text, sizeof text);
    return SymbolNamesEqual(text, name);
}

// The last record of scope s's content with the name, 0 when none.
uint32_t FindInScope(uint32_t scope, const char* name)
{
    const ScopeRecord* s = GetScopeRecord(scope - 1);
    uint32_t found = 0;
    for (uint32_t i = scope; !EndsScopeContent(s, i); ++i) {
        const ScopeRecord* r = GetScopeRecord(i);
        if (IsVariableKind(r->kind) && NameIs(r, name))
            found = i;
    }
    return found;
}

// A mode below 0x80 is the number of the register searched for.
bool Matches(const ScopeRecord* r, uint16_t mode)
{
    if (mode == kAddressRecordSearch)
        return r->kind == kScopeAddress;
    if (mode == kFrameVariableSearch)
        return r->kind == kScopeFrameVariable;
    return r->kind == kScopeRegisterVariable && r->location == mode;
}

// The walk of FindStaticByName and FindNearestFunctionRecord through a
// compile unit (number + 1, 0 none): kind-255 records are stepped over,
// scopes jumped at their link. Calls visit(i) for every kind-3 record until
// it returns true; other kinds end the walk only when stopAtOthers.
template <class Visit> uint32_t WalkUnitAddresses(uint32_t unit, bool stopAtOthers, Visit visit)
{
    if (unit == 0)
        return 0;
    for (uint32_t i = unit; i < ScopeCount();) {
        const ScopeRecord* r = GetScopeRecord(i);
        if (r->kind == kScopeAddress) {
            if (visit(i))
                return i;
            ++i;
        } else if (r->kind == kScopeFunctionEnd) {
            ++i;
        } else if (r->kind == kScopeBlock) {
            if (r->link <= i)
                return 0;
            i = r->link;
        } else if (r->kind == kScopeCompileUnit || stopAtOthers) {
            return 0;
        } else {
            ++i;
        }
    }
    return 0;
}

// The kind-3 record of the name in the compile unit (number + 1), 0 none.
uint32_t FindStaticInUnit(const char* name, uint32_t unit)
{
    return WalkUnitAddresses(unit, false, [name](uint32_t i) { return NameIs(GetScopeRecord(i), name); });
}

}   // namespace

bool IsVariableKind(uint16_t kind) { return kind >= kScopeAddress && kind <= kScopeStaticVariable; }

bool IsExternDeclaration(const ScopeRecord* r) { return r->kind == kScopeStaticVariable && r->location == kNoPlace; }

bool EndsScopeContent(const ScopeRecord* scope, uint32_t i)
{
    if (i >= ScopeCount() || (scope->link && i >= scope->link))
        return true;
    uint16_t kind = GetScopeRecord(i)->kind;
    return kind == kScopeCompileUnit || kind == kScopeFunctionEnd || kind == kScopeBlock;
}

void ScopeRecordName(const ScopeRecord* r, char* name, std::size_t size)
{
    GetNameText(r->name, name, size);
    ResolvePlaceholderName(name, size, r->type);
}

void ResolvePlaceholderName(char* name, std::size_t size, uint32_t type)
{
    if (std::strcmp(name, "%%S") != 0)
        return;
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(type, &length);
    NameHandle tag;
    if (d && TypedefTagName(d, length, &tag))
        GetNameText(tag, name, size);
}

uint32_t FindLocalByName(const char* name, uint32_t pc)
{
    char saved[kLineBufferSize];
    std::memcpy(saved, CommandBuffer, sizeof saved);
    uint32_t scope = FindCallerFrame(pc);
    std::memcpy(CommandBuffer, saved, sizeof saved);
    if (scope == 0)
        return 0;
    // At its first instruction the frame is its function's body: an inlined
    // call the function begins with has not started yet.
    if (FrameContext.entryMode)
        scope = FrameContext.functionScope;
    // An extern declaration ends the search: the name is no local there.
    for (; scope; scope = EnclosingScope(scope))
        if (uint32_t found = FindInScope(scope, name))
            return IsExternDeclaration(GetScopeRecord(found)) ? 0 : found;
    return 0;
}

uint32_t FindStaticByName(const char* name, uint32_t pc)
{
    return FindStaticInUnit(name, FindScopeChain(0, kScopeCompileUnit, pc));
}

uint32_t FindStaticOfAnyFile(const char* name, uint32_t pc)
{
    if (uint32_t found = FindStaticByName(name, pc))
        return found;
    uint32_t count = ScopeCount();
    for (uint32_t i = 0; i < count && GetScopeRecord(i)->kind == kScopeCompileUnit;) {
        if (uint32_t found = FindStaticInUnit(name, i + 1))
            return found;
        uint32_t next = GetScopeRecord(i)->link;
        if (next <= i + 1)
            break;   // the last unit, or a damaged chain
        i = next - 1;
    }
    return 0;
}

int StaticAddressOfAnyFile(const char* name, uint32_t* address, uint32_t pc)
{
    uint32_t i = FindStaticOfAnyFile(name, pc);
    if (i == 0 || GetScopeRecord(i)->location == kNoPlace)
        return 0;
    *address = GetScopeRecord(i)->location;
    return 1;
}

uint32_t FindNearestFunctionRecord(uint32_t pc)
{
    uint32_t best = 0, distance = kNearestLimit;
    uint32_t exact = WalkUnitAddresses(FindScopeChain(0, kScopeCompileUnit, pc), true, [&](uint32_t i) {
        uint32_t address = GetScopeRecord(i)->location;
        if (address > pc || pc - address >= distance)
            return false;
        best = i;
        distance = pc - address;
        return distance == 0;
    });
    return exact ? exact : best;
}

uint32_t VariableLocation(const ScopeRecord* r, uint32_t* value, uint16_t* isRegister)
{
    if (r->kind == kScopeFrameVariable) {
        if (r->baseRegister && DebugFormatKind == kElfDebugFormat && r->baseRegister <= 32)
            return FrameContext.registers[r->baseRegister - 1] + r->location;
        return FrameContext.frameBase + r->location;
    }
    if (r->kind == kScopeRegisterVariable) {
        *value = r->location < 32 ? FrameContext.registers[r->location] : 0;
        *isRegister = 1;
        return 0;
    }
    return r->location;
}

uint32_t VariableLocation(const ValueRecord* v, uint32_t* value, uint16_t* isRegister)
{
    ScopeRecord r = {
        static_cast<uint16_t>(v->flags & 0xFF), v->location, v->type, v->extra, v->level, v->value, v->baseRegister};
    return VariableLocation(&r, value, isRegister);
}

int VariableAddress(const char* name, uint32_t* address, uint32_t pc)
{
    uint32_t i = FindLocalByName(name, pc);
    if (i == 0)
        i = FindStaticByName(name, pc);
    // A register variable, or one without a place, has no address.
    if (i == 0 || GetScopeRecord(i)->kind == kScopeRegisterVariable || GetScopeRecord(i)->location == kNoPlace)
        return 0;
    uint32_t value = 0;
    uint16_t isRegister = 0;
    *address = VariableLocation(GetScopeRecord(i), &value, &isRegister);
    return 1;
}

uint32_t FindVariableByLocation(uint32_t pc, uint32_t value, uint16_t mode)
{
    uint32_t best = 0, distance = kNearestLimit;
    for (uint32_t scope = InnermostScopeAt(pc); scope; scope = EnclosingScope(scope)) {
        const ScopeRecord* s = GetScopeRecord(scope - 1);
        for (uint32_t i = scope; !EndsScopeContent(s, i); ++i) {
            const ScopeRecord* r = GetScopeRecord(i);
            if (!Matches(r, mode))
                continue;
            if (mode < kFrameVariableSearch || r->location == value)
                return i + 1;
            if (mode >= kFrameVariableSearch && r->location < value && value - r->location < distance) {
                best = i + 1;
                distance = value - r->location;
            }
        }
    }
    return best;
}

const char* RegisterVariableName(uint32_t pc, uint32_t value, uint16_t mode)
{
    uint32_t found = FindVariableByLocation(pc, value, mode);
    if (found == 0)
        return nullptr;
    const ScopeRecord* r = GetScopeRecord(found - 1);
    char name[kNameSize];
    ScopeRecordName(r, name, sizeof name);
    int32_t offset = mode < kFrameVariableSearch ? 0 : static_cast<int32_t>(value - r->location);
    return SymbolTextOf(name, offset, 0, 0);
}
