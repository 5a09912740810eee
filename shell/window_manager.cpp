// The window manager functions that act on the debugger windows by kind,
// the posting of run commands, and the stop of a stepping target before
// another window takes over.
#include "engine/handover.h"
#include "platform/system/clock.h"
#include "shell/codewindow.h"
#include "shell/engine_tick.h"
#include "shell/inspect_window.h"
#include "shell/subwindow.h"
#include "target/run_control.h"

namespace {

constexpr uint32_t kStopWaitMilliseconds = 10000;

struct RunCommandRow {
    uint16_t keyCode;
    uint16_t modifiers;
};

// Indexed by RunCommandCode - 1: step, trace, go, force break (Esc), come, return, breakpoint.
const RunCommandRow kRunCommands[] = {
    {0x6B, 0}, {0x69, 0}, {0x66, 0}, {0, 0}, {0x68, 0}, {0x66, kModCtrl}, {0x6A, 0},
};

}   // namespace

void ActivateWindowKind(uint16_t kind)
{
    TVDWindow* window = kind < kDebugWindowCount ? DebugWindowTable[kind] : nullptr;
    if (window == nullptr)
        return;
    if (window->IsIconic())
        window->EvSysCommand(SC_RESTORE);
    else if (window->IsActive())
        window->EvSysCommand(SC_MINIMIZE);
    else
        window->BringToTop();
    TVDWindow* active = DebugWindowTable[ActiveWindowKind];
    if (active)
        active->SelectionState = kSelectNone;
}

void CycleDebuggerWindow(int backward)
{
    if (ActiveWindowKind == KindInspect)
        return;
    int kind = ActiveWindowKind;
    for (int step = 0; step < kDebugWindowCount; ++step) {
        kind = (kind + (backward ? kDebugWindowCount - 1 : 1)) % kDebugWindowCount;
        TVDWindow* window = DebugWindowTable[kind];
        if (kind == KindInspect || window == nullptr || window->IsIconic())
            continue;
        window->BringToTop();
        window->SelectionState = kSelectNone;
        return;
    }
}

void ToggleMaximizeActive()
{
    TVDWindow* active = DebugWindowTable[ActiveWindowKind];
    if (active == nullptr)
        return;
    if (active->IsZoomed())
        active->Restore();
    else
        active->Maximize();
}

void CloseTransientInspect()
{
    if (WatchReturnKind != 0 || InspectOpenGuard || InspectWindowChain == nullptr)
        return;
    InspectWindowChain->Destroy();
}

void PostRunCommand(uint16_t code)
{
    EngineInputMailbox.KeyModifierBits = 0;
    if (code & 0x8000) {
        EngineInputMailbox.EngineKeyCode = code;
    } else if (code == kRunForceBreak) {
        if (ExecStateCode == ExecState::kGoRunning)
            ExecStateCode = ExecState::kStopWanted;
        EngineInputMailbox.EngineKeyCode = 0;
        EngineInputMailbox.character = 0x1B;
    } else if (code >= kRunStep && code <= kRunBreakpoint) {
        EngineInputMailbox.EngineKeyCode = kRunCommands[code - 1].keyCode;
        EngineInputMailbox.KeyModifierBits = kRunCommands[code - 1].modifiers;
    }
    // The command runs at the current code window's next timer message, after
    // the caller has returned.
    if (CurrentCodeWindow)
        CurrentCodeWindow->PostTimer(0);
}

void WaitWhileTargetRuns()
{
    uint32_t start = GetTickCountMs();
    // The engine polls with the running-target wait state during long commands
    // and command files too; only a target that really steps gets the Esc. A
    // GO runs on, as a free one does, and its system calls are served
    // whatever window has the keyboard.
    // Each round must resume the engine; when it cannot be resumed now (an
    // error or a request is pending) waiting would only freeze the interface.
    while ((EngineWaitState & 8) && (RunState & 1) && ExecStateCode != ExecState::kGoRunning && CurrentCodeWindow &&
           EngineResumable() && FatalExitFlags == 0) {
        EngineInputMailbox.character = 0x1B;
        EngineInputMailbox.EngineKeyCode = 0;
        EngineInputMailbox.KeyModifierBits = 0;
        CurrentCodeWindow->ExecuteEngine();
        if (GetTickCountMs() - start > kStopWaitMilliseconds)
            break;
    }
    StatusPollHold = 0;
}
