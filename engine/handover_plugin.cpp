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
template <class Show> void ShowInCodePane(Show show)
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

void ServeRequest(PluginRequestCode code, uint32_t argument)
{
    using enum PluginRequestCode;
    switch (code) {
    case kShowSourceLine:
        ShowInCodePane([&] { ShowCodeAt(PluginRequest.name, argument); });
        break;
    case kShowCode:
        ShowInCodePane([&] {
            CodePaneAddress = argument;
            SetPaneMode(1);
            DrawDisasm(0);
        });
        break;
    case kShowMemory:
        LeaveRequest(RequestActivateWindow, MemoryWindowKind, argument, 0);
        YieldToGui();
        break;
    case kGo:
        KeyRunCommand(0);
        break;
    case kStep:
        KeyRunCommand(3);
        break;   // trace one step
    case kStop:
        // Only a running target: a break left for later would end the next run.
        if (RunState & kRunRunning)
            RequestForceBreak(1);
        break;
    case kSetBreakpoint:
        ChangeBreakpoint(SetBreakpointAt, argument);
        break;
    case kClearBreakpoint:
        ChangeBreakpoint(ClearBreakpointAt, argument);
        break;
    case kRefresh:
        UiRequestCode = RequestRefreshWindows;
        break;
    case kPcChanged:
        DrawDisasm(0);
        UiRequestCode = RequestRefreshWindows;
        break;
    default:
        break;
    }
}

// The request is over however its service ends: an abort to the prompt
// loop (a free run that stops at once, an error) leaves through here too,
// and a request left being served would refuse every later one.
class RequestInService {
public:
    RequestInService() { PluginRequest.code = PluginRequestCode::kBeingServed; }   // a second is not run twice
    ~RequestInService() { PluginRequest.code = PluginRequestCode::kNone; }
    RequestInService(const RequestInService&) = delete;
    RequestInService& operator=(const RequestInService&) = delete;
};

}   // namespace

void ServicePluginRequest()
{
    const PluginRequestCode code = PluginRequest.code;
    const RequestInService inService;
    ServeRequest(code, PluginRequest.argument);
}
