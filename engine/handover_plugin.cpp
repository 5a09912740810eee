// Requests of the plug-in, served inside the task after a yield.
#include "engine/handover.h"

#include "engine/breakpoints.h"
#include "engine/codepane.h"
#include "engine/keyinput.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "target/run_control.h"

namespace {

constexpr uint16_t RequestRefreshWindows = 6;
constexpr uint16_t RequestBreakWindow = 7;
constexpr uint16_t RequestActivateWindow = 28;
constexpr uintptr_t FirstCodeWindowKind = 12;
constexpr uintptr_t MemoryWindowKind = 1;

void LeaveRequest(uint16_t code, uintptr_t a1, uintptr_t a2 = 0, uintptr_t a3 = 0)
{
    UiRequestArgs.a1 = a1;
    UiRequestArgs.a2 = a2;
    UiRequestArgs.a3 = a3;
    UiRequestCode = code;
}

// Shows code in the first code window's pane, then returns to the region
// that was current.
template <class Show>
void ShowInCodePane(Show show)
{
    LeaveRequest(RequestActivateWindow, FirstCodeWindowKind);
    YieldToGui();
    uint16_t previous = TextScreen.region;
    SwitchRegion(previous, kRegionCode);
    show();
    SwitchRegion(kRegionCode, previous);
}

void ChangeBreakpoint(int (*change)(uint32_t), uint32_t address)
{
    change(address);
    LeaveRequest(RequestBreakWindow, 1);
    YieldToGui();
    DrawDisasm(0);
}

void ServeRequest(uint32_t code, uint32_t argument)
{
    switch (code) {
    case 1:
        ShowInCodePane([&] { ShowCodeAt(PluginRequest.name, argument); });
        break;
    case 2:
        ShowInCodePane([&] {
            CodePaneAddress = argument;
            SetPaneMode(1);
            DrawDisasm(0);
        });
        break;
    case 3:
        LeaveRequest(RequestActivateWindow, MemoryWindowKind, argument, 0);
        YieldToGui();
        break;
    case 4: KeyRunCommand(0); break;   // go
    case 5: KeyRunCommand(3); break;   // trace one step
    case 6: RequestForceBreak(1); break;
    case 7: ChangeBreakpoint(SetBreakpointAt, argument); break;
    case 8: ChangeBreakpoint(ClearBreakpointAt, argument); break;
    case 9: UiRequestCode = RequestRefreshWindows; break;
    case 10:
        DrawDisasm(0);
        UiRequestCode = RequestRefreshWindows;
        break;
    default: break;
    }
}

}  // namespace

void ServicePluginRequest()
{
    uint32_t code = PluginRequest.code;
    PluginRequest.code = PluginRequestBeingServed;   // a second request is not run twice
    ServeRequest(code, PluginRequest.argument);
    PluginRequest.code = 0;
}
