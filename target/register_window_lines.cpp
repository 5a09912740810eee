// The register window's line layout, the text of its lines (the print code
// of the R, CP0, TLB and FPU commands, captured) and its line actions.
#include "target/register_window_lines.h"

#include <cinttypes>
#include <cstdio>

#include "engine/console.h"
#include "engine/task.h"
#include "program/symbols.h"
#include "target/memory_layer.h"
#include "target/register_internal.h"
#include "target/run_control.h"

uint16_t RegWinCp0Start = kRegWinNoSection;
uint16_t RegWinTlbStart = kRegWinNoSection;
uint16_t RegWinFpuStart = kRegWinNoSection;

namespace {

enum class Section { General, Cp0, Tlb, Fpu };
constexpr int kFcr31Item = -1;

// The section of a line and the line's item in it (-1 for a section's
// blank first line). An absent section's start is above every line.
Section FindSection(int line, int* item)
{
    const struct {
        uint16_t start;
        Section section;
    } starts[] = {{RegWinFpuStart, Section::Fpu}, {RegWinTlbStart, Section::Tlb}, {RegWinCp0Start, Section::Cp0}};
    for (const auto& s : starts)
        if (line >= s.start) {
            *item = line - s.start - 1;
            return s.section;
        }
    *item = line;
    return Section::General;
}

int SectionLines(int (*handler)(void*, int, int, intptr_t)) { return handler(nullptr, kCacheLineCount, kModeCache, 0); }

// FPU item k: FCR31 first, then the registers shown (every other one in the
// paired double view).
int FpuItem(int k)
{
    if (k == 0)
        return kFcr31Item;
    const int registers = SectionLines(CmdFpu) - 2;
    return (k - 1) * (32 / registers);
}

bool Flag(uint16_t bit) { return (RegisterWindowFlags & bit) != 0; }

void PrintDecimal(int row)
{
    if (RowIs64Bit(row)) {
        char text[24];
        std::snprintf(text, sizeof text, "%" PRId64, static_cast<int64_t>(RowValue(row)));
        ConsolePrintf("(%s)", text);
    } else {
        ConsolePrintf("(%11ld)", *RegisterTable[row].low);
    }
}

// The word at the address; an unmapped address must not leave its map error
// behind for the engine's next command.
void PrintMemoryAt(uint32_t address)
{
    const uint16_t savedError = MemoryMapError;
    const uint32_t word = ReadTargetWord(address);
    MemoryMapError = savedError;
    ConsolePrintf(" *[%08lx]", word);
    if (Flag(kRegisterFlagDecimal))
        ConsolePrintf("(%11ld)", word);
}

void PrintGeneralLine(int row)
{
    CmdRegister(nullptr, kRegisterSetGeneral, kModePrint, row);
    const uint32_t low = *RegisterTable[row].low;
    if (Flag(kRegisterFlagDecimal))
        PrintDecimal(row);
    if (Flag(kRegisterFlagMemory))
        PrintMemoryAt(low);
    if (Flag(kRegisterFlagSymbol) && !(RunState & kRunRunning))
        if (const char* name = SymbolNameAt(low, 1))
            ConsolePrintf(" %s", name);
}

void PrintLine(int line)
{
    int item = 0;
    const Section section = FindSection(line, &item);
    if (item < 0)
        return;
    switch (section) {
    case Section::General:
        if (item < kRegWinGeneralLines)
            PrintGeneralLine(item);
        break;
    case Section::Cp0:
        CmdRegister(nullptr, kRegisterSetCp0, kModePrint, item);
        break;
    case Section::Tlb:
        CmdTlb(nullptr, 0, kModePrint, item);
        break;
    case Section::Fpu:
        CmdFpu(nullptr, 0, kModePrint, FpuItem(item));
        break;
    }
}

// Stacks a section of the given length at the end of the layout.
void AddSection(int* total, uint16_t* start, int lines)
{
    *start = static_cast<uint16_t>(*total);
    *total += lines;
}

}   // namespace

int RegWinLayout()
{
    int total = kRegWinGeneralLines;
    RegWinCp0Start = RegWinTlbStart = RegWinFpuStart = kRegWinNoSection;
    if (Flag(kRegisterFlagCp0))
        AddSection(&total, &RegWinCp0Start, SectionLines(CmdRegister));
    if (Flag(kRegisterFlagTlb))
        AddSection(&total, &RegWinTlbStart, SectionLines(CmdTlb));
    if (Flag(kRegisterFlagFpu))
        AddSection(&total, &RegWinFpuStart, SectionLines(CmdFpu));
    return total;
}

void RegWinFormatLine(char* buffer, int line)
{
    buffer[0] = '\0';
    // The capture keeps within kCaptureBufferSize; a failure while
    // formatting ends only this line.
    BeginConsoleCapture(buffer);
    GuardedRegion([line] { PrintLine(line); });
    EndConsoleCapture();
}

int RegWinLineAction(void* context, int action, int line)
{
    if (context != nullptr)
        return 0;
    int item = 0;
    const Section section = FindSection(line, &item);
    if (item < 0)
        return 0;
    switch (section) {
    case Section::General:
        if (item == 0 || item >= kRegWinGeneralLines)
            return 0;
        if (action == kRegWinChange)
            return CmdRegister(nullptr, kRegisterSetGeneral, kModeDialog, item);
        // The register layer answers 0 when it wrote the register.
        return CmdRegister(nullptr, action, kModeCache, item) == 0;
    case Section::Cp0:
        return CmdRegister(nullptr, kRegisterSetCp0, kModeDialog, item);
    case Section::Tlb:
        return CmdTlb(nullptr, 0, kModeDialog, item);
    case Section::Fpu:
        return CmdFpu(nullptr, 0, kModeDialog, FpuItem(item));
    }
    return 0;
}
