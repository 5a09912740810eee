// What the COFF and ECOFF readers' own files share: the headers of the
// file, windows over its fixed-size tables, the scope state of the blocks
// being read, and the type descriptor being built.
#pragma once

#include <cstdint>

#include "program/coff_reader.h"
#include "program/elf_reader.h"

constexpr uint32_t kCoffFileHeaderSize = 20;
constexpr uint32_t kCoffSectionHeaderSize = 40;
constexpr uint32_t kCoffSymbolSize = 18;
constexpr uint32_t kCoffLineSize = 6;
constexpr uint32_t kEcoffHeaderSize = 96;
constexpr int kMaxLineTables = 128;
constexpr int kMaxRecordedBlocks = 10;
constexpr int kMaxOpenTags = 10;
constexpr uint32_t kNoAuxIndex = 0xFFFFF;
constexpr uint32_t kCoffDescriptorSize = 32768;

// The reader's status: 0 good, 2 malformed, 3 the store is full.
extern int16_t CoffStatus;
inline bool CoffFailed(int16_t status)
{
    if (status && !CoffStatus)
        CoffStatus = status;
    return status != 0;
}

struct CoffFileHeader {
    uint16_t magic, sectionCount;
    uint32_t symbolOffset, symbolCount;
    uint16_t optionalHeaderSize;
};

// The symbolic header of an ECOFF file.
struct EcoffSymbolicHeader {
    uint32_t cbLineOffset, cbLine;
    uint32_t ipdMax, cbPdOffset;
    uint32_t isymMax, cbSymOffset;
    uint32_t iauxMax, cbAuxOffset;
    uint32_t issMax, cbSsOffset;
    uint32_t issExtMax, cbSsExtOffset;
    uint32_t ifdMax, cbFdOffset;
    uint32_t crfd, cbRfdOffset;
    uint32_t iextMax, cbExtOffset;
};

struct CoffLineTable {
    uint32_t start, end;   // file offsets
};

struct CoffFileState {
    CoffFileHeader header;
    uint32_t stringTableOffset;   // COFF: after the symbol table
    EcoffSymbolicHeader symbolic;
    CoffLineTable lineTables[kMaxLineTables];
    int lineTableCount;
    uint32_t sectionsWithLines;
};
extern CoffFileState CoffFile;

// Fixed-size records of a table in the file, read a window at a time
// through one loader handle.
class TableWindow {
public:
    static constexpr uint32_t kMaxBytes = 2048;
    // The table at `offset` with `count` records; false (status 2) when it
    // does not fit the file.
    bool Open(int handle, uint32_t offset, uint32_t count, uint32_t recordSize, uint32_t windowRecords);
    // Records i to i + n - 1 together, null (status 2 unless cancelled) when
    // they are past the table or cannot be read. A pointer stays valid until
    // the next call.
    const uint8_t* Span(uint32_t i, uint32_t n);
    const uint8_t* At(uint32_t i) { return Span(i, 1); }
    uint32_t Count() const { return count_; }

private:
    int handle_ = 0;
    uint32_t offset_ = 0, count_ = 0, recordSize_ = 1, windowRecords_ = 1;
    uint32_t first_ = 0, held_ = 0;   // the records in the window
    uint8_t bytes_[kMaxBytes];
};

// Whether [offset, offset + count * size) lies within the file.
bool CoffTableFits(uint32_t offset, uint32_t count, uint32_t size);

// The blocks being read: up to 10 recorded levels, deeper ones counted.
struct CoffScopeState {
    int depth;
    uint32_t blockRecords[kMaxRecordedBlocks];   // record numbers + 1 of the recorded levels
    uint32_t unitRecord;                         // number + 1 of the current file's unit record
    uint16_t parameters;                         // of the current function
    uint32_t functionType;                       // its TypeId, 0 none
};
extern CoffScopeState CoffScopes;

void BeginCoffScopes();
// A block begins at `start`; a function body with `function` set.
void BeginCoffBlock(uint32_t start);
// The innermost block ends: its recorded scope gets its size; *body tells
// whether it was the function's body. The record number + 1 of the block,
// 0 when it was not recorded or no block is open.
uint32_t EndCoffBlock(uint32_t end, bool* body);
// The current function's parameter count goes into its descriptor.
void CountCoffParameters();
// A file-level or function-level named address: at depth 0 the open
// function's chain is closed first (with an end record unless it is itself
// a function).
void DefineCoffStatic(const char* name, uint32_t type, uint32_t address, bool function);
// A global symbol of the program, stored with a leading '_'; one that is
// already there at that address only takes the type.
void AddCoffGlobal(const char* name, uint32_t address, uint32_t type);
// The unit record that a file without content leaves is taken back.
void DropEmptyUnit();

// The descriptor of a structure, union or enumeration being built.
struct CoffDescriptor {
    uint8_t bytes[kCoffDescriptorSize];
    uint32_t length;
    uint32_t countOffset;   // where the member count goes, 0 none
    uint16_t members;
};
extern CoffDescriptor CoffBuilt;
void StartCoffDescriptor();
// Appends an item: false (status 2) when it does not fit.
bool AppendCoffItem(const uint8_t* item, uint32_t length);
// Stores the descriptor (its member count written) as the type's: false
// (status 3) when the store is full.
bool StoreCoffDescriptor(uint32_t type);
// A new TypeId over `type`: a pointer ('z' 's'), a function ('u' 0x80
// <type> 'd' 0) or an array of `bytes` in all; 0 (status 3) when the store
// is full.
uint32_t CoffPointerTo(uint32_t type);
// A typedef of `target` as the type of a symbol's slot (status 2 for no
// slot, 3 when the store is full).
void StoreCoffTypedef(uint32_t* slot, uint32_t target);
uint32_t CoffFunctionReturning(uint32_t type);
uint32_t CoffArrayOf(uint32_t type, uint32_t bytes);

// ---- COFF ----
// One symbol of the table with its first auxiliary entry.
struct CoffSymbol {
    uint32_t index, next;   // its own and the next symbol's index
    uint8_t entry[kCoffSymbolSize];
    uint8_t aux[kCoffSymbolSize];   // zero when it has none
    bool hasAux;
    uint32_t value;
    int16_t section;
    uint16_t type;
    uint8_t storageClass;
};
// The auxiliary fields the reader uses.
inline uint32_t AuxTagIndex(const CoffSymbol& s) { return FileWordAt(s.aux); }
inline uint16_t AuxSize(const CoffSymbol& s) { return FileHalfAt(s.aux + 6); }
inline uint16_t AuxDimension(const CoffSymbol& s, int k) { return FileHalfAt(s.aux + 8 + 2 * k); }
inline uint32_t AuxFunctionSize(const CoffSymbol& s) { return FileWordAt(s.aux + 4); }
inline uint32_t AuxLineOffset(const CoffSymbol& s) { return FileWordAt(s.aux + 8); }
inline uint32_t AuxEndIndex(const CoffSymbol& s) { return FileWordAt(s.aux + 12); }
inline uint16_t AuxLine(const CoffSymbol& s) { return FileHalfAt(s.aux + 4); }

// The symbol's name as the store keeps it: a name that begins with '.' is
// empty (global symbols take their leading '_' when they are added).
void CoffSymbolName(const CoffSymbol& s, char* name, uint32_t size);
// Its name as written in the table.
void CoffRawName(const CoffSymbol& s, char* name, uint32_t size);

enum class CoffStorageClass : uint8_t {
    kAuto = 1,
    kExternal = 2,
    kStatic = 3,
    kRegister = 4,
    kMemberOfStruct = 8,
    kArgument = 9,
    kStructTag = 10,
    kMemberOfUnion = 11,
    kUnionTag = 12,
    kTypedef = 13,
    kEnumTag = 15,
    kMemberOfEnum = 16,
    kRegisterParameter = 17,
    kField = 18,
    kBlock = 100,
    kFunction = 101,
    kEndOfStruct = 102,
    kFile = 103,
};

// The TypeId of a symbol's n_type: 0xFFFFFFFF (status set) when the store
// is full.
uint32_t CoffTypeToTypeId(uint16_t type, const CoffSymbol& s);
uint32_t CoffTypeSize(uint16_t type, const CoffSymbol& s);
// The first derived type of n_type: 0 none, 1 pointer, 2 function, 3 array.
inline uint16_t CoffFirstDerived(uint16_t type) { return (type >> 4) & 3; }

// Structures, unions and enumerations: the tag starts the descriptor, the
// members fill it, the end of the tag stores it. The index to go on from.
uint32_t ReadCoffTagSymbol(const CoffSymbol& s);
void ResetCoffTags();

int16_t CoffReadFunctionLines(uint32_t lineOffset, uint32_t address, uint32_t baseLine, const char* fileName,
                              bool* moduleOpened);

// ---- ECOFF ----
enum class EcoffSymbolType : uint8_t {
    kNil = 0,
    kGlobal = 1,
    kStatic = 2,
    kParam = 3,
    kLocal = 4,
    kLabel = 5,
    kProc = 6,
    kBlock = 7,
    kEnd = 8,
    kMember = 9,
    kTypedef = 10,
    kFile = 11,
    kStaticProc = 14,
    kStruct = 26,
    kUnion = 27,
    kEnum = 28,
};
enum class EcoffStorageClass : uint8_t {
    kNil = 0,
    kText = 1,
    kData = 2,
    kBss = 3,
    kRegister = 4,
    kAbs = 5,
    kUndefined = 6,
    kBits = 8,
    kInfo = 11,
    kSmallUndefined = 21,
};

// A file descriptor's fields the reader uses.
struct EcoffFileDescriptor {
    uint32_t adr, rss, issBase, cbSs, isymBase, csym;
    uint16_t ipdFirst, cpd;
    uint32_t iauxBase, caux, rfdBase, crfd, cbLineOffset, cbLine;
};
bool ReadEcoffFileDescriptor(uint32_t ifd, EcoffFileDescriptor* fd);
extern EcoffFileDescriptor EcoffCurrentFile;
// The end of the current file's last procedure: its lines stop there.
extern uint32_t EcoffCodeLimit;

// A local symbol's fields, by the target's bit layout.
struct EcoffSymbol {
    uint32_t iss, value;
    EcoffSymbolType st;
    EcoffStorageClass sc;
    uint32_t index;
};
EcoffSymbol DecodeEcoffSymbol(const uint8_t* record);

// The auxiliary entries of one file: false (status 2) when they do not fit
// the file.
bool OpenEcoffAuxiliaries(const EcoffFileDescriptor& fd);
uint32_t EcoffReadAux(uint32_t index);
// The TypeId that the type information at aux index `index` describes;
// 0xFFFF (status 3) when the store is full.
uint32_t EcoffAuxType(uint32_t index);
// The loader slot of a local symbol of the current file.
uint32_t* EcoffSymbolSlot(uint32_t localIndex);

// Structures, unions and enumerations (and typedefs): the symbol at local
// index i; the index the walk goes on from.
uint32_t ReadEcoffTypeSymbol(const EcoffSymbol& s, uint32_t i, const char* name);
// A definition is being read: its members and its end are its own.
bool EcoffDefining();
void ResetEcoffDefinitions();

int16_t EcoffReadFileLines(const EcoffFileDescriptor& fd, const char* fileName);
int16_t EcoffReadExternals();
