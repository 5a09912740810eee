// The dump command D[size] [start][,end][,count][,/O|/D|/H], and the same
// range syntax for the memory entries of the watch list.
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/listing_continuation.h"
#include "engine/memory_internal.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

struct DumpRange {
    uint16_t size;
    uint32_t start, end, count;
    bool hasEnd;
    uint8_t radix;
};

// ",/O", ",/D" or ",/H" at the cursor (after the comma); false for any other.
bool ParseRadixSuffix(uint8_t* radix)
{
    switch (Upper(ParseCursor[1])) {
    case 'O':
        *radix = kRadixOctal;
        break;
    case 'D':
        *radix = kRadixDecimal;
        break;
    case 'H':
        *radix = kRadixHex;
        break;
    default:
        return false;
    }
    ParseCursor += 2;
    return true;
}

// The size letter, then start, end, count and the radix suffix; false with
// EngineErrorWord set on a bad argument.
bool ParseDumpRange(DumpRange* r, int mode)
{
    if (Upper(*ParseCursor) == 'A') {
        SizeLetter = 'A';
        ++ParseCursor;
    } else {
        ParseSizeLetter();
        if (SizeLetter == 'Q')
            SizeLetter = 'B';
    }
    r->size = SizeLetter;
    r->radix = DumpState.radix;
    r->count = 0;
    r->hasEnd = false;
    SkipBlanksAtCursor();
    if (*ParseCursor != ',' && *ParseCursor != '\0')
        r->start = ParseAddressArg();
    else if (mode == 0)
        r->start = DumpState.next;
    else
        EngineErrorWord = 1;   // a watch entry needs its start
    // Positional fields: end, count; the radix suffix may take any place.
    for (int field = 0; !EngineErrorWord; ++field) {
        SkipBlanksAtCursor();
        if (*ParseCursor != ',')
            break;
        ++ParseCursor;
        SkipBlanksAtCursor();
        if (*ParseCursor == '/') {
            if (!ParseRadixSuffix(&r->radix))
                EngineErrorWord = 1;
            SkipBlanksAtCursor();
            break;
        }
        if (field > 1) {
            EngineErrorWord = 1;
        } else if (*ParseCursor != ',' && *ParseCursor != '\0') {
            uint32_t value = ParseValueArg();
            if (field == 0) {
                r->end = value;
                r->hasEnd = true;
            } else {
                r->count = value;
            }
        }
    }
    if (*ParseCursor != '\0')
        EngineErrorWord = 1;
    const uint32_t most = r->size == 'A' ? kMaxAsciiCount : kMaxDumpCount;
    if (r->count > most || (r->hasEnd && r->end < r->start))
        EngineErrorWord = 1;
    if (r->size == 'L' || r->size == 'S')
        r->count = 1;
    return EngineErrorWord == 0;
}

void KeepDumpState(const DumpRange& r, uint32_t next)
{
    DumpState.next = next;
    DumpState.end = r.hasEnd ? r.end : r.start;
    DumpState.radix = r.radix;
    DumpState.format = IsIntegerSize(r.size) ? DumpItemFormats[r.radix + DumpSizeIndex(r.size)] : nullptr;
    DumpState.count = r.count;
    DumpState.size = r.size;
}

// The last dump as the command left it, for one line down to go on with
// (a watch entry's range may have been parsed into DumpState since).
DumpStateRecord ContinuedDump;

// The dump's next line. An unmapped line shows message 108 and ends the
// dump; so does the top of the address space.
bool PrintNextDumpLine()
{
    SavedErrorWord saved;
    EngineErrorWord = 0;
    SizeLetter = ContinuedDump.size;
    const uint32_t address = ContinuedDump.next;
    const uint32_t next =
        PrintDumpLine(address, ContinuedDump.radix, ContinuedDump.format, ContinuedDump.count, kDumpLineCommand);
    if (EngineErrorWord != 0)
        return false;
    ContinuedDump.next = next;
    DumpState = ContinuedDump;   // a plain D goes on after it as well
    return next > address;
}

}   // namespace

int DumpMemoryCore(int mode)
{
    DumpRange r;
    if (!ParseDumpRange(&r, mode)) {
        ShowError(kMessageBadAddress);
        return 1;
    }
    if (mode != 0) {
        if (r.count == 0)
            r.count = r.size == 'A' ? 32 : 1;
        KeepDumpState(r, r.start);
        return 0;
    }
    if (r.count == 0)
        r.count = DefaultDumpCount(r.size, r.radix);
    KeepDumpState(r, r.start);
    // Without an end: one line in the command area, eight elsewhere.
    const uint32_t lines = TextScreen.region == kRegionCommand ? 1 : 8;
    uint32_t address = r.start;
    for (uint32_t n = 1;; ++n) {
        uint32_t next = PrintDumpLine(address, r.radix, DumpState.format, r.count, kDumpLineCommand);
        if (EngineErrorWord)
            return 0;
        DumpState.next = next;
        // The end test never wraps past the top of the address space.
        bool done = r.hasEnd ? (next <= address || next > r.end) : n == lines;
        if (done || CheckUserBreak())
            break;
        address = next;
    }
    if (DumpState.next > address) {
        ContinuedDump = DumpState;
        ContinueListingWith(PrintNextDumpLine);
    }
    return 0;
}

void CmdDump()
{
    // The size letter follows the command letter within the keyword.
    ParseCursor = CommandBuffer + 1;
    DumpMemoryCore(0);
}
