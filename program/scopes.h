// Scope records: compile units, function bodies and blocks, named addresses
// and variables, in load order, with the lookups by code address, by name
// and by location.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program/name_pool.h"

struct ValueRecord;

enum ScopeKind : uint16_t {
    kScopeCompileUnit = 1,
    kScopeBlock = 2,     // function body or lexical block
    kScopeAddress = 3,   // function, label or file-level static
    kScopeFrameVariable = 4,
    kScopeRegisterVariable = 5,
    kScopeStaticVariable = 6,   // static inside a function
    kScopeFunctionEnd = 255,
};

// The location of a variable record without a place of its own: a kind-5
// record of a variable the compiler kept nowhere (its location list has no
// place in it), and a kind-6 record that an extern declaration inside a
// function leaves (there the name is the global's, not an enclosing local).
constexpr uint32_t kNoPlace = 0xFFFFFFFF;

// 26 bytes, so that 1260 fit a page.
#pragma pack(push, 2)
struct ScopeRecord {
    uint16_t kind;
    uint32_t location;       // start address, frame offset or register number
    uint32_t type;           // TypeId; 0 for kinds 1 and 2
    uint32_t size;           // range length, or the first range node when location is kRangeList
    uint32_t link;           // kind 1: next unit's number + 1; kind 2: index of the next scope
    NameHandle name;         // "%%S": the name is in the type
    uint32_t baseRegister;   // kind 4 (ELF): register number + 1 of the offset's base
};
#pragma pack(pop)
static_assert(sizeof(ScopeRecord) == 26);

constexpr uint32_t kScopesPerPage = 1260;
constexpr uint32_t kRangeList = 0xFFFFFFFF;
constexpr uint16_t kFrameVariableSearch = 0x80;
constexpr uint16_t kAddressRecordSearch = 0x81;
constexpr uint32_t kNearestLimit = 65535;

// A node of a range list, stored as one pool entry.
struct RangeNode {
    uint32_t start;
    uint32_t end;      // exclusive
    NameHandle next;   // 0 = last
};

// Builder state: number + 1 of the last compile unit and of the last scope of
// the current function.
extern uint32_t LastCompileUnit;
extern uint32_t LastFunctionScope;
// Results of the last scope search.
extern uint32_t LastScopeStart;
extern uint32_t LastScopeSize;
extern uint32_t OutermostScope;   // number + 1, 0 none
extern uint32_t SearchedAddress;

uint32_t ScopeCount();
ScopeRecord* GetScopeRecord(uint32_t n);

int AddScopeRecord(const ScopeRecord* record);   // 0, 1 full
// The current function's chain of scopes ends before the next record.
void CloseScopeChain();
// The same, with an end record after the function's records: 0, 1 full.
int EndScopeChain();
// Takes back the newest record (a unit or block that stayed empty); the
// record it was linked from is the last of its kind again.
void RemoveNewestScopeRecord();
// Merges [start, end) into a kind-1 or kind-2 record's ranges: 0, 3 pool full.
int AddRangeToScope(ScopeRecord* record, uint32_t start, uint32_t end);
int AddressInScope(uint32_t address, uint32_t location, uint32_t size);
uint32_t FindScopeChain(uint32_t first, uint16_t kind, uint32_t address);
uint32_t InnermostScopeAt(uint32_t pc);
// The body scope of the function that contains pc (its outermost scope
// there), 0 when there is none.
uint32_t FunctionScopeAt(uint32_t pc);
uint32_t EnclosingScope(uint32_t scope);

// Kinds 3 to 6: a named address or a variable.
bool IsVariableKind(uint16_t kind);
// The record an extern declaration inside a function leaves.
bool IsExternDeclaration(const ScopeRecord* record);
// Record i is past the content of scope (the next scope, unit or function
// end, or its link).
bool EndsScopeContent(const ScopeRecord* scope, uint32_t i);
uint32_t FindLocalByName(const char* name, uint32_t pc);
uint32_t FindStaticByName(const char* name, uint32_t pc);
// A file-level static or static function of any file: the one of the file
// that holds pc, else the first file's that has the name; 0 none.
uint32_t FindStaticOfAnyFile(const char* name, uint32_t pc);
// Its address: 1 found, 0 not.
int StaticAddressOfAnyFile(const char* name, uint32_t* address, uint32_t pc);
int VariableAddress(const char* name, uint32_t* address, uint32_t pc);
uint32_t VariableLocation(const ScopeRecord* record, uint32_t* value, uint16_t* isRegister);
uint32_t VariableLocation(const ValueRecord* record, uint32_t* value, uint16_t* isRegister);
uint32_t FindVariableByLocation(uint32_t pc, uint32_t value, uint16_t mode);
const char* RegisterVariableName(uint32_t pc, uint32_t value, uint16_t mode);
uint32_t FindNearestFunctionRecord(uint32_t pc);
void ResolvePlaceholderName(char* name, std::size_t size, uint32_t type);
// The record's name as text, placeholders resolved.
void ScopeRecordName(const ScopeRecord* record, char* name, std::size_t size);

void CmdSymbolList();   // X
void ResetScopeBuilder();
