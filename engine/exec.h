// Execution-control commands: G (go), T (trace: step into) and P (step over
// calls), by instruction in the disassembly display and by source line in
// the source display, and the report every run ends with.
#pragma once

#include <cstdint>

// Set by the key that interrupts stepping; every stepping loop ends on it.
extern uint16_t StepStopFlag;
// The report flags of a plain GO that runs free, for its stop.
extern uint16_t FreeRunReportFlags;

// GoCore modes.
constexpr int kGoCommand = 0, kGoKey = 0x80, kGoKeyUntilReturn = 0x81;
// StepCommand modes: T passes CodeDisplayMode, P CodeDisplayMode + 1.
constexpr int kStepInto = 0, kStepOver = 1, kStepLineInto = 2, kStepLineOver = 3;
// ReportStop and ShowBreakReason flags.
constexpr int kReportAfterStep = 1, kReportQuiet = 0x80;

void GoCore(int mode);
void StepCommand(uint32_t count, int stepMode, bool quiet);
// One instruction, or over a call; true when the step reports a stop.
bool StepInstruction(bool over);
// To the first address of a source line; true when a stop ended the step.
bool StepSourceLine(bool over);
void StepUntilStop();
void ReportStop(int flags);
void ShowBreakReason(int flags);
void TraceStepGo(bool single);

// Runs the target until it stops, with a temporary break at address that
// is kept apart from the breakpoint table (and removed again also when the
// run is abandoned). False when the break could not be set.
bool GoWithBreakAt(uint32_t address);
// The same with a temporary break at each of the addresses (the places
// where one source line starts); false when one could not be set.
bool GoWithBreaksAt(const uint32_t* addresses, uint32_t count);
// The most places of one line that a go to the line breaks at.
constexpr uint32_t kMaxLineBreaks = 64;
// The stop of a free-running GO, shown when the key wait has seen it.
void ReportFreeRunStop();

// Commands at the parse cursor.
void CmdGo();
void CmdTrace();
void CmdStep();
