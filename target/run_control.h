// Run control: the target's run state, the execution state of the engine,
// and the polls that notice a stop.
#pragma once

#include <cstdint>

// 0 idle, 1 running, 2 stopped but not yet finished, 4 paused, 8 resuming;
// bit 0x80 marks a plain GO.
extern uint32_t RunState;
// 0 idle, 1 a built-in command runs, 5 ZF, 0xFE go, 0xFB step, 0xFC stop
// wanted, 0xFF exit asked.
extern uint16_t ExecStateCode;
// Break request from outside the run loop: 2 Esc, 1 the plug-in's stop.
extern uint16_t ForceBreakFlag;

int PollRunState();          // 1 when the target is stopped
int StopAndPoll();           // 1 when a break was sent
int WaitForStop(int force);  // 1 when the target stopped for good
void FinishRun();            // leaves state 2: breakpoint check, stop display
void RequestForceBreak(int kind);

void CmdRtm();   // RTM at the parse cursor
