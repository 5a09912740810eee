// What the DWARF 2 reader's own files share: the tags it acts on, the
// nesting of open DIEs, and the list readers.
#pragma once

#include <cstdint>
#include <functional>

#include "program/dwarf2_reader.h"
#include "program/scopes.h"

enum DwarfTag : uint32_t {
    kTagArray = 0x01,
    kTagClass = 0x02,
    kTagEnumeration = 0x04,
    kTagFormalParameter = 0x05,
    kTagLexicalBlock = 0x0B,
    kTagMember = 0x0D,
    kTagPointer = 0x0F,
    kTagReference = 0x10,
    kTagCompileUnit = 0x11,
    kTagStructure = 0x13,
    kTagSubroutineType = 0x15,
    kTagTypedef = 0x16,
    kTagUnion = 0x17,
    kTagInheritance = 0x1C,
    kTagInlinedSubroutine = 0x1D,
    kTagSubrange = 0x21,
    kTagBaseType = 0x24,
    kTagConst = 0x26,
    kTagEnumerator = 0x28,
    kTagSubprogram = 0x2E,
    kTagVariable = 0x34,
    kTagVolatile = 0x35,
    kTagRestrict = 0x37,
};

// One DIE whose children are being read (or, without children, being
// closed at once).
struct OpenDie {
    uint32_t tag;
    uint32_t offset;             // section offset
    uint32_t functionType;       // a subprogram's TypeId
    uint16_t parameters;         // formal parameters directly below it
    uint16_t ownsFunctionType;   // its descriptor is its own: the count goes in
    uint16_t inFunctionCode;     // inside a function that has code
    uint16_t hasDescriptor;      // it owns the innermost open descriptor
    uint16_t hasScope;           // a function body or block with code: the scope of the variables below it
    uint32_t body;               // with a scope: the index of its scope record
    uint16_t parameterRecords;   // the parameter records placed after its body
};

struct DieReaderState {
    OpenDie open[kMaxDieNesting];
    int depth;
    int skipLevel;           // -1 when not skipping
    uint32_t unitScope;      // number + 1 of the unit's scope record
    uint32_t arrayElement;   // the array being read
    uint32_t dimensions[kMaxArrayDimensions];
    int dimensionCount;
};
extern DieReaderState DieReader;

// The action of one DIE whose attributes have been read; `die` is pushed
// by the caller when it has children, else closed at once.
void ActOnDie(OpenDie& die, bool hasChildren);
void CloseDie(const OpenDie& die);
// The same for the DIEs that describe types.
void ActOnTypeDie(OpenDie& die, bool hasChildren);
void CloseTypeDie(const OpenDie& die);
// Stores descriptor bytes as the type of the DIE at the section offset:
// 0, or 1 with the status set.
int StoreDieDescriptor(uint32_t die, const uint8_t* bytes, uint32_t length);
// A type word: 0x83 and the TypeId; 5 bytes.
uint32_t PutTypeWord(uint8_t* out, uint32_t type);
// An enumeration descriptor's head: '{' and the type word of its underlying
// type, for 1 and 2 bytes unsigned char or unsigned short, which a negative
// enumerator makes signed (NoteEnumeratorSign), else int. The bytes written.
uint32_t PutEnumHead(uint8_t* out, uint32_t size);
// An enumerator's constant, as 32 bits: a negative one makes the underlying
// type of the short enumeration the descriptor opens signed.
void NoteEnumeratorSign(uint8_t* descriptor, uint32_t constant);
// A pointer, qualifier or function without a target or result type is one
// of void.
uint32_t OrVoid(uint32_t type);
// A typedef DIE's descriptor: its target, and its name kept after it.
void StoreTypedef(const OpenDie& die, uint32_t target);
// Whether every type from `first` on reaches a basic type, a record or an
// enumeration through its targets (typedefs, qualifiers, pointers, arrays,
// function results) within the nesting limit: no C type refers to itself
// but through a record, and a unit whose types do is damaged.
bool TypeChainsEnd(uint32_t first);
// The innermost open DIE, null at unit level.
OpenDie* InnermostDie();

int ReadLocationList(uint32_t offset, DwarfAttributeRecord* record, NameHandle* list);
// A variable's location block: a value in pieces becomes a list of one
// range over all code, with no place in the record. 0, or 1 with the status
// set.
int VariableLocationBlock(const uint8_t* p, uint32_t length, DwarfAttributeRecord* record);
int FrameBaseFromBlock(const uint8_t* p, uint32_t length, NameHandle* list);
// A list of one range over all code where the variable has no place: 0, or
// 1 (status 3) when the pool is full.
int NowhereList(NameHandle* list);
// Each [start, end) of the .debug_ranges list at offset: 0, or the first
// non-zero result of `take` or 1 (status 2) when the list is malformed.
int ForEachListedRange(uint32_t offset, const std::function<int(uint32_t, uint32_t)>& take);
void FreeAbbreviationIndex();

// What concrete DIEs take from their abstract origins, by the origin's
// TypeId: a variable's constant (kind 0 when it has none), and a
// function's static locals (the DIE's name, with the address and type of
// the attributes read), added to the newest scope of each copy (0, or 1
// with status 3 when the store is full). Statics read ahead, for a copy
// that comes before its abstract instance, are not taken again when the
// DIE pass reaches them.
void RememberOriginConstant(uint32_t origin, const LocationRange& constant);
LocationRange OriginConstant(uint32_t origin);
void RememberOriginStatic(uint32_t origin, const char* name, bool ahead);
bool OriginReadAhead(uint32_t origin);
int AddOriginStatics(uint32_t origin);
void ForgetOrigins();
// Reads the static locals of the abstract instance at section offset `at`
// of the unit being read (where the debug-section window holds it) ahead
// of the DIE pass; the attributes of the DIE being acted on are kept.
void ReadOriginStaticsAhead(uint32_t at, uint32_t origin);

// Names the unit of `length` at section offset `at`, of a version the
// reader does not take, in DwarfUnitsLeftOut.
void NoteUnitLeftOut(uint32_t at, uint32_t length, uint16_t version);
// Frees the sections and the index that only the DIE pass uses.
void ReleaseDwarfSections();

// The compilation directories of the units (GCC tool chain with base-name
// mode), by statement-list offset.
void AddCompilationDirectory(uint32_t stmtList, const char* directory);
const char* FindCompilationDirectory(uint32_t stmtList);
void FreeCompilationDirectories();
// Opens the module of a source path (a full path split in base-name mode,
// a relative one in the unit's compilation directory) and shows source in
// the code pane: false (status 3) when the store is full.
bool OpenSourceModule(const char* path, uint32_t stmtList);
