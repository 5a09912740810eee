// The tables of the dump: item formats, sizes and items per line.
#include "engine/memory_internal.h"
#include "engine/handover.h"
#include "resources/message_ids.h"
#include "target/run_control.h"

// Indexed by radix code plus size index, e.g. decimal W is 3 + 1, "%6ld "; each format's trailing
// blank is the +1 in the dump's width sums.
const char* const DumpItemFormats[9] = {
    "%02lx ", "%04lx ", "%08lx ",    // hexadecimal
    "%4ld ",  "%6ld ",  "%11ld ",    // decimal
    "%03lo ", "%06lo ", "%011lo ",   // octal
};

// Starts as hexadecimal bytes, 16 per line, from address 0.
DumpStateRecord DumpState = {0, 0, kRadixHex, DumpItemFormats[0], 16, 'B'};

uint32_t DumpItemBytes(uint16_t size)
{
    switch (size) {
    case 'W':
        return 2;
    case 'D':
    case 'S':
        return 4;
    case 'L':
        return 8;
    case 'T':
        return 10;
    default:
        return 1;
    }
}

int DumpSizeIndex(uint16_t size) { return size == 'W' ? 1 : size == 'D' ? 2 : 0; }

bool IsIntegerSize(uint16_t size) { return size == 'B' || size == 'W' || size == 'D'; }

uint32_t DumpDigitWidth(uint16_t size, uint8_t radix)
{
    // Same order as DumpItemFormats, and the same widths as its fields.
    static const uint32_t widths[9] = {2, 4, 8, 4, 6, 11, 3, 6, 11};
    switch (size) {
    case 'A':
        return 1;
    case 'S':
        return 13;
    case 'L':
    case 'T':
        return 23;
    default:
        return widths[radix + DumpSizeIndex(size)];
    }
}

uint32_t DefaultDumpCount(uint16_t size, uint8_t radix)
{
    // A line holds 16 hex bytes or 8 decimal or octal bytes; D stays at 4 in every radix.
    static const uint32_t hex[] = {16, 8, 4}, other[] = {8, 4, 4};
    switch (size) {
    case 'A':
        return 32;
    case 'B':
    case 'W':
    case 'D':
        return (radix == kRadixHex ? hex : other)[DumpSizeIndex(size)];
    default:
        return 1;
    }
}

bool IsDumpPrintable(uint8_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xDF); }

bool RefuseCommandWhileRunning()
{
    // Only the kRunRunning bit of RunState decides; the message is shown here, so callers only
    // have to return.
    if (!(RunState & kRunRunning))
        return false;
    ShowError(kMessageTargetRunning);
    return true;
}
