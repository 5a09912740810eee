// The ECOFF symbol tables: per file descriptor its local symbols (files,
// procedures and blocks, parameters and variables, statics and globals),
// then its line numbers; last the external symbols.
#include <cstring>

#include "engine/strfuncs.h"
#include "program/coff_internal.h"
#include "program/debug_store.h"
#include "program/load_command.h"
#include "program/modules.h"
#include "program/scopes.h"
#include "target/memory_layer.h"

// The descriptor of the file being read. EcoffReadSymbols fills it for each file in turn, and
// EcoffReadExternals reloads it whenever a typed external names a different file. The auxiliary
// readers take their symbol base and relative file table from it.
EcoffFileDescriptor EcoffCurrentFile;
// Reset to 0 for each file, then set by EndBlock to the end of each procedure body. The line
// reader stops the last procedure's packed lines at this address.
uint32_t EcoffCodeLimit;

namespace {

constexpr uint32_t kFileDescriptorSize = 72;
constexpr uint32_t kLocalSymbolSize = 12;
constexpr uint32_t kExternalSymbolSize = 16;
constexpr uint32_t kSymbolWindow = 128;
constexpr uint32_t kMaxFiles = 32768;
// An external with this file number is entered as a global with no type. It also starts
// EcoffReadExternals's cached file, so the first typed external loads its descriptor.
constexpr uint16_t kNoFile = 0xFFFF;
constexpr uint32_t kNameSize = kMaxStringLength + 1;

TableWindow FileDescriptors;
TableWindow LocalSymbols;

// Reset for each file by ReadLocalSymbols, to an end index no symbol index matches, until a file
// symbol sets it.
struct LocalState {
    uint32_t endIndex;           // of the current file's symbols
    uint32_t procedureAddress;   // the base of its blocks' addresses
    bool unitLocated;            // the unit has taken a procedure's address
};
LocalState Local;

bool IsUndefined(EcoffStorageClass sc)
{
    return sc == EcoffStorageClass::kUndefined || sc == EcoffStorageClass::kSmallUndefined;
}

// unitRecord holds ScopeCount() right after the unit was added, so it is 1-based and 0 means no
// unit.
ScopeRecord* UnitRecord() { return CoffScopes.unitRecord ? GetScopeRecord(CoffScopes.unitRecord - 1) : nullptr; }

void DefineSymbol(const char* name, uint32_t type, uint32_t address, bool global, bool procedure)
{
    if (global)
        AddCoffGlobal(name, address, type);
    else
        DefineCoffStatic(name, type, address, procedure);
}

// Takes its result type from the auxiliary entry one past s.index. A failed or zero type drops the
// procedure and opens no block. The unit's location becomes the lowest procedure address seen:
// procedures at 0x400100 and then 0x400080 leave it at 0x400080.
void ReadProcedure(const EcoffSymbol& s, const char* name)
{
    uint32_t result = s.index == kNoAuxIndex ? 0 : EcoffAuxType(s.index + 1);
    uint32_t type = CoffStatus ? 0 : CoffFunctionReturning(result);
    if (type == 0)
        return;
    DefineSymbol(name, type, s.value, s.st == EcoffSymbolType::kProc, true);
    CoffScopes.parameters = 0;
    CoffScopes.functionType = type;
    ScopeRecord* unit = UnitRecord();
    if (unit && (!Local.unitLocated || s.value < unit->location)) {
        unit->location = s.value;
        Local.unitLocated = true;
    }
    if (CodeRangeStart == 0 || s.value < CodeRangeStart)
        CodeRangeStart = s.value;
    Local.procedureAddress = s.value;
    BeginCoffBlock(s.value);
}

// The end of a block or of a procedure (whose body it ends); an inner
// block that holds nothing is taken back.
void EndBlock(const EcoffSymbol& s)
{
    // An end's value is relative to its procedure. With procedureAddress 0x400100 and s.value
    // 0x40, end is 0x400140.
    const uint32_t end = s.value + Local.procedureAddress;
    bool body;
    uint32_t record = EndCoffBlock(end, &body);
    if (!body) {
        // The block's record is the newest one only when nothing was added after it, so that empty
        // record is removed.
        if (record && ScopeCount() == record)
            RemoveNewestScopeRecord();
        return;
    }
    // The unit spans from its lowest procedure to this end, or 0 when the end does not pass its
    // location.
    if (ScopeRecord* unit = UnitRecord())
        unit->size = end > unit->location ? end - unit->location : 0;
    EcoffCodeLimit = end;
    if (CodeRangeLength < end)
        CodeRangeLength = end;
    CountCoffParameters();
}

void ReadVariable(const EcoffSymbol& s, const char* name)
{
    // Parameters and locals are kept only inside an open block.
    if (CoffScopes.depth == 0)
        return;
    uint32_t type = EcoffAuxType(s.index);
    if (CoffStatus || type == 0)
        return;
    bool inRegister = s.sc == EcoffStorageClass::kRegister;
    // A failing DefineScopeSymbol sets status 3, a full store, which stops the symbol loop.
    CoffFailed(DefineScopeSymbol(inRegister ? kScopeRegisterVariable : kScopeFrameVariable, type, s.value, name) ? 3
                                                                                                                 : 0);
}

void ReadFile(const EcoffSymbol& s, const char* name)
{
    // A file symbol's index is the symbol index where its file's symbols end. ReadLocalSymbols
    // compares against it to drop an empty unit.
    Local.endIndex = s.index;
    Local.unitLocated = false;
    NameHandle handle = MakeNameHandle(name);
    ScopeRecord unit{kScopeCompileUnit, 0, 0, 0, 0, handle, 0};
    // An empty name handle or a failed add sets status 3 and leaves unitRecord unchanged.
    if (!CoffFailed(handle == 0 || AddScopeRecord(&unit) ? 3 : 0))
        CoffScopes.unitRecord = ScopeCount();
}

// A block of code (an assembler's "$Lb" label, or one in the text) rather
// than a type definition.
bool IsCodeBlock(const EcoffSymbol& s, const char* name)
{
    return std::strncmp(name, "$Lb", 3) == 0 || s.sc == EcoffStorageClass::kText;
}

// One local symbol at index i; the index to go on from.
uint32_t ReadLocalSymbol(const EcoffSymbol& s, uint32_t i, const char* name)
{
    // Most symbols advance by one. The type-symbol reader returns its own next index, which may
    // skip the entries it consumed.
    switch (s.st) {
    case EcoffSymbolType::kGlobal:
    case EcoffSymbolType::kStatic: {
        if (s.sc == EcoffStorageClass::kAbs || IsUndefined(s.sc))
            break;
        uint32_t type = EcoffAuxType(s.index);
        if (!CoffStatus)
            DefineSymbol(name, type, s.value, s.st == EcoffSymbolType::kGlobal, false);
        break;
    }
    case EcoffSymbolType::kParam:
        ++CoffScopes.parameters;
        ReadVariable(s, name);
        break;
    case EcoffSymbolType::kLocal:
        ReadVariable(s, name);
        break;
    case EcoffSymbolType::kProc:
    case EcoffSymbolType::kStaticProc:
        ReadProcedure(s, name);
        break;
    case EcoffSymbolType::kBlock:
        // While a type definition is open, blocks and ends belong to it. Otherwise a block that is
        // not code starts one.
        if (EcoffDefining() || !IsCodeBlock(s, name))
            return ReadEcoffTypeSymbol(s, i, name);
        BeginCoffBlock(s.value + Local.procedureAddress);
        break;
    case EcoffSymbolType::kEnd:
        if (EcoffDefining())
            return ReadEcoffTypeSymbol(s, i, name);
        EndBlock(s);
        break;
    case EcoffSymbolType::kMember:
    case EcoffSymbolType::kTypedef:
    case EcoffSymbolType::kStruct:
    case EcoffSymbolType::kUnion:
    case EcoffSymbolType::kEnum:
        return ReadEcoffTypeSymbol(s, i, name);
    case EcoffSymbolType::kFile:
        ReadFile(s, name);
        break;
    default:
        break;
    }
    return i + 1;
}

void ReadLocalSymbols(const EcoffFileDescriptor& fd)
{
    const EcoffSymbolicHeader& h = CoffFile.symbolic;
    if (!LocalSymbols.Open(kHeaderHandle, h.cbSymOffset + kLocalSymbolSize * fd.isymBase, fd.csym, kLocalSymbolSize,
                           kSymbolWindow) ||
        !OpenEcoffAuxiliaries(fd))
        return;
    ResetEcoffDefinitions();
    Local = {0xFFFFFFFF, 0, false};
    char name[kNameSize];
    for (uint32_t i = 0; i < fd.csym && !CoffStatus && !TransferCancelFlag;) {
        const uint8_t* p = LocalSymbols.At(i);
        if (!p)
            return;
        EcoffSymbol s = DecodeEcoffSymbol(p);
        // Names longer than kNameSize - 1 characters are cut.
        StrCopyLen(name, ReadStringAt(s.iss), sizeof name);
        i = ReadLocalSymbol(s, i, name);
        if (i == Local.endIndex)
            DropEmptyUnit();
    }
}

}   // namespace

EcoffSymbol DecodeEcoffSymbol(const uint8_t* p)
{
    // Packed word: little-endian keeps the type in bits 0–5, the class in bits 6–10 and the index
    // from bit 12 up. Big-endian keeps the type in the top 6 bits, the class in bits 21–25 and the
    // index in the low 20 bits.
    const uint32_t w = FileWordAt(p + 8);
    if (TargetLittleEndian)
        return {FileWordAt(p), FileWordAt(p + 4), static_cast<EcoffSymbolType>(w & 0x3F),
                static_cast<EcoffStorageClass>((w >> 6) & 0x1F), w >> 12};
    return {FileWordAt(p), FileWordAt(p + 4), static_cast<EcoffSymbolType>(w >> 26),
            static_cast<EcoffStorageClass>((w >> 21) & 0x1F), w & 0xFFFFF};
}

bool ReadEcoffFileDescriptor(uint32_t ifd, EcoffFileDescriptor* fd)
{
    const uint8_t* p = FileDescriptors.At(ifd);
    if (!p)
        return false;
    auto w = [&](uint32_t at) { return FileWordAt(p + at); };
    *fd = {w(0),  w(4),  w(8),  w(12), w(16), w(20), FileHalfAt(p + 40), FileHalfAt(p + 42),
           w(44), w(48), w(52), w(56), w(64), w(68)};
    return true;
}

int16_t EcoffReadSymbols()
{
    const EcoffSymbolicHeader& h = CoffFile.symbolic;
    if (CoffFile.header.symbolOffset == 0)
        return kLoaded;
    // A table that does not fit the file is a format error before any
    // count is taken as too many for the store.
    if (!FileDescriptors.Open(kKindHandle, h.cbFdOffset, h.ifdMax, kFileDescriptorSize, 1))
        return CoffStatus;
    if (h.ifdMax > kMaxFiles)
        return kLoadStoreFull;
    if (!CoffTableFits(h.cbSymOffset, h.isymMax, kLocalSymbolSize))
        return kLoadBadFormat;   // more symbols than the file holds
    // Slots are indexed by a file's isymBase plus a local index, so the map covers every local
    // symbol.
    if (!OpenLoaderTypeMap(h.isymMax))
        return kLoadStoreFull;
    BeginCoffScopes();
    // Stops on any status or cancel. Each file sets its own string table, and its lines are read
    // after its symbols so EcoffCodeLimit holds its last procedure's end.
    for (uint32_t ifd = 0; ifd < h.ifdMax && !CoffStatus && !TransferCancelFlag; ++ifd) {
        EcoffFileDescriptor& fd = EcoffCurrentFile;
        if (!ReadEcoffFileDescriptor(ifd, &fd))
            break;
        SetCurrentStringTable(h.cbSsOffset + fd.issBase, fd.cbSs);
        char name[kModuleNameSize];
        StrCopyLen(name, ReadStringAt(fd.rss), sizeof name);
        EcoffCodeLimit = 0;
        ReadLocalSymbols(fd);
        if (!CoffStatus)
            CoffFailed(EcoffReadFileLines(fd, name));
    }
    // Externals come last, after every file's locals and lines.
    if (!CoffStatus)
        CoffFailed(EcoffReadExternals());
    return CoffStatus;
}

int16_t EcoffReadExternals()
{
    const EcoffSymbolicHeader& h = CoffFile.symbolic;
    TableWindow externals;
    if (!externals.Open(kHeaderHandle, h.cbExtOffset, h.iextMax, kExternalSymbolSize, kSymbolWindow))
        return CoffStatus;
    SetCurrentStringTable(h.cbSsExtOffset, h.issExtMax);
    uint32_t file = kNoFile;
    char name[kNameSize];
    for (uint32_t i = 0; i < h.iextMax && !CoffStatus && !TransferCancelFlag; ++i) {
        const uint8_t* p = externals.At(i);
        if (!p)
            break;
        // The file number is the halfword at offset 2, and the symbol itself starts at offset 4.
        const uint16_t ifd = FileHalfAt(p + 2);
        EcoffSymbol s = DecodeEcoffSymbol(p + 4);
        if (IsUndefined(s.sc))
            continue;
        StrCopyLen(name, ReadStringAt(s.iss), sizeof name);
        if (ifd == kNoFile) {
            AddCoffGlobal(name, s.value, 0);
            continue;
        }
        // Only defined, non-absolute globals of a file are entered from here on.
        if (s.st != EcoffSymbolType::kGlobal || s.sc == EcoffStorageClass::kAbs)
            continue;
        uint32_t type = 0;
        if (s.index != kNoAuxIndex) {
            // The descriptor and auxiliaries are reloaded only when the file changes, which
            // overwrites EcoffCurrentFile. A failed reload ends the loop.
            if (ifd != file &&
                (!ReadEcoffFileDescriptor(ifd, &EcoffCurrentFile) || !OpenEcoffAuxiliaries(EcoffCurrentFile)))
                break;
            file = ifd;
            type = EcoffAuxType(s.index);
        }
        if (!CoffStatus)
            AddCoffGlobal(name, s.value, type);
    }
    return CoffStatus;
}
