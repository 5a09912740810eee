// The line programs of .debug_line (versions 2 and 3, any opcode base) into
// source modules and their line entries, and the units' compilation
// directories that place relative file names.
#include <cstdint>
#include <cstring>

#include "engine/codepane.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "program/dwarf2_internal.h"
#include "program/elf_reader.h"
#include "program/load_command.h"
#include "program/modules.h"
#include "program/symbols.h"
#include "target/memory_layer.h"

namespace {

// Standard opcodes run from 1 to opcodeBase - 1. Numbers here that lie below opcodeBase are acted
// on; any other number below it is stepped over using its operand count in standardLengths.
enum StandardOpcode : uint8_t {
    kCopy = 1,
    kAdvancePc,
    kAdvanceLine,
    kSetFile,
    kSetColumn,
    kNegateStmt,
    kSetBasicBlock,
    kConstAddPc,
    kFixedAdvancePc,
};
enum ExtendedOpcode : uint8_t { kEndSequence = 1, kSetAddress = 2, kDefineFile = 3 };
constexpr uint16_t kFirstVersion = 2, kLastVersion = 3;
constexpr int kMaxIncludeDirectories = 1024;

// The name points into ProgramBuffer, so it is only valid while that program is held.
struct FileEntry {
    const char* name;
    uint32_t directory;   // 0 the unit's own directory, else include directory n
};

// One line-number program, read whole into memory.
struct LineProgram {
    const uint8_t* p;
    const uint8_t* end;
    uint32_t stmtList;   // its section offset
    uint8_t minimumInstructionLength;
    bool defaultIsStmt;
    int8_t lineBase;
    uint8_t lineRange;
    uint8_t opcodeBase;
    // Operand counts of standard opcodes 1 to opcodeBase - 1, looked up as opcode - 1.
    const uint8_t* standardLengths;
    const char* directories[kMaxIncludeDirectories];
    int directoryCount;
    FileEntry files[kMaxLineFiles];
    int fileCount;
};

struct LineRegisters {
    uint32_t address;
    uint32_t file;
    uint32_t line;
    bool isStmt;      // the rows begin statements
    // Once set, every row of the sequence is dropped until end_sequence resets the registers.
    bool discarded;   // the sequence starts at 0 (GCC tool chain)
    bool addressSet;
    bool hasRow;   // the open module's newest row is of this sequence
};

// Each entry's length counts its 6-byte head and the text with its nul. A 2-byte zero after the
// last entry ends the walk.
uint8_t* CompilationDirectories;   // {u16 length, u32 stmt_list, text}..., length 0 ends
uint32_t CompilationDirectoriesSize;
uint8_t* ProgramBuffer;
uint32_t ProgramBufferSize;
LineProgram Program;
// Starts at -1 for each program, so the first row always opens a module.
int CurrentFile;   // file register of the open module, -1 none

// Returns false so that callers can write return Malformed() and set the status in the same step.
bool Malformed()
{
    Dwarf2Status = kLoadBadFormat;
    return false;
}

// The text must end in a nul before lp.end. On failure lp.p stays where it was, and the returned
// text points into the program buffer.
const char* ReadText(LineProgram& lp)
{
    const void* nul = std::memchr(lp.p, 0, static_cast<std::size_t>(lp.end - lp.p));
    if (!nul)
        return nullptr;
    const char* text = reinterpret_cast<const char*>(lp.p);
    lp.p = static_cast<const uint8_t*>(nul) + 1;
    return text;
}

bool ReadUleb(LineProgram& lp, uint32_t* value)
{
    // A failed read leaves lp.p null, so callers must stop at once.
    return (lp.p = ReadUleb128(lp.p, lp.end, value)) != nullptr || Malformed();
}

// A file name entry: the text and three ULEB128 numbers.
bool ReadFileEntry(LineProgram& lp, const char* name)
{
    uint32_t directory, time, length;
    // The time and length fields are read only to step over them.
    if (!ReadUleb(lp, &directory) || !ReadUleb(lp, &time) || !ReadUleb(lp, &length))
        return false;
    if (lp.fileCount == kMaxLineFiles)
        return Malformed();
    lp.files[lp.fileCount++] = {name, directory};
    return true;
}

// A program of a version the reader does not take (as a DWARF 5 tool chain
// writes for its units) is passed over alone: the programs after it are
// read.
bool VersionTaken(const LineProgram& lp)
{
    if (lp.end - lp.p < 6)
        return true;   // the header check refuses it
    // The version follows the 4-byte unit length that ReadProgram keeps at the start of the
    // buffer.
    const uint16_t version = FileHalfAt(lp.p + 4);
    return version >= kFirstVersion && version <= kLastVersion;
}

bool ReadHeader(LineProgram& lp)
{
    // 15 bytes: length 4, version 2, header length 4, then the five one-byte fields.
    if (lp.end - lp.p < 15)
        return Malformed();
    uint32_t headerLength = FileWordAt(lp.p + 6);
    // The header length counts from the byte after itself, at offset 10.
    const uint8_t* program = lp.p + 10 + headerLength;
    lp.minimumInstructionLength = lp.p[10];
    lp.defaultIsStmt = lp.p[11] != 0;
    lp.lineBase = static_cast<int8_t>(lp.p[12]);
    lp.lineRange = lp.p[13];
    lp.opcodeBase = lp.p[14];
    lp.p += 15;
    // lineRange is a divisor below, so 0 is refused. The header-length check adds 5 because five
    // of its bytes have already been passed.
    if (lp.lineRange == 0 || lp.opcodeBase == 0 || headerLength > static_cast<uint32_t>(lp.end - lp.p) + 5 ||
        static_cast<uint32_t>(lp.end - lp.p) < lp.opcodeBase - 1u)
        return Malformed();
    lp.standardLengths = lp.p;
    lp.p += lp.opcodeBase - 1;
    lp.directoryCount = lp.fileCount = 0;
    // The directories run until an empty string. A 1025th non-empty one is Malformed rather than
    // dropped.
    for (;;) {
        const char* text = ReadText(lp);
        if (!text || (*text && lp.directoryCount == kMaxIncludeDirectories))
            return Malformed();
        if (!*text)
            break;
        lp.directories[lp.directoryCount++] = text;
    }
    for (;;) {
        const char* text = ReadText(lp);
        if (!text)
            return Malformed();
        if (!*text)
            break;
        if (!ReadFileEntry(lp, text))
            return false;
    }
    // The tables must end inside the header length; any bytes left before the program are skipped.
    if (lp.p > program)
        return Malformed();
    lp.p = program;
    return true;
}

// Absolute means a leading slash or backslash, or a drive letter's colon as the second character.
bool IsAbsolutePath(const char* name) { return name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':'); }

// Opens the module of file entry n (1-based), its name joined to its
// include directory; base-name mode keeps the directory apart.
bool OpenFileModule(const LineProgram& lp, uint32_t n)
{
    // File numbers are 1-based: 0 or a number past the table is Malformed.
    if (n == 0 || n > static_cast<uint32_t>(lp.fileCount))
        return Malformed();
    const FileEntry& f = lp.files[n - 1];
    char path[kModuleNameSize] = "";
    // Only a relative name with a valid include directory is joined. For example, directory
    // "src/lib" and name "a.c" give "src/lib/a.c". Directory 0 leaves the name alone.
    if (f.directory && f.directory <= static_cast<uint32_t>(lp.directoryCount) && !IsAbsolutePath(f.name)) {
        StrCopyLen(path, lp.directories[f.directory - 1]);
        StrCat(path, "/");
    }
    StrCat(path, f.name);
    // The open module's lines are closed before the next one opens.
    FinishModuleLines();
    return OpenSourceModule(path, lp.stmtList);
}

bool StoreFull()
{
    Dwarf2Status = kLoadStoreFull;
    return false;
}

bool AddRow(const LineProgram& lp, LineRegisters& r)
{
    if (r.discarded)
        return true;
    // A change of file register switches modules, and hasRow is cleared so that an end_sequence
    // cannot close a row of the other module.
    if (static_cast<int>(r.file) != CurrentFile) {
        if (!OpenFileModule(lp, r.file))
            return false;
        CurrentFile = static_cast<int>(r.file);
        r.hasRow = false;
    }
    if (r.line == 0)
        return true;
    r.hasRow = true;
    return AddStatementRow(r.line, r.address, r.isStmt) == 0 || StoreFull();
}

LineRegisters FreshRegisters(const LineProgram& lp) { return {0, 1, 1, lp.defaultIsStmt, false, false, false}; }

// The sequence's last row takes its code up to the sequence's end.
bool EndSequence(const LineProgram& lp, LineRegisters& r)
{
    // An end mark is added only after a row of this sequence; the registers reset either way.
    const bool ended = !r.hasRow || AddLineSequenceEnd(r.address) == 0;
    r = FreshRegisters(lp);
    return ended || StoreFull();
}

// Lines are numbered from 1 (0 for code of no line): a program that takes
// the line register below that, or past its range, is damaged.
bool AdvanceLine(LineRegisters& r, int64_t by)
{
    const int64_t line = int64_t{r.line} + by;
    if (line < 0 || line > int64_t{UINT32_MAX})
        return Malformed();
    r.line = static_cast<uint32_t>(line);
    return true;
}

bool RunExtended(LineProgram& lp, LineRegisters& r)
{
    uint32_t length;
    // The length covers the opcode byte and its operands, so 0 cannot hold even the opcode.
    if (!ReadUleb(lp, &length) || length == 0 || static_cast<uint32_t>(lp.end - lp.p) < length)
        return Malformed();
    const uint8_t* next = lp.p + length;
    uint8_t opcode = *lp.p++;
    if (opcode == kEndSequence) {
        if (!EndSequence(lp, r))
            return false;
    } else if (opcode == kSetAddress) {
        // Only the opcode and a 4-byte address are taken.
        if (length != 5)
            return Malformed();
        r.address = FileWordAt(lp.p);
        // Only the first set_address of a sequence can mark it discarded, and only for the GCC
        // tool chain with address 0.
        if (!r.addressSet && ToolchainKind == kToolchainGcc && r.address == 0)
            r.discarded = true;
        r.addressSet = true;
    } else if (opcode == kDefineFile) {
        const char* name = ReadText(lp);
        if (!name || !ReadFileEntry(lp, name))
            return name ? false : Malformed();
        // A define_file that runs past its stated length is damaged.
        if (lp.p > next)
            return Malformed();
    }
    // Moving to next steps over the operands of extended opcodes that are not acted on.
    lp.p = next;
    return true;
}

bool RunStandard(LineProgram& lp, LineRegisters& r, uint8_t opcode)
{
    uint32_t u;
    int32_t s;
    switch (opcode) {
    case kCopy:
        return AddRow(lp, r);
    case kAdvancePc:
        if (!ReadUleb(lp, &u))
            return false;
        // The ULEB operand is scaled by the minimum instruction length.
        r.address += u * lp.minimumInstructionLength;
        return true;
    case kAdvanceLine:
        if (!(lp.p = ReadSleb128(lp.p, lp.end, &s)))
            return Malformed();
        return AdvanceLine(r, s);
    case kSetFile:
        // The file number is checked only when a row uses it.
        return ReadUleb(lp, &r.file);
    case kSetColumn:
        // The column is read and not kept.
        return ReadUleb(lp, &u);
    case kNegateStmt:
        r.isStmt = !r.isStmt;
        return true;
    case kSetBasicBlock:
        return true;
    case kConstAddPc:
        // Advances the address as special opcode 255 would, without a row. Example: opcode base
        // 13, line range 14 and length 1 give (255 - 13) / 14 = 17.
        r.address += (255u - lp.opcodeBase) / lp.lineRange * lp.minimumInstructionLength;
        return true;
    case kFixedAdvancePc:
        if (lp.end - lp.p < 2)
            return Malformed();
        // This is the only advance that is not scaled by the minimum instruction length.
        r.address += FileHalfAt(lp.p);
        lp.p += 2;
        return true;
    default:
        // A standard opcode of a later version: its operands are passed over.
        for (uint8_t i = 0; i < lp.standardLengths[opcode - 1]; ++i)
            if (!ReadUleb(lp, &u))
                return false;
        return true;
    }
}

bool RunProgram(LineProgram& lp)
{
    LineRegisters r = FreshRegisters(lp);
    CurrentFile = -1;
    while (lp.p < lp.end) {
        uint8_t opcode = *lp.p++;
        bool ok;
        if (opcode >= lp.opcodeBase) {
            // Example: opcode base 13, line base -5, line range 14 and opcode 75 give adjusted 62.
            // The address grows by 62 / 14 = 4 instruction lengths, and the line by -5 + 62 % 14 =
            // +1, after which a row is added.
            uint32_t adjusted = opcode - lp.opcodeBase;
            r.address += adjusted / lp.lineRange * lp.minimumInstructionLength;
            ok = AdvanceLine(r, lp.lineBase + static_cast<int>(adjusted % lp.lineRange)) && AddRow(lp, r);
        } else if (opcode == 0) {
            ok = RunExtended(lp, r);
        } else {
            ok = RunStandard(lp, r, opcode);
        }
        if (!ok)
            return false;
    }
    return true;
}

// The line program at a section offset, read whole: false at the end of
// the section or on a failure.
bool ReadProgram(uint32_t at, uint32_t* length)
{
    const ElfSectionSpan& line = ElfSectionDirectory.line;
    uint8_t word[4];
    LoaderSeek(kContentHandle, line.offset, at);
    // Needs 4 bytes left for the length word; the caller keeps at below the section size.
    if (line.size - at < 4 || !LoaderReadAll(kContentHandle, word, 4))
        return Malformed();
    *length = FileWordAt(word);
    if (*length > line.size - at - 4)
        return Malformed();
    // The buffer only grows. It is kept across programs and freed by Dwarf2LineReader.
    if (*length + 4 > ProgramBufferSize) {
        FreeMem(ProgramBuffer);
        ProgramBufferSize = 0;
        if (!(ProgramBuffer = static_cast<uint8_t*>(AllocMem(*length + 4)))) {
            Dwarf2Status = kLoadStoreFull;
            return false;
        }
        ProgramBufferSize = *length + 4;
    }
    // The length word is kept at the front, so header offsets such as the version at 4 match the
    // unit's own layout.
    std::memcpy(ProgramBuffer, word, 4);
    if (!LoaderReadAll(kContentHandle, ProgramBuffer + 4, *length))
        return TransferCancelFlag ? false : Malformed();
    Program.p = ProgramBuffer;
    Program.end = ProgramBuffer + 4 + *length;
    Program.stmtList = at;
    return true;
}

}   // namespace

// Three cases decide the name: outside base-name mode the path is used whole; in base-name mode an
// absolute path is split into its base name and the part before it; and a relative path takes the
// unit's compilation directory. A nonzero result from AddModule means the store is full.
bool OpenSourceModule(const char* path, uint32_t stmtList)
{
    int full;
    if (!BaseNameMode) {
        full = AddModule(path, nullptr);
    } else if (IsAbsolutePath(path)) {
        const char* base = BaseName(path);
        char directory[kModuleNameSize];
        StrCopyLen(directory, path, static_cast<std::size_t>(base - path) + 1);
        full = AddModule(base, directory);
    } else {
        full = AddModule(path, FindCompilationDirectory(stmtList));
    }
    if (full) {
        Dwarf2Status = kLoadStoreFull;
        return false;
    }
    SetPaneMode(2);
    return true;
}

// Each pass steps over the 4-byte length plus the unit length. Versions that are not taken are
// skipped whole, and FinishModuleLines closes the last module of each program read. The first
// failure ends the loop with Dwarf2Status already set, and cancelling ends it too.
void Dwarf2LineReader()
{
    Dwarf2Status = kLoaded;
    const uint32_t size = ElfSectionDirectory.line.size;
    for (uint32_t at = 0, length = 0; at < size && !TransferCancelFlag; at += 4 + length) {
        bool ok = ReadProgram(at, &length);
        if (ok && !VersionTaken(Program))
            continue;
        ok = ok && ReadHeader(Program) && RunProgram(Program);
        FinishModuleLines();
        if (!ok)
            break;
    }
    FreeMem(ProgramBuffer);
    ProgramBuffer = nullptr;
    ProgramBufferSize = 0;
}

void AddCompilationDirectory(uint32_t stmtList, const char* directory)
{
    // Example: a 4-character directory gives an entry of 6 + 4 + 1 = 11 bytes; longer text is cut
    // to kModuleNameSize - 1 characters.
    uint32_t length = 6 + static_cast<uint32_t>(strnlen(directory, kModuleNameSize - 1)) + 1;
    // Two extra bytes are reserved for the zero length that ends the list.
    auto* grown = static_cast<uint8_t*>(AllocMem(CompilationDirectoriesSize + length + 2));
    // If allocation fails, nothing is recorded and the list is left unchanged.
    if (!grown)
        return;   // relative names then go without their directory
    if (CompilationDirectories)
        std::memcpy(grown, CompilationDirectories, CompilationDirectoriesSize);
    FreeMem(CompilationDirectories);
    uint8_t* entry = grown + CompilationDirectoriesSize;
    uint16_t n = static_cast<uint16_t>(length);
    std::memcpy(entry, &n, 2);
    std::memcpy(entry + 2, &stmtList, 4);
    StrCopyLen(reinterpret_cast<char*>(entry + 6), directory, length - 6);
    CompilationDirectories = grown;
    CompilationDirectoriesSize += length;
    // The terminator is rewritten after each append, so a walk stops after the newest entry.
    std::memset(grown + CompilationDirectoriesSize, 0, 2);
}

const char* FindCompilationDirectory(uint32_t stmtList)
{
    // A linear walk that returns the first entry matching stmtList, or null when there is no list
    // or no match.
    for (uint8_t* p = CompilationDirectories; p;) {
        uint16_t length;
        uint32_t offset;
        std::memcpy(&length, p, 2);
        if (length == 0)
            break;
        std::memcpy(&offset, p + 2, 4);
        if (offset == stmtList)
            return reinterpret_cast<const char*>(p + 6);
        p += length;
    }
    return nullptr;
}

void FreeCompilationDirectories()
{
    FreeMem(CompilationDirectories);
    CompilationDirectories = nullptr;
    CompilationDirectoriesSize = 0;
}
