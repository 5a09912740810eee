// What the DWARF 1 reader's own files share: the tags and attribute codes
// it acts on, the entry being read with what its attributes said, and the
// nesting the walk keeps from the entries' sibling offsets.
#pragma once

#include <cstdint>

#include "program/dwarf1_reader.h"
#include "program/dwarf2_internal.h"
#include "program/scopes.h"
#include "program/types.h"

enum class Dwarf1Tag : uint16_t {
    kNone = 0x00,   // a level that records nothing
    kArray = 0x01,
    kClass = 0x02,
    kEnumeration = 0x04,
    kFormalParameter = 0x05,
    kGlobalSubroutine = 0x06,
    kGlobalVariable = 0x07,
    kLexicalBlock = 0x0B,
    kLocalVariable = 0x0C,
    kMember = 0x0D,
    kCompileUnit = 0x11,
    kStructure = 0x13,
    kSubroutine = 0x14,
    kSubroutineType = 0x15,
    kTypedef = 0x16,
    kUnion = 0x17,
    kInheritance = 0x1C,
    kInlinedSubroutine = 0x1D,
    kTypeTableReference = 0x4080,   // a TypeId of the type-table file
};

// Attribute codes (name << 4 | form) the reader keeps.
enum class Dwarf1Attribute : uint16_t {
    kSibling = 0x0012,
    kLocation = 0x0023,
    kName = 0x0038,
    kFundType = 0x0055,
    kModFundType = 0x0063,
    kUserDefType = 0x0072,
    kModUserDefType = 0x0083,
    kSubscrData = 0x00A3,
    kByteSize = 0x00B6,
    kBitOffset = 0x00C5,
    kElementList = 0x00F4,
    kStmtList = 0x0106,
    kLowPc = 0x0111,
    kHighPc = 0x0121,
    kLanguage = 0x0136,
    kMember = 0x0142,   // kept as a general code: a static member's class
    kCompDir = 0x01B8,
    kAbstractOrigin = 0x02B2,
    kVirtualBase = 0x0303,   // a block: the virtual base's offset
    kVirtual = 0x0308,
    kUserLowPc = 0x8041,   // the GCC tool chain's own code range
    kUserHighPc = 0x8051,
};

constexpr uint32_t kDwarf1EntryHeaderSize = 6;   // length u32, tag u16
constexpr uint32_t kDwarf1NullEntrySize = 8;     // shorter entries are padding
constexpr uint32_t kDwarf1MaxEntryLength = 65536;
constexpr int kDwarf1MaxNesting = 128;
constexpr uint32_t kNoStmtList = 0xFFFFFFFF;
constexpr uint32_t kNoLargestLine = 0xFFFF;   // no module has been opened yet
constexpr uint32_t kDwarf1ScratchSize = 16;

// The entry being read. Its record has the layout of a scope record so
// that a variable can be added as one.
struct Dwarf1Entry {
    uint32_t offset;   // in the debug section
    uint32_t length;
    Dwarf1Tag tag;
    bool hasChildren;
    const uint8_t* attributes;   // in the debug-section window
    const uint8_t* end;
    ScopeRecord record;         // kind, location (or low pc), type, size (or bit offset)
    const char* name;           // null when none
    const char* compDir;        // "" when none
    uint32_t sibling;           // kNoValue when none
    uint32_t byteSize;          // kNoValue when none
    uint32_t stmtList;          // kNoStmtList when none
    uint16_t lastGeneralCode;   // of the last addr, ref or data4 attribute passed over
    uint32_t generalValue;
    uint32_t abstractOrigin;   // kNoValue when none
    bool hasLowPc;
    uint32_t highPc;   // kNoAddress when none
    bool hasBitOffset;
    uint32_t userLowPc, userHighPc;
    bool isVirtual;
    uint32_t virtualBaseOffset;
    const uint8_t* elementList;
    uint32_t elementListLength;
    bool emptyLocation;
};
extern Dwarf1Entry Dwarf1Current;

// An entry whose children are being read; it ends at its sibling.
struct Dwarf1Level {
    Dwarf1Tag tag;
    uint32_t end;
    uint32_t functionType;   // a subroutine's descriptor TypeId
    uint16_t parameters;     // formal parameters directly below it
    bool abstract;           // a subroutine without code
    bool hasDescriptor;      // it owns the innermost open descriptor
};

enum class Dwarf1UnitState : uint16_t {
    kNone,        // units stand on their own
    kFirstUnit,   // a first unit without range or lines was seen
    kMerging,     // later units are merged into it
};

struct Dwarf1WalkState {
    Dwarf1Level levels[kDwarf1MaxNesting];
    int depth;
    uint32_t skipOffset;   // entries before it are left out; 0 none
    bool unitRecorded;     // the current unit has a scope record
    uint32_t unitLow, unitSize;
    Dwarf1UnitState unitState;
    uint32_t firstUnit;                    // record number + 1 of the unit the others merge into
    uint8_t scratch[kDwarf1ScratchSize];   // the descriptor one entry produces
    uint32_t scratchLength;
    uint32_t lastLineTable;   // statement-list offset of the table read last
    uint32_t largestLine;     // of the open module; kNoLargestLine before the first
};
extern Dwarf1WalkState Dwarf1Walk;

// The reader status (shared with the DWARF 2 reader): 0 when it is 0.
inline bool Dwarf1Failed(LoadErrorCode status)
{
    if (status)
        Dwarf2Status = status;
    return status != 0;
}

// The innermost level, null at depth 0.
Dwarf1Level* InnermostLevel();
// Makes the current entry a nesting level (status 2 beyond 128 levels).
Dwarf1Level* PushLevel(Dwarf1Tag tag);
// Whether the walk passes through entries that it leaves out (the
// tool chain that keeps reading inside left-out functions).
bool SkippingInPlace();
// The entry scratch: the descriptor the walk stores under the entry.
void PutScratch(const uint8_t* bytes, uint32_t length);

// One attribute value: a word of the addr, ref, data2 and data4 forms, a
// block or a text.
struct Dwarf1Value {
    uint32_t word;
    const uint8_t* block;
    uint32_t blockLength;
    const char* text;
};
// The value of the attribute `code` at p: the position after it, or null
// (status 2) when its form is unknown or it runs past end.
const uint8_t* ReadDwarf1Value(uint16_t code, const uint8_t* p, const uint8_t* end, Dwarf1Value* v);
// Reads the current entry's attributes (status 2 for an unknown form or a
// value past the entry).
void ReadDwarf1Attributes();
// An AT_location block into the record.
void EvalDwarf1Location(const uint8_t* block, uint32_t length, ScopeRecord* record);
// The TypeId of a reference to the entry at a section offset, given one
// when it has none: 0 with the status set.
uint32_t ReferencedType(uint32_t offset);
void Dwarf1ModifiedType(const uint8_t* block, uint32_t length, uint32_t baseLength);
uint32_t WrapPointerLevels(uint32_t levels, uint32_t type);
void Dwarf1SubscriptData(const uint8_t* block, uint32_t length);
uint32_t FundamentalType(uint32_t code);

// The actions by tag, on the current entry.
void ActOnCompileUnit();
void AddStaticMember();
void ActOnSubroutine();
void ActOnVariable();
void ActOnLexicalBlock();
void ActOnTypeEntry();
// Closing a level by its tag.
void CloseTypeLevel(const Dwarf1Level& level);
void CloseSubroutineLevel(const Dwarf1Level& level);

// One line table of the line section; status 3 on a full store, 2 for a
// table that does not fit the section.
void Dwarf1LineReader(const char* moduleName, uint32_t stmtList);
// The module of the current unit is finished (the tool chain that keeps
// it open across tables).
void FinishOpenDwarf1Module();
