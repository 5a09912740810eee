// The ELF reader: header checks, the section pass that notes the debug
// sections and writes the program into target memory, the address map of
// the GCC tool chain, the global symbols, and the helpers every object-file
// and debug-information reader shares (byte order, the string-table
// reader, type numbers, descriptor encoding, scope and symbol definition).
#pragma once

#include <cstdint>

#include "program/name_pool.h"

// ToolchainKind values that make a difference to the readers.
constexpr uint16_t kToolchainGreenHills = 1;
constexpr uint16_t kToolchainGcc = 4;
constexpr uint16_t kToolchainCw = 6;
constexpr uint16_t kToolchainD = 8;

// ElfLoad flag: read the symbols and the debug information (clear for a
// reload). The LoaderFileHandles are open; ElfLoad closes them.
constexpr uint16_t kElfWithSymbols = 0x0001;

// ---- What the section pass noted (reset at the start of every ELF load) ----
struct ElfSectionSpan {
    uint32_t offset;   // in the file
    uint32_t size;     // bytes; 0 when the section was not seen
};
struct ElfSectionDirectoryRecord {
    ElfSectionSpan line;              // .line, .vline or .debug_line
    ElfSectionSpan debug;             // .debug, .vdebug or .debug_info
    ElfSectionSpan abbreviations;     // .debug_abbrev
    ElfSectionSpan locations;         // .debug_loc
    ElfSectionSpan ranges;            // .debug_ranges
    ElfSectionSpan frames;            // .debug_frame
    ElfSectionSpan strings;           // .debug_str
    ElfSectionSpan sourceInfo;        // .debug_srcinfo
    ElfSectionSpan sourceFileNames;   // .debug_sfnames
    ElfSectionSpan symbols;           // SHT_SYMTAB
    uint32_t symbolCount;
    ElfSectionSpan stringTable;   // the SHT_STRTAB named .strtab
};
extern ElfSectionDirectoryRecord ElfSectionDirectory;

// Bit 0: .debug_line seen; bit 1: .debug_info, .debug_abbrev or .debug_loc.
extern uint16_t DwarfSectionFlags;
constexpr uint16_t kDwarfLineSeen = 1, kDwarfInfoSeen = 2;
constexpr uint32_t kNoTextStart = 0xFFFFFFFF;
extern uint32_t ElfTextStart;

// The header fields the reader keeps, in host order.
struct ElfHeaderFields {
    uint32_t entry, phoff, shoff;
    uint16_t phnum, shnum, shstrndx;
};
extern ElfHeaderFields ElfHeader;

// Virtual to load addresses (GCC tool chain), from the program headers whose
// virtual and physical addresses differ; no entries: no translation.
struct ElfAddressMapEntry {
    uint32_t virtualAddress;
    uint32_t loadAddress;
    uint32_t size;
};
constexpr int kElfAddressMapSize = 64;
extern ElfAddressMapEntry ElfAddressMap[kElfAddressMapSize];
extern uint16_t ElfAddressMapCount;

// The ROM-data symbols of the GCC tool chain: with __xfer present, data
// linked at __data..__edata is written at its ROM image from __erdata.
struct ElfRomDataSymbols {
    uint32_t xfer, data, edata, erdata;
};
extern ElfRomDataSymbols ElfRomData;

int16_t ElfLoad(const char* name, uint16_t flags);
int16_t ElfReadHeader();
int16_t ElfLoadSegments();
void ElfBuildAddressMap();
uint32_t ElfVirtToLoadAddr(uint32_t address);
// Whether a loadable segment of the program's headers holds the address.
bool ElfInLoadedSegment(uint32_t address);
int16_t ElfScanSections(int write);
int16_t ElfReadSymtab();

// ---- Shared reader helpers ----
void FileWordToHost(uint32_t* word);
void FileHalfToHost(uint16_t* half);
uint32_t FileWordAt(const uint8_t* p);
uint16_t FileHalfAt(const uint8_t* p);

// The string-table reader over handle 1: names of up to 512 bytes come back
// whole, longer ones cut there; an offset outside the table gives "".
constexpr uint32_t kMaxStringLength = 512;
void SetCurrentStringTable(uint32_t fileOffset, uint32_t size);
const char* ReadStringAt(uint32_t offset);

// The u32 slot of a debug-information type reference in the loader type
// maps, null when no map page holds it.
uint32_t* LoaderTypeSlot(uint32_t reference);
// Slot `index` of the loader type maps, null when no page holds it.
uint32_t* LoaderMapSlot(uint32_t index);
// The loader type map pages for slots 0 to `slots`, all zero: false when
// the store has no room for them.
bool OpenLoaderTypeMap(uint32_t slots);
// Counts one more loader type; the caller takes 512 + the count before.
int16_t NewLoaderTypeId();
// A new loader type with the descriptor: its TypeId, 0 when the store is full.
uint32_t StoreNewTypeDescriptor(const uint8_t* bytes, uint32_t length);
// The descriptor as the type of a slot (given a TypeId when it has none):
// the TypeId, 0 when the store is full.
uint32_t StoreSlotDescriptor(uint32_t* slot, const uint8_t* bytes, uint32_t length);
// The TypeId of a slot, given one when it has none: 0 when the store is full.
uint32_t SlotTypeId(uint32_t* slot);
uint32_t EncodeDescriptorNumber(uint8_t* out, uint32_t value);
// One length byte, then at most 255 characters of the text.
uint32_t EncodeCountedName(uint8_t* out, const char* text);
// A bit field's place: 0x5C, the byte offset of its 32-bit word (0x90 and
// a u32, left out when 0), its width and its position from the word's
// lowest bit; the bytes written (3 or 8).
uint32_t EncodeBitField(uint8_t* out, uint32_t offset, uint32_t width, uint32_t position);
// Appends [start, end) to the pool entry (a new one when 0) and makes it the
// descriptor of TypeId 512 + t: 0, or 3 when the store is full.
int16_t StoreTypeDescriptor(uint32_t t, const uint8_t* end, const uint8_t* start, NameHandle handle);
// Types the global symbol of that name, or (name null) the one exactly at
// the address: the TypeId, or 0 when there is none.
uint32_t SetGlobalSymbolType(uint32_t type, uint32_t address, const char* name);
// Types the global symbol at the address: the one of that name when it
// lies there, as the linker's own symbols (_fdata, _ftext) may share the
// address, else the one the address finds; returns as SetGlobalSymbolType.
uint32_t TypeGlobalSymbolAt(uint32_t type, uint32_t address, const char* name);
int DefineScopeSymbol(uint16_t kind, uint32_t type, uint32_t location, const char* name);
// The program's code range (CodeRangeStart and, while loading, its end in
// CodeRangeLength) grows to hold [start, end).
void WidenCodeRange(uint32_t start, uint32_t end);
