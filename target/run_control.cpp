// Run control without a running target: nothing is ever started, so every
// poll finds the target stopped and there is no stop to finish.
#include "target/run_control.h"

#include "engine/handover.h"

uint32_t RunState = 0;
uint16_t ExecStateCode = 0;
uint16_t ForceBreakFlag = 0;

int PollRunState()
{
    return 1;
}

int StopAndPoll()
{
    return 0;
}

int WaitForStop(int force)
{
    return 0;
}

void FinishRun()
{
    if (RunState == 2)
        RunState = 0;
}

void RequestForceBreak(int kind)
{
    ForceBreakFlag = static_cast<uint16_t>(kind);
}

void CmdRtm()
{
    ShowError(34);
}
