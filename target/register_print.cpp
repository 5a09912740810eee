// Register listings and single register lines for the console and the
// register window.
#include <cinttypes>
#include <cstdio>

#include "engine/console.h"
#include "engine/task.h"
#include "target/register_internal.h"

namespace {

// Names for the value of a kind-2 field; PrintField indexes it with the value masked to 0..31, so
// a value of 9 prints "Bp".
const char* const kExceptionNames[32] = {
    "Int",  "Mod", "TLBL", "TLBS", "AdEL", "AdES", "IBE",  "DBE",  "Sys",  "Bp",   "RI",
    "CpU",  "Ov",  "Tr",   "VCEI", "FPE",  "----", "----", "----", "----", "----", "----",
    "----", "WAT", "----", "----", "----", "----", "----", "----", "----", "VCED",
};

bool Display64() { return (RegisterWindowFlags & kRegisterFlag64Bit) != 0; }

void PrintLabel(int row)
{
    const RegisterDescriptor& r = RegisterTable[row];
    char label[32];
    if (r.alias[0] != '\0')
        FormatToBuffer(label, "%s(%s)", r.name, r.alias);
    else
        FormatToBuffer(label, "%s", r.name);
    // Outside a task the label is padded to 16 with no "=". Inside one, CP0 rows pad to 16 and
    // general rows to 8, each followed by "= ".
    if (!EngineInTaskFlag)
        ConsolePrintf(" %-16s", label);
    else if (row >= kFirstCp0Row)
        ConsolePrintf("%-16s= ", label);
    else
        ConsolePrintf(" %-8s= ", label);
}

void PrintValue(int row)
{
    const RegisterDescriptor& r = RegisterTable[row];
    // The STATUS field row has no value of its own, so blanks fill the value column instead: 18
    // wide under the 64-bit display (16 digits and 2 spaces), else 10. A 32-bit register under the
    // 64-bit display is pushed right by 8 spaces to line up.
    if (row == kRowStatusFields)
        ConPuts(Display64() ? "                  " : "          ");
    else if (RowIs64Bit(row))
        ConsolePrintf("%08lX%08lX  ", *r.high, *r.low);
    else
        ConsolePrintf(Display64() ? "        %08lX  " : "%08lX  ", *r.low);
}

void PrintBits(const RegisterBitField& f, uint32_t word)
{
    ConsolePrintf(" %s:", f.label);
    // Walking down from bit 31 prints the most significant selected bit first; mask 0x18 (KSU)
    // prints bit 4 and then bit 3, and bits outside the mask print nothing.
    for (int bit = 31; bit >= 0; --bit)
        if (f.mask & (1u << bit))
            ConPutChar((word >> bit) & 1 ? '1' : '0');
}

void PrintField(const RegisterBitField& f, uint32_t word)
{
    // A zero mask would never end the shift search below, so it prints 0 with a dashed name
    // instead.
    if (f.mask == 0) {
        ConsolePrintf(" %s:%d(----)", f.label, 0);
        return;
    }
    int shift = 0;
    // The shift is the mask's lowest set bit: mask 0x7C gives 2, so word 0x24 yields (0x24 & 0x7C)
    // >> 2 = 9.
    while (!(f.mask & (1u << shift)))
        ++shift;
    const uint32_t value = (word & f.mask) >> shift;
    ConsolePrintf(" %s:%d(%s)", f.label, value, kExceptionNames[value & 31]);
}

void PrintBitFields(const RegisterDescriptor& r)
{
    for (const RegisterBitField* f = r.fields; f && f->label; ++f) {
        // Only an odd kind on a row with an upper word reads the upper word; every other entry
        // reads the low word.
        const bool upper = (f->kind & 1) && r.high;
        const uint32_t word = upper ? *r.high : *r.low;
        // Kinds 0 and 1 print bit by bit; 2 and above print as a value and a name.
        if (f->kind < 2)
            PrintBits(*f, word);
        else
            PrintField(*f, word);
    }
}

void PrintListing32()
{
    ConPuts("\n       R0 / R8  R1 / R9  R2 /R10  R3 /R11  R4 /R12  R5 /R13  R6 /R14  R7 /R15");
    ConPuts("\n       R16/R24  R17/R25  R18/R26  R19/R27  R20/R28  R21/R29  R22/R30  R23/R31");
    for (int first = 0; first < 32; first += 8) {
        ConsolePrintf("\nR%2d-%2d:", first, first + 7);
        // Each line holds eight consecutive registers, so the header's column pairs name the two
        // lines that share a column.
        for (int n = first; n < first + 8; ++n)
            ConsolePrintf("%08lX ", RegisterCache.low[n]);
    }
    ConsolePrintf("\n    PC:%08lX", RegisterCache.low[kRowPc]);
    ConsolePrintf("\n    LO:%08lX       HI:%08lX", RegisterCache.low[kRowLo], RegisterCache.low[kRowHi]);
}

void PrintListing64()
{
    for (int n = 0; n < 32; ++n) {
        if (n % 2 == 0)
            ConPutChar('\n');
        PrintRegisterLine(n);
    }
    const RegisterCacheRecord& c = RegisterCache;
    // Only PC's low word is printed, since its descriptor has no upper word.
    ConsolePrintf("\n PC      = %08lX", c.low[kRowPc]);
    ConsolePrintf("\n LO      = %08lX%08lX   HI      = %08lX%08lX", c.upper[kRowLo], c.low[kRowLo], c.upper[kRowHi],
                  c.low[kRowHi]);
}

}   // namespace

void PrintRegisterLine(int row)
{
    PrintLabel(row);
    PrintValue(row);
    const RegisterDescriptor& r = RegisterTable[row];
    if (r.flags == kRegisterBitFields)
        PrintBitFields(r);
}

void PrintRegisterListing()
{
    if (Display64())
        PrintListing64();
    else
        PrintListing32();
}

void PrintCp0Listing()
{
    // This also prints the nameless STATUS field row, which shows STATUS's fields under the STATUS
    // line.
    for (int row = kFirstCp0Row; row < kRegisterRows; ++row) {
        ConPutChar('\n');
        PrintRegisterLine(row);
    }
}
