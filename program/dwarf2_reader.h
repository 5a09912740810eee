// The DWARF 2 reader: compile units, functions and blocks become scope
// records, global functions and variables type the global symbols, types
// become type descriptors under loader-assigned TypeIds, and the line
// programs become source modules with their line entries. Also the reader
// of the older .debug_srcinfo/.debug_sfnames pair over a .line section.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program/load_command.h"
#include "program/location_lists.h"
#include "program/modules.h"
#include "program/name_pool.h"

// Reader status: kLoadBadFormat for malformed or unsupported debug
// information, kLoadStoreFull when the store or memory is exhausted.
extern LoadErrorCode Dwarf2Status;
// Section offset of the current unit's header; DIE offsets minus it index
// the unit's loader type map.
extern uint32_t Dwarf2UnitBase;
// The units of a DWARF version the reader does not take, left out of the
// load: "name (DWARF n)", or the unit's offset when it has no name that can
// be read, separated by ", "; the load's notice tells and empties it.
constexpr uint32_t kUnitsLeftOutSize = 512;
extern char DwarfUnitsLeftOut[kUnitsLeftOutSize];

constexpr uint32_t kNoValue = 0xFFFFFFFF;
constexpr uint32_t kNoType = 0xFFFFFFFF;
constexpr int kMaxDieNesting = 128;
constexpr int kMaxOpenDescriptors = 32;
constexpr int kMaxArrayDimensions = 16;
constexpr int kMaxLineFiles = 1024;
constexpr uint32_t kDescriptorScratchSize = 32768;
constexpr uint32_t kMemberRecordLimit = 32641;

// What one DIE's attributes say; reset before its attributes are read.
struct DwarfAttributeRecord {
    uint16_t locationKind;   // 4 frame-relative, 3 absolute address, 5 register
    uint32_t locationValue;
    uint32_t type;             // kNoType when the DIE has none
    uint32_t general;          // bit offset, encoding, external 0x3F or virtuality
    uint32_t second;           // bit size or constant value
    uint32_t baseRegister;     // register + 1 of a register-relative location
    uint16_t locationFound;    // a location gave a value
    NameHandle locationList;   // every range of a location list, 0 none
};
struct DwarfDieValues {
    const char* name;   // null when none
    const char* compDir;
    uint32_t lowPc, highPc;   // kNoAddress when absent
    uint32_t sizeBound;       // byte size, upper bound or count - 1; kNoValue when absent
    uint16_t inlineFlag;      // DW_AT_inline + 1
    uint32_t stmtList;
    uint32_t rangesOffset;     // kNoValue when the DIE has no DW_AT_ranges
    NameHandle frameBase;      // the frame base's location list, 0 none
    uint16_t typeFromOrigin;   // the type came from DW_AT_abstract_origin or specification
    uint16_t declaration;      // DW_AT_declaration: the DIE declares what another defines
    LocationRange constant;    // DW_AT_const_value as a range over all code; kind 0 when none
    uint32_t originOffset;     // section offset of the DW_AT_abstract_origin DIE, 0 none
    uint32_t entryPc;          // DW_AT_entry_pc, kNoAddress when absent
    uint32_t callLine;         // DW_AT_call_line of an inlined call, 0 when absent
};
extern DwarfAttributeRecord DwarfAttributes;
extern DwarfDieValues DwarfDie;

// The sections the DIE reader keeps in memory for one load.
struct DwarfSectionCopy {
    uint8_t* bytes;   // null when the section is absent
    uint32_t size;
};
extern DwarfSectionCopy DwarfLocations, DwarfRanges, DwarfStrings, DwarfAbbreviations;
extern uint32_t DwarfUnitLowPc;   // base address of the unit's lists

// The loader's per-load state: reset before a load, freed after it.
void ResetDwarfLoadState();
void ReleaseDwarfLoadState();

int16_t Dwarf2Reader();
void Dwarf2LineReader();
void SourceInfoReader();

// LEB128 into 32 bits; null when the number runs past end.
const uint8_t* ReadUleb128(const uint8_t* p, const uint8_t* end, uint32_t* value);
const uint8_t* ReadSleb128(const uint8_t* p, const uint8_t* end, int32_t* value);

// A location expression into the record: 0, or 1 (status 2) when an operand
// runs past the block. An expression that is not a plain address, register
// or register-relative place leaves locationFound clear.
int EvalDwarfLocation(const uint8_t* p, uint32_t length, DwarfAttributeRecord* record);
// The value of one attribute: the position after it, or null (status set)
// when the form is unsupported or the value runs past end.
const uint8_t* ReadDwarfAttribute(const uint8_t* p, const uint8_t* end, uint32_t attribute, uint32_t form,
                                  DwarfAttributeRecord* record);
// Every attribute of the abbreviation at `abbreviation` from the DIE at p:
// the position after them, or null (status set).
const uint8_t* ReadDieAttributes(const uint8_t* abbreviation, const uint8_t* p, const uint8_t* end);
// The unit's abbreviation index: 0, or 1 with the status set.
int LoadAbbreviations(uint32_t offset);
// The position of the tag of abbreviation `code`, null when there is none.
const uint8_t* FindAbbreviation(uint32_t code);

// The open structure and enumeration descriptors.
struct OpenDescriptor {
    uint8_t* bytes;   // kDescriptorScratchSize bytes, kept for later loads
    uint32_t length;
    uint32_t countOffset;   // where the member count goes; 0 for an enumeration
    uint16_t members;
    uint32_t die;   // section offset of its DIE
};
extern OpenDescriptor OpenDescriptors[kMaxOpenDescriptors];
extern int OpenDescriptorCount;
// Opens a descriptor above the open ones: null (status 2) beyond 32 levels.
OpenDescriptor* PushPendingDescriptor(uint32_t die);
// Closes the innermost one; the one below it becomes current.
void PopPendingDescriptor();
