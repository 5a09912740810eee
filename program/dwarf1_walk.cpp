// The walk over a DWARF 1 debug section: entry by entry in file order,
// each parsed in place in the debug-section window, the nesting kept from
// the entries' sibling offsets, and the descriptor an entry leaves stored
// under its loader slot.
#include <cstring>

#include "engine/options.h"
#include "program/debug_section_buffer.h"
#include "program/dwarf1_internal.h"
#include "program/elf_reader.h"
#include "program/load_command.h"
#include "program/modules.h"
#include "target/memory_layer.h"

Dwarf1Entry Dwarf1Current;
Dwarf1WalkState Dwarf1Walk;

namespace {

constexpr uint32_t kSectionBytesPerSlot = 10;
constexpr uint32_t kLengthSize = 4;

void CloseLevel(const Dwarf1Level& level)
{
    switch (level.tag) {
    case Dwarf1Tag::kStructure:
    case Dwarf1Tag::kUnion:
    case Dwarf1Tag::kClass:
        CloseTypeLevel(level);
        break;
    case Dwarf1Tag::kGlobalSubroutine:
    case Dwarf1Tag::kSubroutine:
    case Dwarf1Tag::kSubroutineType:
        CloseSubroutineLevel(level);
        break;
    default:
        break;
    }
}

// Closes the levels that end at or before the offset.
void CloseEndedLevels(uint32_t offset)
{
    Dwarf1WalkState& w = Dwarf1Walk;
    while (w.depth > 0 && w.levels[w.depth - 1].end <= offset && !Dwarf2Status)
        CloseLevel(w.levels[--w.depth]);
}

// The length of the entry at `at`: 0 (status 2) when it cannot hold its
// own length, reaches past the section or is too long for the window.
uint32_t EntryLength(uint32_t at)
{
    const ElfSectionSpan& debug = ElfSectionDirectory.debug;
    if (debug.size - at < kLengthSize) {
        Dwarf2Status = kLoadBadFormat;
        return 0;
    }
    uint32_t length = FileWordAt(DbgBufAt(debug.offset + at));
    if (length < kLengthSize || length >= kDwarf1MaxEntryLength || length > debug.size - at) {
        Dwarf2Status = kLoadBadFormat;
        return 0;
    }
    return length;
}

// The entry whole in the window: it is positioned at the entry when the
// rest of the window is not larger.
const uint8_t* EntryInWindow(uint32_t at, uint32_t length)
{
    uint32_t position = ElfSectionDirectory.debug.offset + at;
    const uint8_t* p = DbgBufAt(position);
    if (static_cast<uint32_t>(DbgBuf + kDbgBufWindow - p) <= length) {
        DbgBufSeek(position);
        p = DbgBufCursor;
    }
    return p;
}

void ResetEntry(uint32_t at, Dwarf1Tag tag, const uint8_t* p, uint32_t length)
{
    Dwarf1Entry& e = Dwarf1Current;
    e = {};
    e.offset = at;
    e.length = length;
    e.tag = tag;
    e.attributes = p + kDwarf1EntryHeaderSize;
    e.end = p + length;
    e.compDir = "";
    e.sibling = kNoValue;
    e.byteSize = kNoValue;
    e.stmtList = kNoStmtList;
    e.abstractOrigin = kNoValue;
    e.highPc = kNoAddress;
    Dwarf1Walk.scratchLength = 0;
}

void ActByTag()
{
    switch (Dwarf1Current.tag) {
    case Dwarf1Tag::kCompileUnit:
        ActOnCompileUnit();
        break;
    case Dwarf1Tag::kGlobalSubroutine:
    case Dwarf1Tag::kSubroutine:
    case Dwarf1Tag::kSubroutineType:
        ActOnSubroutine();
        break;
    case Dwarf1Tag::kFormalParameter:
    case Dwarf1Tag::kLocalVariable:
    case Dwarf1Tag::kGlobalVariable:
        ActOnVariable();
        break;
    case Dwarf1Tag::kLexicalBlock:
    case Dwarf1Tag::kInlinedSubroutine:
        ActOnLexicalBlock();
        break;
    default:
        ActOnTypeEntry();
        break;
    }
}

// The descriptor the entry left in the scratch, under the entry's slot.
void StoreScratch()
{
    Dwarf1WalkState& w = Dwarf1Walk;
    if (w.scratchLength == 0 || Dwarf2Status)
        return;
    uint32_t* slot = LoaderTypeSlot(Dwarf1Current.offset);
    if (!slot)
        Dwarf2Status = kLoadBadFormat;
    else if (StoreSlotDescriptor(slot, w.scratch, w.scratchLength) == 0)
        Dwarf2Status = kLoadStoreFull;
}

// One entry of at least the null entry's size: false when the walk ends
// there without an error.
bool ReadEntry(uint32_t at, uint32_t length)
{
    const uint8_t* p = EntryInWindow(at, length);
    auto tag = static_cast<Dwarf1Tag>(FileHalfAt(p + kLengthSize));
    if (Dwarf1Walk.depth == 0 && tag != Dwarf1Tag::kNone && tag != Dwarf1Tag::kCompileUnit)
        return false;
    ResetEntry(at, tag, p, length);
    ActByTag();
    StoreScratch();
    return true;
}

void BeginWalk()
{
    Dwarf1WalkState& w = Dwarf1Walk;
    w.depth = 0;
    w.skipOffset = 0;
    w.unitRecorded = false;
    w.unitLow = w.unitSize = 0;
    w.unitState = Dwarf1UnitState::kNone;
    w.firstUnit = 0;
    w.scratchLength = 0;
    w.lastLineTable = kNoStmtList;
    w.largestLine = kNoLargestLine;
    OpenDescriptorCount = 0;
    FreeCompilationDirectories();
}

}   // namespace

Dwarf1Level* InnermostLevel() { return Dwarf1Walk.depth ? &Dwarf1Walk.levels[Dwarf1Walk.depth - 1] : nullptr; }

Dwarf1Level* PushLevel(Dwarf1Tag tag)
{
    Dwarf1WalkState& w = Dwarf1Walk;
    if (w.depth == kDwarf1MaxNesting) {
        Dwarf2Status = kLoadBadFormat;
        return nullptr;
    }
    Dwarf1Level& level = w.levels[w.depth++];
    level = {tag, Dwarf1Current.sibling, 0, 0, false, false};
    return &level;
}

bool SkippingInPlace() { return ToolchainKind == kToolchainCw && Dwarf1Current.offset < Dwarf1Walk.skipOffset; }

void PutScratch(const uint8_t* bytes, uint32_t length)
{
    std::memcpy(Dwarf1Walk.scratch, bytes, length);
    Dwarf1Walk.scratchLength = length;
}

int16_t Dwarf1Reader()
{
    const ElfSectionSpan& debug = ElfSectionDirectory.debug;
    if (debug.size == 0)
        return 0;
    Dwarf2Status = kLoaded;
    if (!OpenLoaderTypeMap(debug.size / kSectionBytesPerSlot))
        return 3;
    DbgBufSeek(debug.offset);
    BeginWalk();
    Dwarf1WalkState& w = Dwarf1Walk;
    for (uint32_t at = 0, length = 0; at < debug.size && !TransferCancelFlag; at += length) {
        if ((length = EntryLength(at)) == 0)
            break;
        if (w.skipOffset && at >= w.skipOffset)
            w.skipOffset = 0;
        if (w.skipOffset && ToolchainKind != kToolchainCw)
            continue;
        CloseEndedLevels(at);
        if (Dwarf2Status)
            break;
        if (length < kDwarf1NullEntrySize)
            continue;   // padding
        if (!ReadEntry(at, length) || Dwarf2Status)
            break;
    }
    // Levels whose siblings lie past the section end with it.
    CloseEndedLevels(kNoValue);
    if (Dwarf2Status == kLoaded)
        FinishOpenDwarf1Module();
    return Dwarf2Status;
}
