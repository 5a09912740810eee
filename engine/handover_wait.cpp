// The engine's waits for the interface: the key wait, the throttled input
// poll of long commands, the run watchdog, and the target-state checks the
// windows make before acting.
#include "engine/handover.h"

#include "engine/console.h"
#include "engine/keyinput.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "platform/system/clock.h"
#include "program/source_files.h"
#include "resources/message_ids.h"
#include "target/config_file.h"
#include "target/emulator_calls.h"
#include "target/run_control.h"

namespace {

constexpr uint16_t RequestHistoryUpdate = 27;
constexpr uint32_t KeyRepeatInterval = 300;
constexpr uint32_t LongCommandPollInterval = 100;
constexpr uint32_t WatchdogArmSlack = 2000;

}   // namespace

int WaitForGuiInput(uint16_t state)
{
    FlushCopyFile();   // while the interface runs, what was printed is in the file
    EngineWaitState = state;
    if (state == WaitStateKey) {
        StatusPollHold = 0;
        CloseSourceFiles();
        if (TraceState == 2) {
            UiRequestCode = RequestHistoryUpdate;
            TraceState = 0;
        }
    }
    SetAtKeyWait(state == WaitStateKey);
    YieldToGui();
    SetAtKeyWait(false);
    if (PluginRequest.code != PluginRequestCode::kNone && PluginRequest.code != PluginRequestCode::kBeingServed)
        ServicePluginRequest();
    EngineWaitState = 0;
    ErrorBoxMode = 0;
    TakeKeyFromMailbox();
    return EngineKeyEvent.character || EngineKeyEvent.keyCode || IsInternalCode(EngineInputMailbox.EngineKeyCode);
}

void ResetKeyRepeatTimer() { InputPoll = {GetTickCountMs(), KeyRepeatInterval, 0}; }

int ThrottledGuiPoll()
{
    uint32_t now = GetTickCountMs();
    if (now - InputPoll.lastTick <= InputPoll.interval)
        return InputPoll.cachedResult;
    InputPoll.lastTick = now;
    InputPoll.interval = LongCommandPollInterval;
    InputPoll.cachedResult = WaitForGuiInput(WaitStatePoll);
    return InputPoll.cachedResult;
}

void ResetStatusPollTimer() { StatusPoll.lastTick = GetTickCountMs(); }

void SetStatusPollInterval(uint32_t ms) { StatusPoll.interval = ms; }

int PollTargetStatus()
{
    uint32_t now = GetTickCountMs();
    uint32_t elapsed = now - StatusPoll.lastTick;
    if (elapsed < StatusPoll.interval)
        return 0;
    if (elapsed > StatusPoll.interval + WatchdogArmSlack) {
        StatusPoll.lastTick = now;   // the first call after a reset only arms
        return 0;
    }
    StatusPoll.lastTick = 0;
    if (!EngineInTaskFlag) {
        PendingErrorCode = kStringTargetCpuHung;
        AbortToMain();
    }
    if (StatusPollHold == 0) {
        bool stillRunning = StopAndPoll() != 0;
        PendingErrorCode = stillRunning ? kStringProgramFailedCpuReset : kStringProgramFailed;
        StatusPollHold = 1;
    }
    PollKey();
    // A target that did not stop is reset; its message stays for the
    // interface, which tells the user that the CPU was reset.
    if (StatusPollHold == 1 && !PollRunState())
        EmuReset();
    uint16_t result = StatusPollHold;
    StatusPollHold = 0;
    return result;
}

int RequireTargetStopped()
{
    if (RunState & 1) {
        SetMessage(kStatusNotAvailable, MessageTableRange);
        return 0;
    }
    return 1;
}

void ReinitTargetEnvironment()
{
    RunState = 0;
    GuardedRegion([] {
        if (PendingErrorCode)
            return;
        SetStatusPollInterval(1000);
        InitTargetEnvironment(1);
    });
    ResetRegion();
}
