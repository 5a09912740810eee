// DWARF DIEs into scopes and symbols: compile units, functions with their
// frame bases, lexical blocks, variables and parameters; the type DIEs go
// to their own file.
#include <cstring>

#include "engine/options.h"
#include "program/debug_store.h"
#include "program/dwarf2_internal.h"
#include "program/elf_reader.h"
#include "program/inlined_blocks.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"

namespace {

constexpr uint8_t kParameterCountItem = 'd';
constexpr uint32_t kExternalMark = 0x3F;
constexpr uint32_t kFunctionNameOffset = 10;   // 'u' 0x80 0x83 <u32> 'd' <n> 0xA0 <handle>

bool IsFunctionTag(uint32_t tag)
{
    return tag == kTagSubprogram || tag == kTagSubroutineType || tag == kTagInlinedSubroutine;
}

bool Full(int result)
{
    if (result)
        Dwarf2Status = kLoadStoreFull;
    return result != 0;
}

// Each code range of the DIE (its low and high pc, or its DW_AT_ranges).
int ForEachDieRange(const std::function<int(uint32_t, uint32_t)>& take)
{
    if (DwarfDie.rangesOffset != kNoValue)
        return ForEachListedRange(DwarfDie.rangesOffset, take);
    if (DwarfDie.lowPc == kNoAddress)
        return 0;
    return take(DwarfDie.lowPc, DwarfDie.highPc == kNoAddress ? DwarfDie.lowPc : DwarfDie.highPc);
}

bool HasCode() { return DwarfDie.lowPc != kNoAddress || DwarfDie.rangesOffset != kNoValue; }

// The function's entry: its low pc, or the start of its first range.
uint32_t EntryAddress()
{
    uint32_t entry = DwarfDie.lowPc;
    if (entry == kNoAddress)
        ForEachDieRange([&](uint32_t start, uint32_t) {
            entry = start;
            return 1;
        });
    return entry;
}

// The unit holds each of its functions wherever it lies: a strict DWARF 2
// unit names one range, its main text, and gcc puts main in .text.startup
// outside it. A range the unit already covers adds nothing.
int AddToUnitRange(uint32_t start, uint32_t end)
{
    if (DieReader.unitScope == 0)
        return 0;
    ScopeRecord* unit = GetScopeRecord(DieReader.unitScope - 1);
    if (AddressInScope(start, unit->location, unit->size) && AddressInScope(end - 1, unit->location, unit->size))
        return 0;
    return AddRangeToScope(unit, start, end);
}

// A block scope (kind 2) over the DIE's ranges; a function body carries
// its frame base. The unit and the code range grow with a function's.
void AddBlockScope(bool functionBody)
{
    ScopeRecord r{kScopeBlock, 0, functionBody ? DwarfDie.frameBase : 0, 0, 0, 0, 0};
    if (Full(AddScopeRecord(&r)))
        return;
    ScopeRecord* added = GetScopeRecord(ScopeCount() - 1);
    int result = ForEachDieRange([&](uint32_t start, uint32_t end) {
        if (AddRangeToScope(added, start, end))
            return 3;
        if (!functionBody)
            return 0;
        WidenCodeRange(start, end);
        return AddToUnitRange(start, end);
    });
    if (result == 3)
        Dwarf2Status = kLoadStoreFull;
}

// The scope record of the inlined call or function that the newest DIE
// lies in (lexical blocks passed over), kNoValue when none.
uint32_t EnclosingCallScope()
{
    for (int i = DieReader.depth; i-- > 0;) {
        const OpenDie& d = DieReader.open[i];
        if (d.hasScope && (d.tag == kTagInlinedSubroutine || d.tag == kTagSubprogram))
            return d.body;
    }
    return kNoValue;
}

// The newest block scope is an inlined call: where its code begins and
// ends, where its body starts and the line of the call. A range that runs
// backwards holds no code, as in the block scope.
void RecordInlinedBlock()
{
    uint32_t low = kNoAddress, high = 0;
    ForEachDieRange([&](uint32_t start, uint32_t end) {
        if (start >= end)
            return 0;
        low = start < low ? start : low;
        high = end > high ? end : high;
        return 0;
    });
    if (low >= high)
        return;
    const bool bodyEntryInside = DwarfDie.entryPc >= low && DwarfDie.entryPc < high;
    Full(AddInlinedBlock(low, high, bodyEntryInside ? DwarfDie.entryPc : low, DwarfDie.callLine, EnclosingCallScope()));
}

void ActOnCompileUnit()
{
    DwarfUnitLowPc = DwarfDie.lowPc == kNoAddress ? 0 : DwarfDie.lowPc;
    NameHandle name = DwarfDie.name ? MakeNameHandle(DwarfDie.name) : 0;
    bool ownRange = DwarfDie.lowPc != kNoAddress && DwarfDie.highPc != kNoAddress && DwarfDie.rangesOffset == kNoValue;
    ScopeRecord r{kScopeCompileUnit, kRangeList, 0, 0, 0, name, 0};
    if (ownRange) {
        r.location = DwarfDie.lowPc;
        r.size = DwarfDie.highPc - DwarfDie.lowPc;
        WidenCodeRange(DwarfDie.lowPc, DwarfDie.highPc);
    }
    if (Full((DwarfDie.name && name == 0) || AddScopeRecord(&r)))
        return;
    DieReader.unitScope = ScopeCount();
    if (ToolchainKind == kToolchainGcc && BaseNameMode && DwarfDie.compDir)
        AddCompilationDirectory(DwarfDie.stmtList, DwarfDie.compDir);
}

// The descriptor of a function type, null for any other type.
const uint8_t* FunctionDescriptor(uint32_t type, uint32_t* length)
{
    const uint8_t* d = TypeDescriptorBytes(type, length);
    return d && *length >= kFunctionNameOffset - 1 && d[0] == kFunctionType && d[2] == kTypeWord ? d : nullptr;
}

// The name an abstract instance keeps after its descriptor, into buffer.
const char* OriginName(const uint8_t* d, uint32_t length, char* buffer, std::size_t size)
{
    if (length < kFunctionNameOffset + 4 || d[kFunctionNameOffset - 1] != kTagNameWord)
        return nullptr;
    GetNameText(ReadU32(d + kFunctionNameOffset), buffer, size);
    return buffer;
}

// The function's type, a descriptor of its own 'u' 0x80 <result> 'd'
// <parameters> [0xA0 <name>]; a function without a result type returns
// void. A concrete instance of an abstract one (an out-of-line copy, or a
// compiler clone that dropped a constant parameter) takes its name and
// result from the abstract instance; its parameters are its own.
void TakeFunctionType(OpenDie& die, char* originName, std::size_t size)
{
    // An origin not read yet gives no result type.
    uint32_t result = DwarfDie.typeFromOrigin ? kBasicVoid : OrVoid(DwarfAttributes.type);
    uint32_t length;
    const uint8_t* origin = DwarfDie.typeFromOrigin ? FunctionDescriptor(DwarfAttributes.type, &length) : nullptr;
    if (origin) {
        result = ReadU32(origin + 3);
        if (const char* name = OriginName(origin, length, originName, size))
            DwarfDie.name = name;
    }
    uint8_t d[14] = {kFunctionType, 0x80};
    uint32_t n = 2 + PutTypeWord(d + 2, result);
    d[n++] = kParameterCountItem;
    d[n++] = 0;
    if (!HasCode() && DwarfDie.inlineFlag) {
        NameHandle name = DwarfDie.name ? MakeNameHandle(DwarfDie.name) : 0;
        d[n++] = kTagNameWord;
        std::memcpy(d + n, &name, 4);
        n += 4;
    }
    if (StoreDieDescriptor(die.offset, d, n))
        return;
    die.functionType = *LoaderTypeSlot(die.offset);
    die.ownsFunctionType = 1;
}

// The static locals of the function that the DIE's new scope is a copy
// of, read ahead when its abstract instance comes later in the unit.
void AddCopyStatics(const OpenDie& die)
{
    const uint32_t origin = DwarfAttributes.type;
    if (!DwarfDie.typeFromOrigin || DwarfDie.originOffset == 0 || Dwarf2Status)
        return;
    if (DwarfDie.originOffset > die.offset && !OriginReadAhead(origin))
        ReadOriginStaticsAhead(DwarfDie.originOffset, origin);
    if (!Dwarf2Status)
        AddOriginStatics(origin);
}

void ActOnFunction(OpenDie& die, bool hasChildren)
{
    char originName[256];
    TakeFunctionType(die, originName, sizeof originName);
    if (Dwarf2Status || !HasCode() || die.tag == kTagSubroutineType)
        return;   // a declaration or an abstract instance: only its type
    uint32_t entry = EntryAddress();
    if (ToolchainKind == kToolchainGcc && entry == 0) {
        if (hasChildren)
            DieReader.skipLevel = DieReader.depth;   // discarded by the linker
        return;
    }
    const char* name = DwarfDie.name;
    if (ToolchainKind == kToolchainGreenHills) {
        if (Full(AddGlobalSymbol(name ? name : "", entry, die.functionType)))
            return;
    } else if (!TypeGlobalSymbolAt(die.functionType, entry, name) && name && name[0]) {
        CloseScopeChain();
        if (Full(DefineScopeSymbol(kScopeAddress, die.functionType, entry, name)))
            return;
    }
    AddBlockScope(true);
    die.inFunctionCode = 1;
    die.hasScope = 1;
    die.body = ScopeCount() - 1;
    AddCopyStatics(die);
}

bool IsUnitLevel()
{
    const OpenDie* parent = InnermostDie();
    return !parent || parent->tag == kTagCompileUnit;
}

// The type that a variable's declaration DIE gives (its descriptor is a
// type word with the declared name after it).
uint32_t DeclaredType(uint32_t declaration)
{
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(declaration, &length);
    return d && length >= 5 && d[0] == kTypeWord ? ReadU32(d + 1) : declaration;
}

// The name kept after a declaration's type word, null when none.
const char* DeclaredName(uint32_t declaration, char* buffer, std::size_t size)
{
    uint32_t length;
    const uint8_t* d = TypeDescriptorBytes(declaration, &length);
    if (!d || length < 10 || d[0] != kTypeWord || d[5] != kTagNameWord)
        return nullptr;
    GetNameText(ReadU32(d + 6), buffer, size);
    return buffer;
}

// A unit-level definition of a declared variable (DW_AT_specification: the
// declaration holds the name, type and external flag) is the global symbol
// at its address when the program has one there; it then takes the
// declared type. False for a static of the unit.
bool TypeDeclaredGlobal(const DwarfAttributeRecord& a)
{
    if (!DwarfDie.typeFromOrigin || a.locationKind != kScopeAddress || !IsUnitLevel())
        return false;
    char name[256];
    return TypeGlobalSymbolAt(DeclaredType(a.type), a.locationValue, DeclaredName(a.type, name, sizeof name)) != 0;
}

// The descriptor of a variable without a place, for the DIEs that refer to
// it: its type word and its name; false when the store is full.
bool StoreDeclaredType(const OpenDie& die, const char* name)
{
    uint8_t d[10];
    uint32_t n = PutTypeWord(d, DwarfAttributes.type);
    if (name) {
        NameHandle handle = MakeNameHandle(name);
        if (Full(handle == 0))
            return false;
        d[n++] = kTagNameWord;
        std::memcpy(d + n, &handle, 4);
        n += 4;
    }
    return StoreDieDescriptor(die.offset, d, n) == 0;
}

// The list of a variable without a place: its constant over all code, or
// no place at all. 0, or 1 with the status set.
int PlacelessList(const LocationRange& constant, NameHandle* list)
{
    if (constant.kind == kLocationNotPlain)
        return NowhereList(list);
    *list = StoreLocationList(&constant, 1);
    return Full(*list == 0) ? 1 : 0;
}

// A variable without a place in a function's code or block, or a file
// static that the compiler removed or replaced by its constant. An extern
// declaration defines nothing: it leaves a record that makes the name
// there the global's, hiding an enclosing local. A local that the
// compiler kept nowhere (a constant, or computed from other values) is a
// local without a value in the whole function: it still hides the global.
// A file static without a place is a unit-level record (kind 3) whose
// location is kNoPlace and whose list says what it holds.
void AddPlacelessVariable(const char* name, const LocationRange& constant)
{
    const OpenDie* parent = InnermostDie();
    const DwarfAttributeRecord& a = DwarfAttributes;
    const bool unitLevel = IsUnitLevel();
    if (DwarfDie.declaration) {
        if (!unitLevel && parent->hasScope && a.general == kExternalMark)
            Full(DefineScopeSymbol(kScopeStaticVariable, a.type, kNoPlace, name));
        return;
    }
    if (unitLevel ? a.general == kExternalMark : !parent->hasScope)
        return;
    NameHandle list = a.locationList;
    if (list == 0 && PlacelessList(constant, &list))
        return;
    NameHandle handle = MakeNameHandle(name);
    if (Full(handle == 0) || (unitLevel && Full(EndScopeChain())))
        return;
    ScopeRecord r{unitLevel ? kScopeAddress : kScopeRegisterVariable, kNoPlace, a.type, list, 0, handle, 0};
    Full(AddScopeRecord(&r));
}

// A function's parameters are the first records after its body, in their
// order: one whose DIE follows the function's locals (gcc lists a clone's
// dropped parameter last) moves up before them.
void PlaceParameter(OpenDie& function)
{
    const uint32_t newest = ScopeCount() - 1;
    const uint32_t place = function.body + 1 + function.parameterRecords;
    for (uint32_t i = place; i < newest; ++i) {
        if (!IsVariableKind(GetScopeRecord(i)->kind))
            return;   // a block or a function's records between: left in place
    }
    const ScopeRecord moved = *GetScopeRecord(newest);
    for (uint32_t i = newest; i > place; --i)
        *GetScopeRecord(i) = *GetScopeRecord(i - 1);
    *GetScopeRecord(place) = moved;
    ++function.parameterRecords;
}

// The constant of a variable without a place: its own, kept for the DIEs
// whose origin it is, or its origin's.
LocationRange PlacelessConstant(const OpenDie& die)
{
    if (DwarfDie.constant.kind != kLocationNotPlain) {
        RememberOriginConstant(*LoaderTypeSlot(die.offset), DwarfDie.constant);
        return DwarfDie.constant;
    }
    return DwarfDie.typeFromOrigin ? OriginConstant(DwarfAttributes.type) : LocationRange{};
}

// The innermost open function, null when none is.
const OpenDie* EnclosingFunction()
{
    for (int i = DieReader.depth - 1; i >= 0; --i)
        if (IsFunctionTag(DieReader.open[i].tag))
            return DieReader.open[i].ownsFunctionType ? &DieReader.open[i] : nullptr;
    return nullptr;
}

// A static local of an abstract instance, for each copy of its function.
void RememberAbstractStatic(const char* name)
{
    if (const OpenDie* function = EnclosingFunction())
        RememberOriginStatic(function->functionType, name, false);
}

void RecordVariable(const OpenDie& die)
{
    const DwarfAttributeRecord& a = DwarfAttributes;
    const char* name = DwarfDie.name;
    if (a.type == kNoType)
        return;
    if (!a.locationFound && !StoreDeclaredType(die, name))
        return;
    const LocationRange constant = a.locationFound ? LocationRange{} : PlacelessConstant(die);
    bool greenHills = ToolchainKind == kToolchainGreenHills;
    if (!name || !name[0] || (greenHills && std::strncmp(name, "__T", 3) == 0))
        return;
    if (!a.locationFound) {
        AddPlacelessVariable(name, constant);
        return;
    }
    if (!greenHills && TypeDeclaredGlobal(a))
        return;
    if (a.general == kExternalMark) {
        if (greenHills)
            Full(AddGlobalSymbol(name, a.locationValue, a.type));
        else
            TypeGlobalSymbolAt(a.type, a.locationValue, name);
        return;
    }
    bool unitLevel = IsUnitLevel();
    if (!unitLevel && !die.inFunctionCode) {
        if (a.locationKind == kScopeAddress)
            RememberAbstractStatic(name);
        return;   // a local of a function without code
    }
    // A unit-level variable first ends the open function's records.
    if (unitLevel && a.locationKind == kScopeAddress && Full(EndScopeChain()))
        return;
    NameHandle handle = MakeNameHandle(name);
    ScopeRecord r{a.locationKind, a.locationValue, a.type, a.locationList, 0, handle, a.baseRegister};
    if (!Dwarf2Status)
        Full(handle == 0 || AddScopeRecord(&r));
}

void ActOnVariable(const OpenDie& die)
{
    OpenDie* parent = InnermostDie();
    const bool parameter = die.tag == kTagFormalParameter && parent && IsFunctionTag(parent->tag);
    if (parameter)
        ++parent->parameters;
    const uint32_t before = ScopeCount();
    RecordVariable(die);
    if (parameter && parent->hasScope && ScopeCount() > before && !Dwarf2Status)
        PlaceParameter(*parent);
}

// The number of parameters goes into the function's own descriptor.
void CountParameters(const OpenDie& die)
{
    uint32_t length;
    auto* d = const_cast<uint8_t*>(TypeDescriptorBytes(die.functionType, &length));
    if (d && length > 8 && d[7] == kParameterCountItem)
        d[8] = static_cast<uint8_t>(die.parameters > 255 ? 255 : die.parameters);
}

}   // namespace

void ActOnDie(OpenDie& die, bool hasChildren)
{
    switch (die.tag) {
    case kTagCompileUnit:
        ActOnCompileUnit();
        break;
    case kTagSubprogram:
    case kTagSubroutineType:
        ActOnFunction(die, hasChildren);
        break;
    case kTagInlinedSubroutine:
    case kTagLexicalBlock:
        if (die.inFunctionCode && HasCode()) {
            AddBlockScope(false);
            die.hasScope = 1;
            die.body = ScopeCount() - 1;
            if (die.tag == kTagInlinedSubroutine && !Dwarf2Status)
                RecordInlinedBlock();
            if (die.tag == kTagInlinedSubroutine)
                AddCopyStatics(die);
        }
        break;
    case kTagVariable:
    case kTagFormalParameter:
        ActOnVariable(die);
        break;
    default:
        ActOnTypeDie(die, hasChildren);
        break;
    }
}

void CloseDie(const OpenDie& die)
{
    if (IsFunctionTag(die.tag)) {
        if (die.ownsFunctionType && die.parameters)
            CountParameters(die);
    } else {
        CloseTypeDie(die);
    }
}
