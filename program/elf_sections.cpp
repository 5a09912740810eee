// The ELF section and program-header passes: where the symbol table, the
// string tables and the debug sections lie, and the program's contents
// written into target memory, with the GCC tool chain's address rules.
#include <cstring>

#include "engine/options.h"
#include "program/debug_store.h"
#include "program/elf_reader.h"
#include "program/load_command.h"
#include "target/memory_layer.h"

// Notes where an ELF file's sections lie and writes the program's contents into target memory.
// ElfScanSections makes the section-name table current and hands each section header to
// NoteSection. NoteSection records the debug sections, the symbol table and .strtab in
// ElfSectionDirectory and, in a writing scan, copies allocated sections through CopyToTarget.
// ElfLoadSegments copies by program headers instead. GCC addresses go through the map
// ElfBuildAddressMap fills, or else through the ROM-data symbols, so both must be ready before a
// writing scan.
ElfSectionDirectoryRecord ElfSectionDirectory;
uint16_t DwarfSectionFlags;
uint32_t ElfTextStart = kNoTextStart;
ElfAddressMapEntry ElfAddressMap[kElfAddressMapSize];
uint16_t ElfAddressMapCount;
ElfRomDataSymbols ElfRomData;

namespace {

constexpr uint32_t kShtProgbits = 1, kShtSymtab = 2, kShtStrtab = 3;
constexpr uint32_t kShtMipsDebug = 0x70000005, kShtMipsDwarf = 0x7000001e;
constexpr uint32_t kShfAlloc = 2;
constexpr uint32_t kPtLoad = 1;
constexpr uint32_t kSymbolSize = 16;
constexpr uint32_t kPiece = 512;

struct SectionHeader {
    uint32_t name, type, flags, addr, offset, size;
};

struct ProgramHeader {
    uint32_t type, offset, vaddr, paddr, filesz, memsz;
};

// The sections the directory notes, by name. The older names count only in
// sections of type PROGBITS or MIPS_DEBUG.
struct NotedSection {
    const char* name;
    ElfSectionSpan ElfSectionDirectoryRecord::*entry;
    uint16_t flag;
    bool older;
};
// Several names share one directory field (.line, .vline and .debug_line), so NoteSection keeps
// the span of the last such section in header order.
const NotedSection kNotedSections[] = {
    {".debug_line", &ElfSectionDirectoryRecord::line, kDwarfLineSeen, false},
    {".debug_info", &ElfSectionDirectoryRecord::debug, kDwarfInfoSeen, false},
    {".debug_abbrev", &ElfSectionDirectoryRecord::abbreviations, kDwarfInfoSeen, false},
    {".debug_loc", &ElfSectionDirectoryRecord::locations, kDwarfInfoSeen, false},
    {".debug_ranges", &ElfSectionDirectoryRecord::ranges, 0, false},
    {".debug_frame", &ElfSectionDirectoryRecord::frames, 0, false},
    {".debug_str", &ElfSectionDirectoryRecord::strings, 0, false},
    {".debug_srcinfo", &ElfSectionDirectoryRecord::sourceInfo, 0, false},
    {".debug_sfnames", &ElfSectionDirectoryRecord::sourceFileNames, 0, false},
    {".line", &ElfSectionDirectoryRecord::line, 0, true},
    {".vline", &ElfSectionDirectoryRecord::line, 0, true},
    {".debug", &ElfSectionDirectoryRecord::debug, 0, true},
    {".vdebug", &ElfSectionDirectoryRecord::debug, 0, true},
};

bool InFile(uint32_t offset, uint32_t size) { return uint64_t{offset} + size <= static_cast<uint32_t>(LoadBytesTotal); }

// Six words of a header table's entry, in host order.
bool ReadHeaderWords(uint32_t table, uint32_t index, uint32_t entrySize, uint32_t* words)
{
    uint8_t b[40];
    // The entry lies at table + index * entrySize. Only its first six words (24 bytes) are used,
    // which in ELF32 are the leading fields of both section and program headers.
    LoaderSeek(kHeaderHandle, table, index * entrySize);
    if (!LoaderReadAll(kHeaderHandle, b, entrySize))
        return false;
    for (int i = 0; i < 6; ++i)
        words[i] = FileWordAt(b + 4 * i);
    return true;
}

bool ReadSectionHeader(uint32_t index, SectionHeader* s)
{
    uint32_t w[6];
    if (!ReadHeaderWords(ElfHeader.shoff, index, 40, w))
        return false;
    *s = {w[0], w[1], w[2], w[3], w[4], w[5]};
    return true;
}

bool ReadProgramHeader(uint32_t index, ProgramHeader* p)
{
    uint32_t w[6];
    if (!ReadHeaderWords(ElfHeader.phoff, index, 32, w))
        return false;
    *p = {w[0], w[1], w[2], w[3], w[4], w[5]};
    return true;
}

// size bytes of the file from offset into target memory at address, in
// pieces of 512 bytes: 0, or 2 when the file does not hold them.
int16_t CopyToTarget(uint32_t offset, uint32_t size, uint32_t address)
{
    if (!InFile(offset, size))
        return kLoadBadFormat;
    uint8_t piece[kPiece];
    LoaderSeek(kContentHandle, offset, 0);
    // A 1300-byte copy goes as pieces of 512, 512 and 276 bytes, at address, address + 512 and
    // address + 1024.
    for (uint32_t done = 0; done < size; done += kPiece) {
        uint32_t n = size - done < kPiece ? size - done : kPiece;
        int32_t got = LoaderRead(kContentHandle, piece, n);
        // A cancelled transfer stops the copy and reports kLoaded; the pieces already written
        // stay.
        if (TransferCancelFlag)
            return kLoaded;
        if (got != static_cast<int32_t>(n))
            return kLoadBadFormat;
        WriteTargetBlock(piece, address + done, static_cast<uint16_t>(n));
    }
    return kLoaded;
}

const NotedSection* FindNoted(const char* name, uint32_t type)
{
    bool dwarfType = type == kShtMipsDwarf;
    for (const NotedSection& s : kNotedSections)
        if (std::strcmp(s.name, name) == 0 && !(dwarfType && s.older))
            return &s;
    return nullptr;
}

// Where an allocated section goes with the GCC tool chain.
uint32_t GccLoadAddress(uint32_t address)
{
    // A built address map decides alone: an address that no entry covers stays as it is, even
    // inside the ROM-data range.
    if (ElfAddressMapCount != 0)
        return ElfVirtToLoadAddr(address);
    const ElfRomDataSymbols& r = ElfRomData;
    // For example, with __data 0x80000000, __edata 0x80000100 and __erdata 0xBFC01000, a section
    // at 0x80000040 is written at 0xBFC01040.
    if (r.xfer && address >= r.data && address < r.edata)
        return address - r.data + r.erdata;
    return address;
}

struct ScanState {
    bool write;
    bool afterDebugSection;   // GCC tool chain: an older debug section was passed
};

int16_t WriteAllocatedSection(const SectionHeader& s, const char* name, ScanState& scan)
{
    uint32_t address = s.addr;
    if (std::strcmp(name, ".text") == 0) {
        // Only the first .text sets ElfTextStart, and it keeps the linked address, which
        // SetEntryPoint translates.
        if (ElfTextStart == kNoTextStart)
            ElfTextStart = s.addr;
        if (CodeRangeStart == 0) {
            CodeRangeStart = s.addr;
            CodeRangeLength = s.addr + s.size;
        }
    }
    if (ToolchainKind == kToolchainGcc) {
        // Once an older .debug or .vdebug section has been passed, later GCC sections still update
        // the .text bookkeeping above but are not written.
        if (scan.afterDebugSection)
            return kLoaded;
        address = GccLoadAddress(address);
    }
    return CopyToTarget(s.offset, s.size, address);
}

int16_t NoteSection(const SectionHeader& s, ScanState& scan)
{
    switch (s.type) {
    case kShtProgbits:
    case kShtMipsDebug:
    case kShtMipsDwarf: {
        const char* name = ReadStringAt(s.name);
        if (const NotedSection* noted = FindNoted(name, s.type)) {
            if (!InFile(s.offset, s.size))
                return kLoadBadFormat;
            ElfSectionDirectory.*(noted->entry) = {s.offset, s.size};
            DwarfSectionFlags |= noted->flag;
            // Only .debug and .vdebug set the flag, and it stays set for the rest of the scan.
            if (noted->entry == &ElfSectionDirectoryRecord::debug && noted->older)
                scan.afterDebugSection = true;
            return kLoaded;
        }
        // Allocated sections that the table does not name are written here. Sections of other
        // types, such as NOBITS, reach the default case and are not written.
        if (s.type != kShtMipsDwarf && (s.flags & kShfAlloc) && scan.write)
            return WriteAllocatedSection(s, name, scan);
        return kLoaded;
    }
    case kShtSymtab:
        if (!InFile(s.offset, s.size))
            return kLoadBadFormat;
        ElfSectionDirectory.symbols = {s.offset, s.size};
        // Each ELF32 symbol entry is 16 bytes; a later SYMTAB section replaces an earlier one.
        ElfSectionDirectory.symbolCount = s.size / kSymbolSize;
        return kLoaded;
    case kShtStrtab:
        // Only the table named .strtab is kept; the section-name table and any other string tables
        // are passed over.
        if (std::strcmp(ReadStringAt(s.name), ".strtab") == 0) {
            if (!InFile(s.offset, s.size))
                return kLoadBadFormat;
            ElfSectionDirectory.stringTable = {s.offset, s.size};
        }
        return kLoaded;
    default:
        return kLoaded;
    }
}

}   // namespace

int16_t ElfLoadSegments()
{
    ProgramHeader p;
    for (uint32_t i = 0; ElfHeader.phoff && i < ElfHeader.phnum; ++i) {
        if (!ReadProgramHeader(i, &p))
            return kLoadBadFormat;
        // Only a segment's file bytes are copied, at its virtual address; the part of memsz past
        // filesz is not written.
        if (p.type != kPtLoad || p.filesz == 0)
            continue;
        if (int16_t result = CopyToTarget(p.offset, p.filesz, p.vaddr))
            return result;
    }
    return kLoaded;
}

void ElfBuildAddressMap()
{
    ElfAddressMapCount = 0;
    ProgramHeader p;
    // Segments of every type count here, not only PT_LOAD, and each entry covers the segment's
    // memsz.
    for (uint32_t i = 0; ElfHeader.phoff && i < ElfHeader.phnum; ++i) {
        // The map stops without error at 64 entries or at a header that cannot be read.
        if (ElfAddressMapCount == kElfAddressMapSize || !ReadProgramHeader(i, &p))
            return;
        // A physical address of 0 gives no load address: all such segments
        // would land on each other.
        if (p.vaddr != p.paddr && p.paddr != 0)
            ElfAddressMap[ElfAddressMapCount++] = {p.vaddr, p.paddr, p.memsz};
    }
}

bool ElfInLoadedSegment(uint32_t address)
{
    ProgramHeader p;
    // Written as address - vaddr < memsz so a segment reaching the top of the address space cannot
    // wrap. A header that cannot be read is skipped.
    for (uint32_t i = 0; ElfHeader.phoff && i < ElfHeader.phnum; ++i)
        if (ReadProgramHeader(i, &p) && p.type == kPtLoad && address >= p.vaddr && address - p.vaddr < p.memsz)
            return true;
    return false;
}

uint32_t ElfVirtToLoadAddr(uint32_t address)
{
    for (uint16_t i = 0; i < ElfAddressMapCount; ++i) {
        const ElfAddressMapEntry& e = ElfAddressMap[i];
        // The first entry that covers the address wins. With vaddr 0x80000000, size 0x2000 and
        // load address 0xBFC00000, the address 0x80000010 maps to 0xBFC00010.
        if (address >= e.virtualAddress && address - e.virtualAddress < e.size)
            return address - e.virtualAddress + e.loadAddress;
    }
    return address;
}

int16_t ElfScanSections(int write)
{
    if (ElfHeader.shoff == 0)
        return kLoaded;
    SectionHeader s;
    if (!ReadSectionHeader(ElfHeader.shstrndx, &s) || !InFile(s.offset, s.size))
        return kLoadBadFormat;
    // The section-name table becomes the current string table, so ElfReadSymtab must make .strtab
    // current again before it reads symbol names.
    SetCurrentStringTable(s.offset, s.size);
    ScanState scan{write != 0, false};
    for (uint32_t i = 0; i < ElfHeader.shnum; ++i) {
        if (!ReadSectionHeader(i, &s))
            return kLoadBadFormat;
        // Sections are handled in header order, which decides which GCC sections come after an
        // older debug section; the first error ends the scan.
        if (int16_t result = NoteSection(s, scan))
            return result;
    }
    return kLoaded;
}
