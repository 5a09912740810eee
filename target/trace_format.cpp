// The trace formatter: a frame as console lines, in the bus-cycle layout
// (address, status, external signals, instruction word and disassembly,
// with the symbol and source line at the address, exception kinds, counts
// and time tags) or the raw layout (the frame's data bytes).
#include <algorithm>
#include <cstring>

#include "engine/console.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "engine/unassemble.h"
#include "program/disasm.h"
#include "program/modules.h"
#include "program/name_pool.h"
#include "program/source_files.h"
#include "target/config_file.h"
#include "target/memory_layer.h"
#include "target/trace_cache.h"
#include "target/trace_internal.h"

uint16_t TimeTagMode = 0;

namespace {

constexpr const char* kBusCycleHeader = "  Cycle Address  Stat  EXT  Data/Code Instruction";
constexpr const char* kRawHeader = "  Cycle Cnt 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F";
constexpr int kRuleLength = 60;
constexpr int kNoteColumn = 80;   // exception kinds and counts start here
constexpr int kMaxNibbles = 32;   // the frame's 16 data bytes
constexpr uint16_t kStarFlag = 0x4;
constexpr uint16_t kInstructionSize = 6;

enum CycleStatus : uint16_t { kNop = 0, kTpc = 4, kExp = 6, kLseq = 7, kNseq = 8, kIsc = 0x11 };

struct StatusName {
    uint16_t status;
    const char* name;
};
constexpr StatusName kStatusNames[] = {
    {kNop, "NOP   "}, {kTpc, "TPC   "}, {kExp, "EXP   "}, {kLseq, "LSEQ  "}, {kNseq, "NSEQ  "}, {kIsc, "ISC   "},
};

const char* StatusText(uint16_t status)
{
    for (const StatusName& s : kStatusNames)
        if (s.status == status)
            return s.name;
    return "----  ";
}

const char* ExceptionText(uint16_t kind)
{
    switch (kind) {
    case 0:
        return "NMI";
    case 1:
        return "Debug Break";
    case 4:
        return "TLB Refill";
    case 5:
        return "XTLB Refill";
    case 6:
        return "Cache Error";
    case 7:
        return "Other";
    default:
        return "----";
    }
}

// A line built before it goes to the console, with the column where it
// stands (colour escapes take none).
class LineText {
public:
    template <class... A> void Add(const char* format, A... args)
    {
        length_ += FormatToBuffer(text_ + length_, sizeof text_ - length_, format, args...);
    }
    void PadTo(int column)
    {
        int now = Column();
        while (now++ < column && length_ + 1 < static_cast<int>(sizeof text_))
            text_[length_++] = ' ';
        text_[length_] = '\0';
    }
    const char* Text() const { return text_; }

private:
    int Column() const
    {
        int column = 0;
        for (int i = 0; i < length_; ++i) {
            const uint8_t c = static_cast<uint8_t>(text_[i]);
            if (c == kColourSelect)
                ++i;
            else if (c == '\t')
                column = (column / 8 + 1) * 8;
            else if (c != kColourRestore)
                ++column;
        }
        return column;
    }
    char text_[kDisasmLineSize + 160] = {};
    int length_ = 0;
};

void AddAddress(LineText& line, const ZxeTraceFrame& frame)
{
    const uint32_t a = frame.address;
    switch (frame.addressSize) {
    case 1:
        line.Add("------%02X ", a & 0xFF);
        break;
    case 2:
        line.Add("----%04X ", a & 0xFFFF);
        break;
    case 3:
        line.Add("--%06X ", a & 0xFFFFFF);
        break;
    case 4:
    case 5:
    case 6:
        line.Add("%08X ", a);
        break;
    default:
        line.Add("-------- ");
        break;
    }
}

bool NamedStatus(uint16_t status)
{
    return std::any_of(std::begin(kStatusNames), std::end(kStatusNames),
                       [status](const StatusName& s) { return s.status == status; });
}

// The symbol that starts at the instruction and its source line, before
// the instruction's line.
void PrintPlace(uint32_t address, int sub)
{
    if (const GlobalSymbol* symbol = SymbolExactlyAt(address)) {
        char name[256];
        GetNameText(symbol->name, name);
        ConsolePrintf(sub == 0 ? "%s:\n" : "\n%s:", name);
    }
    uint32_t line = 0;
    if (const char* file = FindLineByAddress(address, &line)) {
        if (sub > 0)
            ConPutChar('\n');
        const uint16_t mode = ShowSourceMode;
        ShowSourceMode = 0;
        ShowSourceLines(file, line);
        ShowSourceMode = mode;
        if (sub == 0)
            ConPutChar('\n');
    }
}

void PrintTimeTag(const ZxeTraceFrame& frame)
{
    uint64_t stamp = 0;
    if (ProbeUnitType == 0 || !NamedStatus(frame.status) || !FrameTimeStamp(frame, &stamp))
        return;
    if (TimeTagMode != 0)
        stamp -= std::min(stamp, TraceFirstTimeStamp());
    char text[kTraceTimeTextSize];
    TraceTimeText(stamp, text);
    ConsolePrintf("\n                 time= %s", text);
}

// Sub-line `sub` of a run: the first one is numbered.
void PrintBusCycleLine(const ZxeTraceFrame& frame, int sub)
{
    char disasm[kDisasmLineSize] = {};
    const bool instruction = frame.addressSize == kInstructionSize;
    if (instruction) {
        InstructionWord = FrameInstructionWord(frame);
        DisassembleInstruction(frame.address, disasm);
        PrintPlace(frame.address, sub);
    }
    if (sub > 0)
        ConPutChar('\n');
    LineText line;
    if (sub == 0)
        line.Add("%7d%c", TraceView.displayFrame, (frame.flags & kStarFlag) ? '*' : ' ');
    else
        line.Add("        ");
    AddAddress(line, frame);
    line.Add("%s", sub == 0 ? StatusText(frame.status) : "      ");
    for (int bit = 3; bit >= 0; --bit)
        line.Add("%c", (frame.external >> bit) & 1 ? '1' : '0');
    if (instruction)
        line.Add(" %08X  %s", InstructionWord, disasm);
    if (frame.status == kExp) {
        line.PadTo(kNoteColumn);
        line.Add(": %s", ExceptionText(frame.count));
    } else if (frame.status == kLseq || frame.status == kNseq) {
        line.PadTo(kNoteColumn);
        line.Add(": Count%d", frame.count);
    }
    ConPuts(line.Text());
    if (frame.repeat == -1)
        ConPuts("\n        ........");
    PrintTimeTag(frame);
}

void PrintRawLine(const ZxeTraceFrame& frame)
{
    const int nibbles = std::min<int>(frame.count, kMaxNibbles);
    ConsolePrintf("%7d  %02d ", frame.frame, nibbles);
    for (int i = 0; i < (nibbles + 1) / 2; ++i) {
        const uint8_t b = frame.data[i];
        ConsolePrintf("%02X ", static_cast<uint8_t>(b << 4 | b >> 4));
    }
}

void PrintHeader(uint16_t flags)
{
    const char* header = (flags & kTraceBusCycles) ? kBusCycleHeader : kRawHeader;
    if (TraceView.modeWord == 0) {
        ConsolePrintf("\n%s", header);
        return;
    }
    ConsolePrintf("\n%s\n", header);
    for (int i = 0; i < kRuleLength; ++i)
        ConPutChar('-');
}

// The frame at the display frame, searching downwards with kTraceSearchBack.
TraceFrameResult FrameToShow(uint16_t flags, ZxeTraceFrame* frame)
{
    for (;;) {
        const TraceFrameResult got = TraceGetFrame(TraceView.displayFrame, 0, frame);
        if (got != TraceFrameResult::Found)
            return got;
        if (!(flags & kTraceSearchBack) || frame->frame <= TraceView.displayFrame ||
            frame->frame == TraceView.firstFrame)
            return got;
        --TraceView.displayFrame;
    }
}

void PrintRun(ZxeTraceFrame frame)
{
    const int lines = std::max<int>(frame.repeat, 0) + 1;
    for (int sub = 0; sub < lines; ++sub) {
        if (sub > 0 && TraceGetFrame(TraceView.displayFrame, sub, &frame) != TraceFrameResult::Found)
            break;
        PrintBusCycleLine(frame, sub);
    }
}

}   // namespace

uint32_t FrameInstructionWord(const ZxeTraceFrame& frame)
{
    const uint8_t* b = frame.data;
    if (TargetLittleEndian)
        return uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

int TracePageLines()
{
    const ScreenRegion& area = ScreenRegions[kRegionCommand];
    return std::max(1, area.bottomRow - area.topRow - 3);
}

void TraceTimeText(uint64_t stamp, char* out)
{
    const uint64_t q = stamp / 10000000, r = stamp % 10000000;
    const uint32_t seconds = static_cast<uint32_t>(q);
    const uint32_t rest = static_cast<uint32_t>(r);
    FormatToBuffer(out, kTraceTimeTextSize, "%03lu,%03lu,%03lu,%03lu.%uus", seconds / 1000, seconds % 1000,
                   rest / 10000, rest % 10000 / 10, rest % 10);
}

int TraceShowFrame(uint16_t flags)
{
    if (flags & kTraceHeader) {
        PrintHeader(flags);
        return 0;
    }
    if ((flags & kTraceLayoutBits) != TraceView.layout) {
        TraceView.layout = flags & kTraceLayoutBits;
        TraceReportRange();
    }
    ZxeTraceFrame frame{};
    const TraceFrameResult got = FrameToShow(flags, &frame);
    if (got == TraceFrameResult::Unreadable)
        return 1;
    if (got == TraceFrameResult::NoFrame) {
        TraceView.displayFrame = kTraceNoFrame;
        return 0;
    }
    const bool lineForm = (flags & kTraceLineForm) != 0;
    if (!lineForm)
        ConPutChar('\n');
    TraceView.displayFrame = frame.frame;
    if (flags & kTraceBusCycles)
        PrintRun(frame);
    else
        PrintRawLine(frame);
    if (lineForm)
        ConPutChar('\n');
    ++TraceView.displayFrame;
    return 0;
}
