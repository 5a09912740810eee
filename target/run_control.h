// Run control: starts the target, notices that it stopped, works out why,
// pauses a running target around memory accesses, and the commands RESET,
// INIT, ESC, TS and TG.
#pragma once

#include <cstdint>

// 0 idle, 1 running, 2 stopped but not yet finished, 4 paused, 8 resuming;
// bit 0x80 marks a plain GO.
extern uint32_t RunState;
constexpr uint32_t kRunIdle = 0, kRunRunning = 1, kRunStopSeen = 2, kRunPaused = 4, kRunResuming = 8,
                   kRunPlainGo = 0x80;
// 0 none, 1 GO, 2 step, 3 continuing after a served system call, 4 stop requested.
extern uint16_t RunMode;
constexpr uint16_t kRunModeNone = 0, kRunModeGo = 1, kRunModeStep = 2, kRunModeAfterSystemCall = 3,
                   kRunModeStopWanted = 4;
// The engine's execution state and break request.
enum class ExecState : uint16_t {
    kIdle = 0,              // nothing runs
    kCommand = 1,           // a built-in command handler runs
    kFlashCommand = 5,      // the ZF command runs
    kStepStarting = 0xFB,   // a step starts
    kStopWanted = 0xFC,     // a stop is wanted (Esc, the interface's force break)
    kGoRunning = 0xFE,      // a GO starts and runs
    kExitAsked = 0xFF,      // the user closes the debugger
};
extern ExecState ExecStateCode;
// 2 when the next start is a free run that returns at once, else 0.
extern uint16_t AsyncGoMode;
// Set when a start was sent, cleared when its stop has been seen.
extern uint16_t TargetStartedFlag;
// 0 none, 1 first step of a source-line step, 2 further steps, 16 ended by
// another stop cause.
extern uint16_t SourceStepState;
// Applied to the PC and to breakpoint addresses when a stop is matched.
extern uint32_t BreakAddressMask;
extern uint16_t BreakCauseTextFlag;    // 1: EmuErrorText holds the cause's text
extern uint16_t StopRequestFlag;       // the user asked for a stop
extern uint16_t StopIssuedFlag;        // a ZxeBreak was sent and not yet answered
extern uint16_t RunningNoticeState;    // 0 none, 1 stop message shown, 2 "running" posted
extern uint16_t ForceBreakFlag;        // 2 Esc, 1 the plug-in's stop
extern uint16_t TraceStoppedFlag;      // TS stopped recording during this run
extern uint16_t GoPollWord;            // copied from RunState by the interface's timer
extern uint16_t HitBreakpointNumber;   // software breakpoint that stopped the target
// 1 from the start of a run until its stop is seen: the stops at the
// system-call entry that the run goes on from do not end it.
extern uint16_t TargetRunIndicator;
// The target runs freely: a run was started, not a single step, and its stop
// has not been seen. A step about to start is not such a run, though
// RunState already says running.
bool TargetRunsFreely();

// Starts the target: low byte 0 GO, non-zero single step; 0x100 resumes
// after a pause. The kind combined with 0x100 when a break was sent.
int GoEngine(int mode);
// ExecStateCode for the start, then StartTarget; 0 started.
int StartRunFlushed(int step);
// Register write-back and ZxeStep / ZxeRun; 0 started. A failed write-back
// stops the start with its error in EngineErrorWord.
int StartTarget(int step);
int CheckTargetStopped();     // 1 stopped (or nothing running), 0 running
int PollRunState();           // 1 when the target is stopped
int StopAndPoll();            // 1 when a break was sent
int WaitForStop(int force);   // 1 when the target stopped for good
void FinishRun();             // leaves state 2: breakpoint check, stop display
// After a stop: the command area is redrawn when the running notice was
// posted, the interface's timer sees one more run tick, and a GO (kind 0)
// lets the trace history be read.
void AfterRun(int kind);
// A run given up as the target is set up again leaves its waits behind: no
// break is awaited, and the running notice counts its rounds from the start.
void ForgetRunWaits();
void PauseRunningTarget();
void ResumePausedTarget();
int CheckEscapeKey();   // 1 when Esc was pressed or a forced break waits
// The user's Esc stopped a run: a breakpoint's command or a macro line,
// which might start the target again, is not taken until the prompt reads
// a line of its own again (ForgetUserStop, before and after the line is
// edited: a run of a function key may stop meanwhile).
bool UserStoppedRun();
void ForgetUserStop();
void RequestForceBreak(int kind);
// Copies in pieces of at most 256 bytes; with `backward` the addresses are
// the last bytes of both blocks. 0 copied; 1 when a byte of the source
// cannot be read (nothing written) or a write failed (EngineErrorWord).
int CopyTargetMemory(uint32_t destination, uint32_t source, uint32_t length, int backward);
void CloseTarget();

// Commands at the parse cursor.
void CmdReset();
void CmdInit();
void CmdEsc();
void CmdTs();
void CmdTg();
void CmdRtm();   // RTM: not available on this target
