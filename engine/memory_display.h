// Memory display and block commands: the dump D with its sizes and radixes,
// M, F, S, C and the calculator H; the dump line shared with the watch list,
// the code pane and the memory window; the paging prompt of long listings;
// and the float conversions of the dump and enter commands.
#pragma once

#include <cstddef>
#include <cstdint>

// Radix codes: an offset into the item formats.
constexpr uint8_t kRadixHex = 0, kRadixDecimal = 3, kRadixOctal = 6;

// Item formats by radix code + size index (B 0, W 1, D 2).
extern const char* const DumpItemFormats[9];

// A dump line reads at most this many bytes; longer lines are clipped.
constexpr uint32_t kDumpLineBytes = 128;
constexpr uint32_t kMaxDumpCount = 32;     // items per line, B W D
constexpr uint32_t kMaxAsciiCount = 128;   // characters per line, A

// The last dump: where the next D starts and what it showed; also the
// result of parsing a dump range for a watch entry.
struct DumpStateRecord {
    uint32_t next;        // address after the last line
    uint32_t end;         // end of the range parsed (start when none)
    uint8_t radix;        // kept from one D to the next
    const char* format;   // item format, null for A, L and S
    uint32_t count;       // items per line
    uint16_t size;        // size letter: B W D L S A
};
extern DumpStateRecord DumpState;

// The memory window's format record.
struct MemoryViewFormat {
    uint32_t start;   // address of line 0
    uint8_t radix;
    const char* format;
    uint32_t itemsPerLine;   // 0: the unit's default
    uint32_t unitSize;       // bytes per item
    uint32_t unitIndex;      // into kMemoryUnitLetters
    uint32_t digitWidth;
    uint32_t recompute;   // kKeepFormat, kRecomputeFormat, kRecomputeOnly
};
constexpr uint32_t kKeepFormat = 0, kRecomputeFormat = 1, kRecomputeOnly = 2;
constexpr char kMemoryUnitLetters[] = "BWDSLTA";

// Line modes of PrintDumpLine.
constexpr int kDumpLineCommand = 0;     // new line first, raw float bytes, ASCII column
constexpr int kDumpLineNamed = 1;       // the symbol at the line's address, row cleared
constexpr int kDumpLineWindow = 2;      // a memory-window line
constexpr int kDumpLineMarker = 0x80;   // + the first shown item: a window line with marker

// ---- Commands (handlers of the command table) ----
void CmdDump();        // D DB DW DD DL DS DA
void CmdMove();        // M start,end,destination
void CmdFill();        // F[size] start,end,data-list
void CmdSearch();      // S[size] start,end,data-list
void CmdCompare();     // C start,end,destination
void CmdCalculate();   // H value[,value]

// Mode 0 runs D at the parse cursor (which stands on the size letter);
// mode 1 only parses the range into DumpState for a watch entry. 0 done,
// 1 when the arguments were refused (the message is shown).
int DumpMemoryCore(int mode);
// One line of `count` items of the size in SizeLetter; returns the address
// after it. A command line at an unmapped address shows message 108 and
// sets EngineErrorWord.
uint32_t PrintDumpLine(uint32_t address, uint8_t radix, const char* format, uint32_t count, int lineMode);
// Line `line` of the memory window into buffer (kCaptureBufferSize bytes),
// with the offset marker when cursorColumn is not 0; a null buffer only
// recomputes the format. Returns the length of the text.
uint16_t FormatMemoryWindowLine(char* buffer, uint32_t line, MemoryViewFormat* format, uint32_t cursorColumn);

// Shows the paging prompt and waits for a key: 1 when it was ^C or Esc.
int PagingPrompt();

// ---- Floating-point values ----
double FloatToDouble(uint32_t bits);
uint32_t DoubleToFloat(double value);
// A double in target memory as two words in the target's word order.
double ReadTargetDouble(uint32_t address);
void WriteTargetDouble(uint32_t address, double value);
// Precision 6: "%#12.6e", otherwise "%#21.15e"; a two-digit exponent gets
// three. buffer holds kRealTextSize bytes.
constexpr std::size_t kRealTextSize = 32;
void FormatRealValue(double value, char* buffer, int precision);
