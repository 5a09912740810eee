// The unwinder: from the frame at UnwindState's pc and sp to its caller,
// through the program's frame description or the function's prologue, and
// the frame text name+offset(args).
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"
#include "program/backtrace.h"
#include "program/debug_store.h"
#include "program/dwarf2_frame.h"
#include "program/dwarf_expression.h"
#include "program/frame_context.h"
#include "program/location_lists.h"
#include "program/modules.h"
#include "program/mips_encoding.h"
#include "program/prologue.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"
#include "program/value_format.h"
#include "program/variable_lines.h"
#include "target/memory_layer.h"
#include "target/registers.h"

UnwindStateRecord UnwindState;
FrameFactsRecord FrameFacts;

namespace {

constexpr unsigned kStackSearchWords = 32;
constexpr unsigned kMaxArgumentWords = 10;
constexpr std::size_t kNameSize = 256;
constexpr uint16_t kElfDebugFormat = 1;

// The frames of the walk so far, from UnwindInit on: a caller found at the
// pc and sp of one of them would walk the same frames again.
struct WalkedFrame {
    uint32_t pc, sp;
};
WalkedFrame Walked[kBacktraceLines];
unsigned WalkedCount;

bool WalkedBefore(uint32_t pc, uint32_t sp)
{
    for (unsigned i = 0; i < WalkedCount; ++i)
        if (Walked[i].pc == pc && Walked[i].sp == sp)
            return true;
    return false;
}

void NoteWalked(uint32_t pc, uint32_t sp)
{
    if (WalkedCount < kBacktraceLines)
        Walked[WalkedCount++] = {pc, sp};
}

bool InCodeRange(uint32_t pc) { return pc - CodeRangeStart < CodeRangeLength; }

// A return address whose call lies in the code: a call that never returns
// may end the code, with the return address past its end.
bool CallInCodeRange(uint32_t returnAddress) { return InCodeRange(returnAddress - mips::kReturnOffset); }

bool IsFunctionType(uint32_t type)
{
    uint32_t length;
    const uint8_t* d =
        type >= kFirstDescriptorType && type != kUntypedValue ? TypeDescriptorBytes(type, &length) : nullptr;
    return d != nullptr && d[0] == kFunctionType;
}

// 'u' 0x80, then 0x81 or a type word, then 'd' and the count.
uint16_t ParameterCount(uint32_t type)
{
    uint32_t length;
    const uint8_t* d = type ? TypeDescriptorBytes(type, &length) : nullptr;
    if (d == nullptr || d[0] != kFunctionType || length < 4)
        return 0;
    const uint32_t at = d[2] == kTypeWord ? 7 : 3;
    return at + 1 < length && d[at] == 'd' ? d[at + 1] : 0;
}

// Whether the function returns a structure or union: o32 passes where it
// goes as a hidden first argument.
bool ReturnsAggregate(uint32_t type)
{
    uint32_t length;
    const uint8_t* d = type ? TypeDescriptorBytes(type, &length) : nullptr;
    return d != nullptr && d[0] == kFunctionType && length >= 3 + kTypeWordBytes && d[2] == kTypeWord &&
        ValueClassOf(ReadU32(d + 3)) == kClassAggregate;
}

// A return address: it follows a call and its delay slot.
bool IsReturnAddress(uint32_t word)
{
    if (!CallInCodeRange(word) || (word & 3) != 0)
        return false;
    return mips::IsLinkingCall(ReadTargetWord(word - mips::kReturnOffset));
}

// The caller's pc did not land in the code: search the stack for a word
// that is a return address.
uint32_t SearchStack(uint32_t candidate)
{
    for (unsigned i = 0; i < kStackSearchWords && !UnwindState.stop; ++i) {
        candidate = (UnwindState.sp & 3) ? 0xFFFFFFFC : ReadTargetWord(UnwindState.sp);
        UnwindState.sp += 4;
        if (IsReturnAddress(candidate))
            return candidate;
        if (CheckUserBreak())
            UnwindState.stop = 1;
    }
    UnwindState.stop = 1;
    return candidate;
}

// What the function's debug information says of its frame base at a pc.
enum class FrameBaseFound {
    NoList,    // it gives no frame base: the tool chain's rule places the locals
    Given,     // the base is known
    Unknown,   // it gives none at the pc: frame-relative variables have no value
};

// The CFA at pc by the program's frame description.
bool FrameCfa(uint32_t pc, const uint32_t* registers, uint32_t* cfa)
{
    FrameRow row;
    if (!FrameRowAt(pc, &row) || row.cfaRegister >= kFrameGeneralRegisters)
        return false;
    *cfa = registers[row.cfaRegister] + static_cast<uint32_t>(row.cfaOffset);
    return true;
}

// Whether the list's ranges lie in the function's code (a block's one range
// over all code does), at least one with a place: gcc places a list
// against its unit's range, and with strict DWARF 2 that range leaves out a
// function in a section of its own (main in .text.startup), whose list
// then lies elsewhere.
bool ListInFunction(NameHandle list, const ScopeRecord& body)
{
    const LocationRange* ranges;
    const uint32_t count = LocationListRanges(list, &ranges);
    bool placed = false;
    for (uint32_t i = 0; i < count; ++i) {
        const LocationRange& r = ranges[i];
        const bool everywhere = r.start == 0 && r.end == kNoAddress;
        if (r.start >= r.end)
            continue;
        if (!everywhere &&
            (!AddressInScope(r.start, body.location, body.size) ||
             !AddressInScope(r.end - 1, body.location, body.size)))
            return false;
        placed |= r.kind != kLocationNotPlain;
    }
    return placed;
}

// The frame base that one range of the list gives, with the frame's
// registers: false when it gives none.
bool FrameBaseOfRange(const LocationRange& r, uint32_t pc, const uint32_t* registers, uint32_t* base)
{
    switch (r.kind) {
    case kScopeFrameVariable:
        if (r.baseRegister == 0 || r.baseRegister > 32)
            return false;   // a frame base relative to itself
        *base = registers[r.baseRegister - 1] + r.value;
        return true;
    case kScopeRegisterVariable:
        if (r.value >= 32)
            return false;
        *base = registers[r.value];
        return true;
    case kScopeAddress:
        *base = r.value;
        return true;
    case kLocationComputed: {
        uint32_t cfa = 0;
        const bool cfaKnown = FrameCfa(pc, registers, &cfa);
        const ExpressionFrame frame{registers, false, 0, cfaKnown, cfa, TargetLittleEndian != 0, nullptr};
        const ExpressionResult result = EvaluateStoredExpression(r.value, frame);
        if (result.kind == ExpressionPlace::Register && result.word < 32)
            *base = registers[result.word];
        else if (result.kind == ExpressionPlace::Memory || result.kind == ExpressionPlace::Value)
            *base = result.word;
        else
            return false;
        return true;
    }
    default:
        return false;
    }
}

// The function's frame base where the frame is looked up (at), from its
// debug information (the body scope's list), with the frame's registers. A
// list that does not lie in its function stands for the CFA, which the
// frame description gives.
FrameBaseFound DebugFrameBase(uint32_t at, uint32_t frameSp, uint32_t* base)
{
    if (InnermostScopeAt(at) == 0 || OutermostScope == 0)
        return FrameBaseFound::NoList;
    const ScopeRecord& body = *GetScopeRecord(OutermostScope - 1);
    if (body.type == 0)
        return FrameBaseFound::NoList;
    uint32_t registers[32];
    std::memcpy(registers, UnwindState.registers, sizeof registers);
    registers[kSp] = frameSp;
    bool given;
    if (!ListInFunction(body.type, body)) {
        given = FrameCfa(at, registers, base);
    } else {
        const LocationRange* r = FindLocationRange(body.type, at);
        given = r != nullptr && FrameBaseOfRange(*r, at, registers, base);
    }
    return given ? FrameBaseFound::Given : FrameBaseFound::Unknown;
}

// Where the toolchain's frame-relative offsets of locals count from, when
// the debug information gives no frame base.
uint32_t ToolchainFrameBase(const PrologueFacts& f, uint32_t frameSp, uint32_t callerSp)
{
    const bool coff = DebugFormatKind != kElfDebugFormat;
    if (ToolchainKind == 5 || (ToolchainKind == 4 && coff))
        return callerSp;
    if (ToolchainKind == 1)
        return f.raSaved ? frameSp + static_cast<uint32_t>(f.raOffset) : callerSp - 4;
    return FrameFacts.entryMode ? frameSp + static_cast<uint32_t>(f.adjustment) : frameSp;
}

// The frame looked up at `at` as the program's frame description gives it:
// its size up to the CFA (the caller's sp) and where it saved the caller's
// registers. False where the program has no description there, or where a
// rule keeps a register in another one or loses the return address: the
// prologue tells then.
bool DescribedFrame(uint32_t at, uint32_t frameSp, PrologueFacts* f)
{
    FrameRow row;
    if (!FrameRowAt(at, &row) || row.returnColumn != kRa || row.rules[kRa].kind == FrameRuleKind::Undefined)
        return false;
    for (const FrameRule& rule : row.rules)
        if (rule.kind == FrameRuleKind::InRegister)
            return false;
    const uint32_t base = row.cfaRegister == kSp ? frameSp : UnwindState.registers[row.cfaRegister];
    const uint32_t cfa = base + static_cast<uint32_t>(row.cfaOffset);
    f->frameSize = cfa - frameSp;
    for (unsigned r = 0; r < kFrameGeneralRegisters; ++r) {
        const bool saved = row.rules[r].kind == FrameRuleKind::Saved;
        f->saveOffsets[r] = saved ? cfa + static_cast<uint32_t>(row.rules[r].value) - frameSp + 1 : 0;
        f->wideSaves[r] = false;   // o32 code saves words
    }
    f->raSaved = f->saveOffsets[kRa] != 0;
    f->raOffset = f->raSaved ? static_cast<int32_t>(f->saveOffsets[kRa] - 1) : 0;
    return true;
}

// What the frame looked up at `at` (of the function FrameFacts describes)
// holds: by its frame description where the program has one, else by its
// prologue. The prologue's stack adjustment still places the locals of a
// tool chain that gives no frame base.
void ReadFrameLayout(uint32_t at, uint32_t frameSp, PrologueFacts* f)
{
    AnalyzePrologue(FrameFacts.start, at, f);
    DescribedFrame(at, frameSp, f);
}

// main ends the walk (after one leading '_').
bool IsMainName(const char* name)
{
    if (*name == '_')
        ++name;
    return StrEqualNoCase(name, "MAIN") == 0;
}

// The start-up routine the program enters at (_start, __start, ___start)
// has no caller: past it r31 holds whatever an earlier run left there, as
// after a load.
bool IsStartName(const char* name)
{
    if (*name != '_')
        return false;
    while (*name == '_')
        ++name;
    return StrEqualNoCase(name, "START") == 0;
}

// The arguments: the parameters by name when the function's type and a
// scope at its start are known, else words from the caller's stack.
void PrintArguments(uint32_t at)
{
    const uint32_t body = FrameFacts.type ? FunctionScopeAt(FrameFacts.start) : 0;
    if (body != 0) {
        EnterUnwoundFrame(at, UnwindState.registers);
        FrameContext.functionScope = body;
        PrintParameterList(body, FrameFacts.parameterCount);
        return;
    }
    const unsigned words =
        FrameFacts.parameterCount < kMaxArgumentWords ? FrameFacts.parameterCount : kMaxArgumentWords;
    for (unsigned i = 0; i < words && !AtRightEdge(); ++i) {
        if (i)
            ConPutChar(',');
        ConsolePrintf("%08lx", ReadTargetWord(UnwindState.sp + 4 * i));
    }
}

void EnterCallerFrame(uint32_t callerPc)
{
    UnwindState.pc = callerPc;
    UnwindState.callerFrame = 1;
}

// The frame's address is its pc; its line and arguments are those where it
// is looked up.
void PrintFrameText(uint16_t mode, const char* name, uint32_t pc, uint32_t at)
{
    if ((mode & 0x0F) == kUnwindEntryLine)
        ConPutChar('\n');
    const char* shown = (!PlainSymbolNames && name[0] == '_') ? name + 1 : name;
    ConPuts(
        SymbolTextWithLineOf(shown, static_cast<int32_t>(pc - FrameFacts.start), mode & kUnwindWithLocation, pc, at));
    ConPutChar('(');
    PrintArguments(at);
    ConPutChar(')');
}

}   // namespace

void UnwindInit()
{
    UnwindState = UnwindStateRecord{};
    std::memcpy(UnwindState.registers, RegisterCache.low, sizeof RegisterCache.low);
    UnwindState.pc = RegisterCache.low[kRowPc];
    UnwindState.sp = RegisterCache.low[kSp];
    UnwindState.startSp = UnwindState.sp;
    UnwindState.frameSp = UnwindState.sp;
    WalkedCount = 0;
}

NameHandle GetFrameInfo(uint32_t pc)
{
    FrameFacts = FrameFactsRecord{};
    const uint32_t position = FindSymbolIndexByAddr(pc);
    const uint32_t record = FindNearestFunctionRecord(pc);
    const GlobalSymbol* symbol = position ? SymbolByAddressIndex(position - 1) : nullptr;
    const ScopeRecord* function = record ? GetScopeRecord(record) : nullptr;
    if (symbol == nullptr && function == nullptr)
        return 0;
    // The nearer start wins; on equal starts the symbol's name is taken.
    const bool useRecord = function && (symbol == nullptr || function->location > symbol->address);
    FrameFacts.start = useRecord ? function->location : symbol->address;
    // The function's type: its record's, or, for a function the debug
    // information keeps only as a global symbol, the symbol's.
    const uint32_t type = function && function->location == FrameFacts.start ? function->type : symbol->type;
    if (!DebugInfoIncompleteFlag && IsFunctionType(type))
        FrameFacts.type = type;
    FrameFacts.parameterCount = ParameterCount(FrameFacts.type);
    FrameFacts.entryMode = pc == FrameFacts.start;
    return useRecord ? function->name : symbol->name;
}

uint32_t UnwindLookupPc() { return UnwindState.callerFrame ? UnwindState.pc - 1 : UnwindState.pc; }

uint16_t UnwindOneFrame(uint16_t mode)
{
    const uint32_t pc = UnwindState.pc;
    const uint32_t at = UnwindLookupPc();
    const NameHandle handle = GetFrameInfo(at);
    if (handle == 0)
        return 0;
    const uint16_t kind = mode & 0x0F;
    if (kind == kUnwindEntryLine && !FrameFacts.entryMode)
        return 0;
    char name[kNameSize];
    GetNameText(handle, name);
    const uint32_t frameSp = UnwindState.sp;
    PrologueFacts f;
    ReadFrameLayout(at, frameSp, &f);
    const uint32_t callerSp = frameSp + f.frameSize;
    uint32_t callerPc = UnwindState.registers[kRa];
    if (f.frameSize && f.raSaved)
        callerPc = ReadTargetWord(SavedWordAddress(f, frameSp, kRa));
    UnwindState.frameSp = frameSp;
    const FrameBaseFound found = DebugFrameBase(at, frameSp, &UnwindState.frameBase);
    if (found == FrameBaseFound::NoList)
        UnwindState.frameBase = ToolchainFrameBase(f, frameSp, callerSp);
    UnwindState.frameBaseUnknown = found == FrameBaseFound::Unknown;
    UnwindState.sp = callerSp;
    // A caller at the pc and sp of this frame or an earlier one makes no
    // progress; a recursion's frames share their pc but not their sp.
    NoteWalked(pc, frameSp);
    UnwindState.outermost = IsMainName(name) || IsStartName(name);
    if (UnwindState.outermost || WalkedBefore(callerPc, callerSp))
        UnwindState.stop = 1;
    if (!UnwindState.stop && !CallInCodeRange(callerPc))
        callerPc = SearchStack(callerPc);
    if (kind == kUnwindSilent || kind == kUnwindQuiet) {
        EnterCallerFrame(callerPc);
        return static_cast<uint16_t>(FrameFacts.parameterCount + 1);
    }
    PrintFrameText(mode, name, pc, at);
    EnterCallerFrame(callerPc);
    return 1;
}

uint16_t UnwindToCaller()
{
    char saved[kLineBufferSize];
    std::memcpy(saved, CommandBuffer, sizeof saved);
    UnwindInit();
    const uint16_t words = UnwindOneFrame(kUnwindSilent);
    std::memcpy(CommandBuffer, saved, sizeof saved);
    return words;
}

void EnterUnwoundFrame(uint32_t at, const uint32_t* registers)
{
    FrameContext.frameBase = UnwindState.frameBase;
    FrameContext.frameBaseUnknown = UnwindState.frameBaseUnknown;
    std::memcpy(FrameContext.registers, registers, sizeof FrameContext.registers);
    FrameContext.registers[kSp] = UnwindState.frameSp;
    FrameContext.entryMode = FrameFacts.entryMode;
    FrameContext.parameterCount = FrameFacts.parameterCount;
    FrameContext.resultPointer = ReturnsAggregate(FrameFacts.type);
    FrameContext.pc = at;
}

uint32_t GetUnwindPc() { return UnwindState.pc; }

uint32_t ArgumentWord(int16_t n)
{
    return ReadTargetWord(UnwindState.sp + 4 * static_cast<uint32_t>(static_cast<int32_t>(n)));
}

void ScanPrologue(uint32_t at)
{
    if (GetFrameInfo(at) == 0)
        return;
    PrologueFacts f;
    ReadFrameLayout(at, UnwindState.frameSp, &f);
    for (unsigned r = 1; r < 32; ++r) {
        if (f.saveOffsets[r] == 0)
            continue;
        UnwindState.saveSlots[r] = SavedWordAddress(f, UnwindState.frameSp, r);
        UnwindState.registers[r] = ReadTargetWord(UnwindState.saveSlots[r]);
    }
    UnwindState.registers[kSp] = UnwindState.sp;
}
