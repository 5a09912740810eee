// The COFF symbol table: files as compile units, global and static
// symbols, functions with their blocks and line numbers, parameters and
// local variables; the tags and their members go to the type reader.
#include <cstring>

#include "engine/strfuncs.h"
#include "program/coff_internal.h"
#include "program/elf_reader.h"
#include "program/load_command.h"
#include "program/modules.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "target/memory_layer.h"

namespace {

// Forty 18-byte records (720 bytes) fit the window's 2048, so a symbol and its auxiliary entry can
// always be taken as one span.
constexpr uint32_t kSymbolWindow = 40;
constexpr uint32_t kAuxFileNameSize = 14;
constexpr uint32_t kNameFieldSize = 8;

// kFileOpen is set by a .file symbol. kFunctionCurrent is set by a defined function. kModuleOpened
// is set once the file's line module exists. A new .file clears the last two.
enum FunctionFlag : uint8_t {
    kFileOpen = 1,
    kFunctionCurrent = 2,
    kModuleOpened = 4,
};

struct CoffReadState {
    TableWindow symbols;
    // Symbols below this index are passed over; it is set to the end of a block met outside a
    // current function.
    uint32_t skipIndex;
    // The .file symbol's value: the index of the next file's .file.
    uint32_t nextFileIndex;
    uint8_t flags;
    char fileName[kModuleNameSize];
    uint32_t functionLines;   // x_lnnoptr of the current function
    uint32_t functionAddress;
};
CoffReadState Read;

bool ReadSymbol(uint32_t i, CoffSymbol* s)
{
    const uint8_t* p = Read.symbols.At(i);
    if (!p)
        return false;
    // Byte 17 is the auxiliary count. Only the first auxiliary entry is copied, and next passes
    // over all of them: a symbol at 5 with two gives next 8.
    const uint8_t auxCount = p[17];
    if (auxCount && !(p = Read.symbols.Span(i, 2)))
        return false;
    s->index = i;
    s->next = i + 1 + auxCount;
    std::memcpy(s->entry, p, kCoffSymbolSize);
    s->hasAux = auxCount != 0;
    if (s->hasAux)
        std::memcpy(s->aux, p + kCoffSymbolSize, kCoffSymbolSize);
    else
        std::memset(s->aux, 0, kCoffSymbolSize);
    s->value = FileWordAt(p + 8);
    s->section = static_cast<int16_t>(FileHalfAt(p + 12));
    s->type = FileHalfAt(p + 14);
    s->storageClass = p[16];
    return true;
}

// A name of the table: in place, or in the string table when its first
// four bytes are 0.
void NameAt(const uint8_t* field, uint32_t fieldSize, char* name, uint32_t size)
{
    // A first word of 0 means the second word is an offset into the string table.
    if (FileWordAt(field) == 0)
        StrCopyLen(name, ReadStringAt(FileWordAt(field + 4)), size);
    else
        StrCopyLen(name, reinterpret_cast<const char*>(field), fieldSize + 1 < size ? fieldSize + 1 : size);
}

ScopeRecord* UnitRecord() { return CoffScopes.unitRecord ? GetScopeRecord(CoffScopes.unitRecord - 1) : nullptr; }

void ReadFile(const CoffSymbol& s)
{
    CoffReadState& r = Read;
    if (s.hasAux)
        NameAt(s.aux, kAuxFileNameSize, r.fileName, sizeof r.fileName);
    else
        r.fileName[0] = 0;
    r.nextFileIndex = s.value;
    // The previous file's line module is finished before the flags are reset.
    if (r.flags & kModuleOpened)
        FinishModuleLines();
    r.flags = kFileOpen;
    NameHandle name = MakeNameHandle(r.fileName);
    ScopeRecord unit{kScopeCompileUnit, 0, 0, 0, 0, name, 0};
    if (!CoffFailed(name == 0 || AddScopeRecord(&unit) ? 3 : 0))
        CoffScopes.unitRecord = ScopeCount();
}

void ReadGlobalOrStatic(const CoffSymbol& s)
{
    const bool external = static_cast<CoffStorageClass>(s.storageClass) == CoffStorageClass::kExternal;
    // An external symbol in section 0 holds nothing in the program.
    if (external && s.section == 0)
        return;   // undefined, or common storage the program does not hold
    uint32_t type = CoffTypeToTypeId(s.type, s);
    if (CoffStatus)
        return;
    const bool function = CoffFirstDerived(s.type) == 2;
    // Only a function with a nonzero size in its auxiliary entry becomes current; its line offset
    // and address wait for its .bf. Parameters are counted against its type only when it has one.
    if (function && AuxFunctionSize(s)) {
        Read.functionLines = AuxLineOffset(s);
        Read.functionAddress = s.value;
        Read.flags |= kFunctionCurrent;
        if (type) {
            CoffScopes.parameters = 0;
            CoffScopes.functionType = type;
        }
    }
    char name[kMaxStringLength + 1];
    CoffSymbolName(s, name, sizeof name);
    if (!external)
        DefineCoffStatic(name, type, s.value, function);
    else if (name[0])
        AddCoffGlobal(name, s.value, type);
}

void ReadVariable(const CoffSymbol& s)
{
    auto c = static_cast<CoffStorageClass>(s.storageClass);
    // Parameters are counted even outside a block, so the count covers those listed before the
    // body's .bf.
    if (c == CoffStorageClass::kArgument || c == CoffStorageClass::kRegisterParameter)
        ++CoffScopes.parameters;
    if (CoffScopes.depth == 0)
        return;
    uint32_t type = CoffTypeToTypeId(s.type, s);
    // A symbol whose type yields TypeId 0 is not defined.
    if (CoffStatus || type == 0)
        return;
    char name[kMaxStringLength + 1];
    CoffSymbolName(s, name, sizeof name);
    bool inRegister = c == CoffStorageClass::kRegister || c == CoffStorageClass::kRegisterParameter;
    CoffFailed(DefineScopeSymbol(inRegister ? kScopeRegisterVariable : kScopeFrameVariable, type, s.value, name) ? 3
                                                                                                                 : 0);
}

// A function's body starts: the unit and the code range take it in, and
// its line numbers are read.
void BeginFunction(uint32_t start, const CoffSymbol& s)
{
    CoffReadState& r = Read;
    ScopeRecord* unit = UnitRecord();
    // The unit starts at its first function, or at an earlier one found later. CodeRangeLength
    // starts equal to CodeRangeStart because function ends raise it as an end address.
    if (unit && (!(r.flags & kModuleOpened) || start < unit->location)) {
        unit->location = start;
        if (CodeRangeStart == 0)
            CodeRangeStart = CodeRangeLength = start;
        else if (start < CodeRangeStart)
            CodeRangeStart = start;
    }
    bool opened = r.flags & kModuleOpened;
    CoffFailed(CoffReadFunctionLines(r.functionLines, r.functionAddress, AuxLine(s) - 1u, r.fileName, &opened));
    if (opened)
        r.flags |= kModuleOpened;
}

void ReadBlock(const CoffSymbol& s)
{
    CoffReadState& r = Read;
    const bool function = static_cast<CoffStorageClass>(s.storageClass) == CoffStorageClass::kFunction;
    char raw[kMaxStringLength + 1];
    CoffRawName(s, raw, sizeof raw);
    // A 'b' as the second character marks .bb or .bf. Other names (.eb, .ef) end a block.
    if (raw[0] && raw[1] == 'b') {   // .bb or .bf
        if (!(r.flags & kFileOpen) || !(r.flags & kFunctionCurrent)) {
            r.skipIndex = AuxEndIndex(s);
            return;
        }
        // The function's start is the lower of its symbol's address and the .bf value.
        uint32_t start = function && r.functionAddress < s.value ? r.functionAddress : s.value;
        BeginCoffBlock(start);
        if (function && !CoffStatus)
            BeginFunction(start, s);
        return;
    }
    bool body = false;
    // The end value is inclusive, so an .ef at 0x400200 ends the block at 0x400201.
    EndCoffBlock(s.value + 1, &body);
    if (!function)
        return;
    // The unit runs to the end of its last function, so each .ef lengthens it.
    if (ScopeRecord* unit = UnitRecord())
        unit->size = s.value + 1 > unit->location ? s.value + 1 - unit->location : 0;
    if (CodeRangeLength < s.value + 1)
        CodeRangeLength = s.value + 1;
    CountCoffParameters();
}

uint32_t ReadOneSymbol(const CoffSymbol& s)
{
    switch (static_cast<CoffStorageClass>(s.storageClass)) {
    case CoffStorageClass::kFile:
        ReadFile(s);
        break;
    case CoffStorageClass::kExternal:
    case CoffStorageClass::kStatic:
        ReadGlobalOrStatic(s);
        break;
    case CoffStorageClass::kAuto:
    case CoffStorageClass::kArgument:
    case CoffStorageClass::kRegister:
    case CoffStorageClass::kRegisterParameter:
        ReadVariable(s);
        break;
    case CoffStorageClass::kBlock:
    case CoffStorageClass::kFunction:
        ReadBlock(s);
        break;
    default:
        // Tags and their members report their own index to go on from.
        return ReadCoffTagSymbol(s);
    }
    return s.next;
}

}   // namespace

void CoffRawName(const CoffSymbol& s, char* name, uint32_t size) { NameAt(s.entry, kNameFieldSize, name, size); }

void CoffSymbolName(const CoffSymbol& s, char* name, uint32_t size)
{
    CoffRawName(s, name, size);
    if (name[0] == '.')
        name[0] = 0;
}

int16_t CoffReadSymbols()
{
    const CoffFileHeader& f = CoffFile.header;
    if (f.symbolOffset == 0 || f.symbolCount == 0)
        return kLoaded;
    // When just one section has line numbers, its table is taken to run up to the symbol table.
    // This ignores the end computed from nlnno.
    if (CoffFile.sectionsWithLines == 1)
        CoffFile.lineTables[0].end = f.symbolOffset;
    CoffReadState& r = Read;
    r = {};
    if (!r.symbols.Open(kHeaderHandle, f.symbolOffset, f.symbolCount, kCoffSymbolSize, kSymbolWindow))
        return CoffStatus;
    // The loader's type map is sized at half the symbol count.
    if (!OpenLoaderTypeMap(f.symbolCount / 2))
        return kLoadStoreFull;
    uint32_t strings = CoffFile.stringTableOffset;
    uint32_t total = static_cast<uint32_t>(LoadBytesTotal);
    // The string table runs from after the symbols to the end of the file, with size 0 when it
    // would start past that end.
    SetCurrentStringTable(strings, strings < total ? total - strings : 0);
    BeginCoffScopes();
    ResetCoffTags();
    CoffSymbol s;
    // The walk stops on a set status, on cancellation, or on a symbol that cannot be read.
    for (uint32_t i = 0; i < f.symbolCount && !CoffStatus && !TransferCancelFlag;) {
        if (!ReadSymbol(i, &s))
            break;
        // A skipped symbol is passed over whole, with its auxiliary entries.
        i = i < r.skipIndex ? s.next : ReadOneSymbol(s);
        // Reaching the next file's .file drops the current unit if nothing followed its record.
        if (s.next == r.nextFileIndex)
            DropEmptyUnit();
    }
    // The last file's module gets its lines finished here, since no later .file does it.
    if ((r.flags & kModuleOpened) && !CoffStatus)
        FinishModuleLines();
    return CoffStatus;
}
