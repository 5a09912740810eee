// The call back-trace: an unwinder that reads each frame's description
// (.debug_frame) where the program has one, else its function's prologue
// from target memory (the stack adjustment and the register saves),
// computes the caller's pc and stack pointer, and formats each frame as
// name+offset(arguments); the K command, the back-trace and stack window
// lines, and the frame that local variables are read in.
#pragma once

#include <cstdint>

#include "program/debug_store.h"
#include "program/name_pool.h"

constexpr unsigned kUnwindRegisterWords = 40;

struct UnwindStateRecord {
    uint32_t pc;   // the frame being unwound
    uint32_t sp;
    uint32_t startSp;        // the target's SP when the unwind began
    uint32_t frameSp;        // the sp of the frame unwound last
    uint32_t frameBase;      // for the locals of the frame unwound last
    bool frameBaseUnknown;   // its function's frame base list gives none there
    uint16_t stop;
    uint16_t outermost;                         // the walk reached main or the start routine
    uint16_t callerFrame;                       // pc is a return address: the frame is looked up inside its call
    uint32_t registers[kUnwindRegisterWords];   // R0-R31, PC, HI, LO as the frame sees them
    uint32_t saveSlots[32];                     // where the frame saved each general register, 0 none
};
extern UnwindStateRecord UnwindState;

// Facts of the function of the last GetFrameInfo.
struct FrameFactsRecord {
    uint32_t start;
    uint32_t type;   // its function type, 0 when none
    uint16_t parameterCount;
    uint16_t entryMode;   // the frame's pc is the function's first instruction
};
extern FrameFactsRecord FrameFacts;

// Modes of UnwindOneFrame: the low four bits, and the location prefix.
constexpr uint16_t kUnwindSilent = 2;      // for UnwindToCaller
constexpr uint16_t kUnwindEntryLine = 3;   // a new line and the frame, at an entry only
constexpr uint16_t kUnwindListLine = 4;    // the frame text into the capture
constexpr uint16_t kUnwindQuiet = 5;
constexpr uint16_t kUnwindWithLocation = 0x1000;

// The back-trace list.
constexpr unsigned kBacktraceLines = kListLines;
constexpr unsigned kBacktraceLineSize = kListLineSize;
extern char (*BacktraceList)[kBacktraceLineSize];   // kBacktraceLines lines
extern uint16_t BacktraceLineCount;
// The last list ended where the unwinder could not find a caller, short
// of main and of the start routine.
extern bool BacktraceCutShort;

void UnwindInit();
NameHandle GetFrameInfo(uint32_t pc);
// Where the frame at UnwindState's pc is looked up (its function, line,
// frame description and variables): at its pc, or in a caller inside its
// call, one byte before the return address, as gdb does. A call that never
// returns may be its function's last instruction, with the return address
// past the function's end.
uint32_t UnwindLookupPc();
uint16_t UnwindOneFrame(uint16_t mode);
uint16_t UnwindToCaller();
uint32_t GetUnwindPc();
uint32_t ArgumentWord(int16_t n);
// Where the frame unwound last, looked up at `at`, saved the general
// registers, and their values into the unwinder's register copy.
void ScanPrologue(uint32_t at);
// Makes the frame just unwound (looked up at `at`, with these general
// registers) the one whose variables the scope lookups read.
void EnterUnwoundFrame(uint32_t at, const uint32_t* registers);
uint16_t BuildBacktraceList();
void GetBacktraceLine(char out[], int16_t n);
void CmdPrintBacktrace();   // K
void FormatStackLine(char out[], int16_t n);

// Stack window options: bit 0 the symbol of each word, bit 1 its address.
extern uint16_t StackWindowFlags;
// Back-trace window options, kept in the project file.
extern uint16_t BacktraceWindowFlags;
