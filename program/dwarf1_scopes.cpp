// DWARF 1 entries into scopes and symbols: compile units with their line
// tables, subroutines, lexical blocks, parameters and variables.
#include <cstring>

#include "engine/options.h"
#include "program/dwarf1_internal.h"
#include "program/elf_reader.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"

namespace {

// The function descriptor from ActOnSubroutine holds this item right after its return type word,
// with a zero count byte behind it. CloseSubroutineLevel patches that count only when byte 7 is
// this item, so a descriptor whose type word is not 5 bytes long keeps a count of 0.
constexpr uint8_t kParameterCountItem = 'd';
constexpr uint32_t kParameterCountAt = 8;     // 'u' 0x80 0x83 <u32> 'd' <n>
constexpr uint16_t kRegisterParameters = 4;   // r4 to r7
constexpr uint32_t kFirstParameterRegister = 4;
constexpr NameHandle kBlockScopeName = 1;
// The prefixed global name: one underscore, at most 256 copied characters and the terminator, 1 +
// 256 + 1 = 258.
constexpr uint32_t kNameSize = 258;
// The name given to a variable that has no name of its own but refers to an abstract origin.
const char kPlaceholderName[] = "%%S";

// Hands Dwarf1Failed the store-full status for a nonzero result and kLoaded for zero, and returns
// its answer; every caller here stops on true.
bool Full(int result) { return Dwarf1Failed(result ? kLoadStoreFull : kLoaded); }

bool IsSubroutine(Dwarf1Tag tag)
{
    return tag == Dwarf1Tag::kGlobalSubroutine || tag == Dwarf1Tag::kSubroutine || tag == Dwarf1Tag::kSubroutineType;
}

// Inside a subroutine without code: its variables only describe types.
bool InAbstractFunction()
{
    // Searches from the innermost level outward, so lexical blocks inside a function defer to the
    // nearest enclosing subroutine level; an entry outside every subroutine is not abstract.
    for (int i = Dwarf1Walk.depth; i-- > 0;)
        if (IsSubroutine(Dwarf1Walk.levels[i].tag))
            return Dwarf1Walk.levels[i].abstract;
    return false;
}

bool BothSourceInfoSections()
{
    return ElfSectionDirectory.sourceInfo.size && ElfSectionDirectory.sourceFileNames.size;
}

void ReadUnitLines(const char* name)
{
    const Dwarf1Entry& e = Dwarf1Current;
    if (e.stmtList == kNoStmtList)
        return;
    // With both source-info sections present under the GCC or D tool chain, the unit's .line table
    // is not read here.
    bool sourceInfoReads = BothSourceInfoSections() && (ToolchainKind == kToolchainGcc || ToolchainKind == kToolchainD);
    if (!sourceInfoReads)
        Dwarf1LineReader(name, e.stmtList);
}

// A later unit of the tool chain that merges its units into the first.
void MergeUnit(const char* name, uint32_t size)
{
    const Dwarf1Entry& e = Dwarf1Current;
    Dwarf1WalkState& w = Dwarf1Walk;
    // The merged unit gets a level of its own, so its children close at its sibling. No new scope
    // record is made.
    if (!PushLevel(Dwarf1Tag::kCompileUnit))
        return;
    // firstUnit was set to ScopeCount() right after the first unit's record was added, so that
    // record sits at index firstUnit - 1.
    ScopeRecord* first = GetScopeRecord(w.firstUnit - 1);
    uint32_t low = e.record.location;
    if (e.hasLowPc && size) {
        // The first unit was recorded with kRangeList and size 0, because it has no low pc. The
        // first merged unit with code gives it a plain range; for example, 0x1000 with size 0x200
        // sets location 0x1000 and size 0x200. Each later unit adds a further range.
        if (first->location == kRangeList && first->size == 0) {
            first->location = low;
            first->size = size;
        } else if (Full(AddRangeToScope(first, low, low + size))) {
            return;
        }
        WidenCodeRange(low, low + size);
    }
    // Set even without a low pc. Size is then 0, and RecordFunction's bounds test leaves out every
    // function of this unit.
    w.unitLow = low;
    w.unitSize = size;
    if (e.stmtList != kNoStmtList)
        Dwarf1LineReader(name, e.stmtList);
}

// The GCC tool chain's own code range of a function, when it says that the
// function reaches further than its high pc.
uint32_t GccFunctionSize()
{
    const Dwarf1Entry& e = Dwarf1Current;
    // span is the size the attributes gave the entry. It stands unless the GCC user pc range says
    // the function reaches further.
    const uint32_t low = e.record.location, span = e.record.size;
    if (ToolchainKind != kToolchainGcc || e.userHighPc == 0)
        return span;
    const uint32_t user = e.userHighPc - e.userLowPc;
    bool wider =
        (e.highPc != kNoAddress && e.userHighPc > e.highPc) || user > span || (span && uint64_t{user} * 16 / span < 10);
    return wider ? e.userHighPc - low : span;
}

// A function with code: its symbol and its body scope; false when it is
// left out.
bool RecordFunction(uint32_t type)
{
    Dwarf1Entry& e = Dwarf1Current;
    Dwarf1WalkState& w = Dwarf1Walk;
    const uint32_t low = e.record.location;
    const uint32_t size = GccFunctionSize();
    // Unsigned subtraction also puts a low below unitLow out of range. With unitLow 0x1000 and
    // unitSize 0x400, low 0x1400 gives 0x400 and low 0x0FF0 wraps to a huge value; both are left
    // out.
    if (low - w.unitLow >= w.unitSize) {   // outside the unit: left out
        if (e.hasChildren) {
            // Outside CW the walk jumps over the children up to the sibling. CW still reads them,
            // but SkippingInPlace makes each handler ignore them, and the kNone level keeps the
            // nesting until the sibling.
            w.skipOffset = e.sibling;
            if (ToolchainKind == kToolchainCw)
                PushLevel(Dwarf1Tag::kNone);
        }
        // Cleared so that ActOnSubroutine pushes no level for the left-out function.
        e.hasChildren = false;
        return false;
    }
    // A named local subroutine gets a scope-address symbol after the open scope chain is closed.
    // Global or unnamed ones only have their global symbol's type set.
    if (e.tag == Dwarf1Tag::kSubroutine && e.name) {
        CloseScopeChain();
        if (Full(DefineScopeSymbol(kScopeAddress, type, low, e.name)))
            return false;
        if (ToolchainKind == kToolchainCw)
            SetGlobalSymbolType(type, low, e.name);
    } else {
        SetGlobalSymbolType(type, low, e.name);
    }
    // The function's body block spans the function's size from its low address.
    ScopeRecord body{kScopeBlock, low, 0, size, 0, kBlockScopeName, 0};
    if (Full(AddScopeRecord(&body)))
        return false;
    // CW keeps one module open across units, so a function's own line table is read into that
    // module, with no module name.
    if (ToolchainKind == kToolchainCw && e.stmtList != kNoStmtList)
        Dwarf1LineReader(nullptr, e.stmtList);
    return true;
}

}   // namespace

void ActOnCompileUnit()
{
    Dwarf1Entry& e = Dwarf1Current;
    Dwarf1WalkState& w = Dwarf1Walk;
    ReadDwarf1Attributes();
    if (Dwarf2Status)
        return;
    // A unit without a low pc has size 0.
    uint32_t size = e.hasLowPc ? e.record.size : 0;
    bool first = false;
    if (ToolchainKind == kToolchainCw) {
        // The CW first unit has neither line table nor low pc. Its sibling set to kNoValue keeps
        // its level open until the section end, and each later unit flips the state to merging.
        first = e.stmtList == kNoStmtList && !e.hasLowPc && w.depth <= 1;
        if (first) {
            w.unitState = Dwarf1UnitState::kFirstUnit;
            e.sibling = kNoValue;   // it stays open: the later units merge into it
        } else if (w.unitState == Dwarf1UnitState::kFirstUnit) {
            w.unitState = Dwarf1UnitState::kMerging;
        }
    }
    // Only the first unit or a unit with a line table gets a scope record; the others have their
    // functions left out.
    w.unitRecorded = first || e.stmtList != kNoStmtList;
    const char* name = e.name ? BaseName(e.name) : "";
    if (w.unitRecorded && w.unitState == Dwarf1UnitState::kMerging && !first) {
        MergeUnit(name, size);
        return;
    }
    w.depth = 0;
    if (!w.unitRecorded) {   // its functions are left out
        // A kNone level ending at the unit's sibling keeps the nesting, while unitRecorded being
        // false makes ActOnSubroutine skip the unit's functions.
        PushLevel(Dwarf1Tag::kNone);
        return;
    }
    NameHandle handle = MakeNameHandle(name);
    const uint32_t low = e.record.location;
    ScopeRecord r{kScopeCompileUnit, e.hasLowPc ? low : kRangeList, 0, size, 0, handle, 0};
    // A zero name handle counts as a full store, just like a failed add.
    if (Full(handle == 0 || AddScopeRecord(&r)))
        return;
    if (first)
        w.firstUnit = ScopeCount();
    // A zero location is not added to the code range either.
    if (e.hasLowPc && e.record.location && size)
        WidenCodeRange(e.record.location, e.record.location + size);
    PushLevel(Dwarf1Tag::kCompileUnit);
    w.unitLow = e.hasLowPc ? e.record.location : 0;
    w.unitSize = size;
    if (ToolchainKind == kToolchainGcc && BaseNameMode && e.stmtList != kNoStmtList)
        AddCompilationDirectory(e.stmtList, e.compDir);
    ReadUnitLines(name);
}

void ActOnSubroutine()
{
    Dwarf1Entry& e = Dwarf1Current;
    // Set before the attributes are read, so a type attribute overrides it; a function without one
    // returns int.
    e.record.type = kBasicInt;
    ReadDwarf1Attributes();
    if (Dwarf2Status)
        return;
    if (SkippingInPlace()) {
        if (e.hasChildren)
            PushLevel(Dwarf1Tag::kNone);
        return;
    }
    if (!Dwarf1Walk.unitRecorded) {   // a function of a unit without lines: left out whole
        if (e.hasChildren)
            Dwarf1Walk.skipOffset = e.sibling;
        return;
    }
    // The entry's own TypeId, looked up by its offset; 0 ends the handler.
    const uint32_t type = ReferencedType(e.offset);
    if (type == 0)
        return;
    // The layout is kFunctionType, 0x80, return type word, kParameterCountItem and a count of 0,
    // nine bytes in all with a 5-byte type word. The walk stores the scratch under this entry's
    // slot after the handler returns.
    uint8_t d[9] = {kFunctionType, 0x80};
    uint32_t n = 2 + PutTypeWord(d + 2, e.record.type);
    d[n++] = kParameterCountItem;
    d[n++] = 0;
    PutScratch(d, n);
    // A function without a body scope of its own (no code, or a member of
    // an open class) only describes types.
    bool recorded =
        e.hasLowPc && e.tag != Dwarf1Tag::kSubroutineType && OpenDescriptorCount == 0 && RecordFunction(type);
    // The level is pushed even for a function that was not recorded; the abstract flag then turns
    // its variables into type items.
    if (Dwarf2Status || !e.hasChildren)
        return;
    if (Dwarf1Level* level = PushLevel(e.tag)) {
        // CloseSubroutineLevel uses this TypeId to patch the parameter count once the level ends.
        level->functionType = type;
        level->abstract = !recorded;
    }
}

void CloseSubroutineLevel(const Dwarf1Level& level)
{
    uint32_t length;
    auto* d = const_cast<uint8_t*>(TypeDescriptorBytes(level.functionType, &length));
    // The count is capped at one byte: 300 parameters store 255.
    if (level.parameters && d && length > kParameterCountAt && d[kParameterCountAt - 1] == kParameterCountItem)
        d[kParameterCountAt] = static_cast<uint8_t>(level.parameters > 255 ? 255 : level.parameters);
}

void ActOnVariable()
{
    Dwarf1Entry& e = Dwarf1Current;
    // A global variable met while a type descriptor is open is a static member of that class.
    if (e.tag == Dwarf1Tag::kGlobalVariable && OpenDescriptorCount) {
        AddStaticMember();
        return;
    }
    if (SkippingInPlace())
        return;
    Dwarf1Level* parent = InnermostLevel();
    uint16_t parameter = 0;
    if (e.tag == Dwarf1Tag::kFormalParameter && parent && IsSubroutine(parent->tag)) {
        // Parameters are numbered from 1 in the innermost subroutine. Those of a subroutine type
        // are only counted, because they have no storage.
        parameter = ++parent->parameters;
        if (parent->tag == Dwarf1Tag::kSubroutineType)
            return;
    }
    // The record is reset before the attributes are read, so a variable without a location keeps
    // kNoAddress.
    e.record = {kScopeAddress, kNoAddress, 0, 0, 0, 0, 0};
    ReadDwarf1Attributes();
    const char* name = e.name ? e.name : e.abstractOrigin != kNoValue ? kPlaceholderName : nullptr;
    if (Dwarf2Status || !name)
        return;
    e.record.size = 0;
    if (e.tag == Dwarf1Tag::kGlobalVariable) {
        // The GCC tool chain's symbol of an underscored name has one more.
        char prefixed[kNameSize] = "_";
        if (ToolchainKind == kToolchainGcc && name[0] == '_') {
            std::strncat(prefixed, name, kNameSize - 2);
            name = prefixed;
        }
        SetGlobalSymbolType(e.record.type, e.record.location, name);
        return;
    }
    // The first four parameters without a location live in registers: parameter 2 gives 2 + 4 - 1
    // = register 5.
    if (parameter && parameter <= kRegisterParameters && e.emptyLocation) {
        e.record.kind = kScopeRegisterVariable;
        e.record.location = parameter + kFirstParameterRegister - 1;
    }
    NameHandle handle = MakeNameHandle(name);
    if (Full(handle == 0))
        return;
    e.record.name = handle;
    // Depth 1 is directly under the compile unit's level, so the open scope chain is ended before
    // the record is added.
    if (Dwarf1Walk.depth == 1) {
        if (!Full(EndScopeChain()))
            Full(AddScopeRecord(&e.record));
    } else if (InAbstractFunction()) {
        // The variable becomes a type item instead of a scope: type word, kTagNameWord and the
        // 4-byte name handle, at most 10 bytes.
        uint8_t d[10];
        uint32_t n = PutTypeWord(d, e.record.type);
        d[n++] = kTagNameWord;
        std::memcpy(d + n, &handle, 4);
        PutScratch(d, n + 4);
    } else {
        Full(AddScopeRecord(&e.record));
    }
}

void ActOnLexicalBlock()
{
    Dwarf1Entry& e = Dwarf1Current;
    ReadDwarf1Attributes();
    if (Dwarf2Status)
        return;
    bool inPlace = SkippingInPlace();
    // A block gets a scope only when it has code, sits in a recorded function, lies outside any
    // open type descriptor and is inside a unit.
    if (!inPlace && e.hasLowPc && !InAbstractFunction() && OpenDescriptorCount == 0 && Dwarf1Walk.depth >= 1) {
        ScopeRecord block{kScopeBlock, e.record.location, 0, e.record.size, 0, kBlockScopeName, 0};
        if (Full(AddScopeRecord(&block)))
            return;
    }
    // The level makes the block's children close at its sibling; when skipping in place it is a
    // kNone level.
    if (e.hasChildren)
        PushLevel(inPlace ? Dwarf1Tag::kNone : e.tag);
}
