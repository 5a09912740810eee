// RESET, INIT, ESC, TS, TG and RTM.
#include "engine/breakpoints.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/textscreen.h"
#include "program/watch_list.h"
#include "target/config_file.h"
#include "target/emulator_calls.h"
#include "target/flash_buffer.h"
#include "target/registers.h"
#include "target/run_control.h"
#include "target/system_call.h"
#include "target/trace_record_state.h"

namespace {

constexpr unsigned kDirtyFlashQuestion = 150;   // the buffer is Dirty: initialise? (Y/N)

// TS and TG only while the trace function is on; the command error else.
bool TraceCommandAllowed()
{
    if (TraceOptionWord & kTraceFunctionOn)
        return true;
    CmdNotAvailable();
    return false;
}

// INIT makes every flash sector Invalid: the user decides whether the
// changes not yet programmed may go.
bool ConfirmDiscardingFlash()
{
    ShowMessage(kDirtyFlashQuestion);
    int answer = WaitInputChar();
    ConPutChar(answer);
    return answer == 'Y' || answer == 'y';
}

}   // namespace

void CmdReset()
{
    EmuReset();
    ReloadRegisterCache(0);
    RequestScreenRefresh();
}

void CmdInit()
{
    if (AnyDirtyFlashSector() && !ConfirmDiscardingFlash())
        return;
    RunState = kRunIdle;
    InitTargetEnvironment(1);
    if (EngineErrorWord != 0)
        return;
    DropAllBreakpoints();
    SwitchSystemCallsOff();
    DeleteAllWatchEntries();
    PendingErrorCode = 0;
    DefaultRadix = 16;
    ResetRegion();
    RequestScreenRefresh();
}

void CmdEsc()
{
    if ((RunState & kRunRunning) && StopAndPoll())
        StopIssuedFlag = 1;
}

void CmdTs()
{
    if (!TraceCommandAllowed())
        return;
    if (RunState & kRunRunning) {
        TraceStop();
        TraceStoppedFlag = 1;
    }
}

void CmdTg()
{
    if (!TraceCommandAllowed())
        return;
    if (RunState & kRunRunning) {
        TraceStart();
        TraceStoppedFlag = 0;
        TraceState = 2;
    }
}

void CmdRtm() { CmdNotAvailable(); }
