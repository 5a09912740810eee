// Loading an ELF program: the header checks, the order of the passes, the
// debug-information readers that the tool chain selects, and the entry
// point into the PC.
#include "engine/codepane.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "program/debug_section_buffer.h"
#include "program/debug_store.h"
#include "program/dwarf1_reader.h"
#include "program/dwarf2_frame.h"
#include "program/dwarf2_reader.h"
#include "program/elf_reader.h"
#include "program/load_command.h"
#include "program/modules.h"
#include "program/source_files.h"
#include "program/symbols.h"
#include "program/type_table_file.h"
#include "target/memory_layer.h"
#include "target/registers.h"

// Loads a 32-bit MIPS ELF file. ElfLoad checks the header, copies PT_LOAD segments for the CW tool
// chain, scans the sections and, with kElfWithSymbols, reads the symbols and debug information. It
// sets the PC after a good or store-full result. ElfHeader, filled by ElfReadHeader, is where the
// section and segment passes find their tables. Every loader handle is closed on each way out of
// ElfLoad.
ElfHeaderFields ElfHeader;

namespace {

constexpr uint32_t kElfHeaderSize = 52;
constexpr uint8_t kElfClass32 = 1;
constexpr uint8_t kElfDataBigEndian = 2;
constexpr uint16_t kMachineMips = 8;
constexpr uint32_t kProgramHeaderSize = 32;
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint32_t kMinimumWindow = 8192;

const char* const kStartSymbols[] = {"___start", "__start", "_start"};

bool TableFits(uint32_t offset, uint32_t count, uint32_t entrySize)
{
    // The sum is done in 64 bits so a large offset plus table size cannot wrap. For example,
    // offset 0x1000 with 10 entries of 40 bytes ends at 0x1190, which must not pass the file's
    // length. An offset of 0 means there is no table, and it passes.
    uint64_t end = uint64_t{offset} + uint64_t{count} * entrySize;
    return offset == 0 || end <= static_cast<uint32_t>(LoadBytesTotal);
}

void LookUpRomDataSymbols()
{
    ElfRomData = {};
    GetSymbolAddressPlain("__xfer", &ElfRomData.xfer);
    GetSymbolAddressPlain("__erdata", &ElfRomData.erdata);
    GetSymbolAddressPlain("__data", &ElfRomData.data);
    GetSymbolAddressPlain("__edata", &ElfRomData.edata);
}

// The debug information of a full load; the line and source-info readers'
// results are not used.
int16_t ReadDebugInformation(const char* name)
{
    // A result of 0 or -1 lets the reading go on; any other type-table result ends it and is
    // returned as it is.
    int result = LoadTypeTableFile(name);
    if (result != 0 && result != -1)
        return static_cast<int16_t>(result);
    PlainSymbolNames = 1;
    bool greenHillsDwarf = ToolchainKind == kToolchainGreenHills && (DwarfSectionFlags & kDwarfInfoSeen);
    // With Green Hills and DWARF 2, the symbol table is read only after Dwarf2Reader, so the
    // symbol pass can drop names the debug information already added.
    int16_t status = greenHillsDwarf ? 0 : ElfReadSymtab();
    if (status == 0 && ToolchainKind == kToolchainGcc) {
        LookUpRomDataSymbols();
        // The GCC write pass runs here, after the symbol table, because GccLoadAddress needs the
        // ROM-data symbols just looked up.
        status = ElfScanSections(1);
    }
    if (status == 0) {
        if (DwarfSectionFlags & kDwarfInfoSeen) {
            status = Dwarf2Reader();
            if (status == 0 && greenHillsDwarf) {
                status = ElfReadSymtab();
                SortSymbolsByAddress();
            }
        } else {
            status = Dwarf1Reader();
        }
    }
    if (DwarfSectionFlags & kDwarfLineSeen)
        Dwarf2LineReader();
    ReadFrameDescriptions();
    if ((ToolchainKind == kToolchainGcc || ToolchainKind == kToolchainD) && ElfSectionDirectory.sourceInfo.size &&
        ElfSectionDirectory.sourceFileNames.size)
        SourceInfoReader();
    return status;
}

// A start symbol, else the header's entry when it lies in the program
// (a bare-metal ENTRY(main) has no start symbol), else the first code byte.
void SetEntryPoint(uint16_t flags)
{
    if (ElfInLoadedSegment(ElfHeader.entry))
        RegisterCache.low[kRowPc] = ElfVirtToLoadAddr(ElfHeader.entry);
    else if (ElfTextStart != kNoTextStart)
        RegisterCache.low[kRowPc] = ElfVirtToLoadAddr(ElfTextStart);
    // The symbols are tried in this order and the first one found wins. With no entry, text start
    // or start symbol, the PC keeps its earlier value.
    for (const char* symbol : kStartSymbols) {
        uint32_t address;
        if (GetSymbolAddressPlain(symbol, &address)) {
            RegisterCache.low[kRowPc] = ElfVirtToLoadAddr(address);
            if (!(flags & kElfWithSymbols) && ModuleCount() != 0)
                SetPaneMode(2);
            break;
        }
    }
}

}   // namespace

int16_t ElfReadHeader()
{
    uint8_t h[kElfHeaderSize];
    LoaderSeek(kHeaderHandle, 0, 0);
    if (!LoaderReadAll(kHeaderHandle, h, sizeof h))
        return kLoadBadFormat;
    // e_ident[5] gives the data encoding: the file must be big-endian exactly when the target is
    // not little-endian. e_machine, the half at offset 18, must be MIPS.
    bool bigEndianFile = h[5] == kElfDataBigEndian;
    if (h[1] != 'E' || h[2] != 'L' || h[3] != 'F' || h[4] != kElfClass32 ||
        bigEndianFile == (TargetLittleEndian != 0) || FileHalfAt(h + 18) != kMachineMips)
        return kLoadBadFormat;
    ElfHeader = {FileWordAt(h + 24), FileWordAt(h + 28), FileWordAt(h + 32),
                 FileHalfAt(h + 44), FileHalfAt(h + 48), FileHalfAt(h + 50)};
    // Both header tables must lie within the file. When a section table exists, the section-name
    // table index must be one of its sections.
    if (!TableFits(ElfHeader.phoff, ElfHeader.phnum, kProgramHeaderSize) ||
        !TableFits(ElfHeader.shoff, ElfHeader.shnum, kSectionHeaderSize) ||
        (ElfHeader.shoff && ElfHeader.shstrndx >= ElfHeader.shnum))
        return kLoadBadFormat;
    return kLoaded;
}

int16_t ElfLoad(const char* name, uint16_t flags)
{
    DebugFormatKind = 1;
    ResetDwarfLoadState();
    int16_t result = kLoadNoMemory;
    // Nothing is read unless the debug-section buffer gets a window of at least 8192 bytes;
    // otherwise kLoadNoMemory is returned once the handles are closed.
    if (DbgBufInit(LoaderFileHandles[kHeaderHandle]) >= kMinimumWindow) {
        ElfSectionDirectory = {};
        DwarfSectionFlags = 0;
        ElfTextStart = kNoTextStart;
        CloseSourceFiles();
        result = ElfReadHeader();
        if (result == kLoaded && ToolchainKind == kToolchainCw)
            result = ElfLoadSegments();
        if (result == kLoaded) {
            // A name such as "C:\prog.elf" gives the drive letter 'C'; a name without a drive
            // gives 0.
            ProgramDriveLetter = name[0] && name[1] == ':' ? name[0] : 0;
            if (ToolchainKind == kToolchainGcc)
                ElfBuildAddressMap();
            bool romRule = ToolchainKind == kToolchainGcc && (flags & kElfWithSymbols);
            // For a GCC full load this scan only notes the sections, which gives the symbol
            // table's place. ReadDebugInformation writes them later, once the ROM-data symbols are
            // known.
            result = ElfScanSections(romRule ? 0 : 1);
        }
        if (result == kLoaded && (flags & kElfWithSymbols))
            result = ReadDebugInformation(name);
        // A full store keeps the program as written: it still starts at its
        // entry.
        if (result == kLoaded || result == kLoadStoreFull)
            SetEntryPoint(flags);
        DbgBufRelease();
        ReleaseDwarfLoadState();
    }
    for (int32_t handle : LoaderFileHandles)
        FileClose(handle);
    return result;
}
