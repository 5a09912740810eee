// The callback table handed to the plug-in: every slot runs on the
// interface's thread, a call from another thread is carried there
// (plugin_thread_calls.cpp); the slots that show, run or set breakpoints
// hand a request to the engine, the others act at once (plugin_access.cpp).
#include <cstddef>

#include "program/modules.h"
#include "target/plugin_bridge.h"
#include "target/plugin_internal.h"
#include "target/run_control.h"

namespace {

int NoOperation() { return RUVARU_DONE; }

int NotSupported() { return RUVARU_NOT_SUPPORTED; }

int InterfaceLevel(uint32_t, uint32_t, uint32_t* level)
{
    *level = 1;
    return RUVARU_DONE;
}

int IsRunning(uint16_t* running)
{
    *running = TargetRunIndicator ? 1 : 0;
    return RUVARU_DONE;
}

int Query(uint16_t* answer)
{
    *answer = 0;
    return RUVARU_DONE;
}

int Request(PluginRequestCode code, uint32_t argument = 0, const char* name = nullptr)
{
    return SendPluginRequest(code, argument, name) == 0 ? RUVARU_DONE : RUVARU_REQUEST_NOT_TAKEN;
}

// A request that starts or shows something: not while the target runs.
int StoppedRequest(PluginRequestCode code, uint32_t argument = 0)
{
    if (TargetRunIndicator)
        return RUVARU_TARGET_RUNNING;
    return Request(code, argument);
}

int ShowSource(uint32_t address)
{
    if (TargetRunIndicator)
        return RUVARU_TARGET_RUNNING;
    uint32_t line = 0;
    const char* file = FindLineAtOrBefore(address, &line);
    if (file == nullptr)
        return RUVARU_NO_SOURCE_LINE;
    return Request(PluginRequestCode::kShowSourceLine, line, file);
}

int ShowCode(uint32_t address) { return StoppedRequest(PluginRequestCode::kShowCode, address); }

int ShowMemory(uint32_t address) { return StoppedRequest(PluginRequestCode::kShowMemory, address); }

int Go() { return StoppedRequest(PluginRequestCode::kGo); }

int Step() { return StoppedRequest(PluginRequestCode::kStep); }

// Never refused: where the engine cannot take the request now (a request
// in service such as the GO that runs, a notice), the running target is
// asked to break directly, as the request would.
int Stop()
{
    if (SendPluginRequest(PluginRequestCode::kStop, 0) != 0 && (RunState & kRunRunning))
        RequestForceBreak(kPluginBreakKind);
    return RUVARU_DONE;
}

int SetBreakpoint(uint32_t address) { return StoppedRequest(PluginRequestCode::kSetBreakpoint, address); }

int ClearBreakpoint(uint32_t address) { return StoppedRequest(PluginRequestCode::kClearBreakpoint, address); }

// The slot as the plug-in calls it: on the interface's thread at once,
// from any other carried there, since the engine's state belongs to it.
template <auto Slot, PluginSlotKind Kind> struct OnInterfaceThread;
template <class... A, int (*Slot)(A...), PluginSlotKind Kind> struct OnInterfaceThread<Slot, Kind> {
    static int Call(A... arguments)
    {
        auto run = [&] { return Slot(arguments...); };
        auto thunk = [](void* context) { return (*static_cast<decltype(run)*>(context))(); };
        if (CalledOnInterfaceThread())
            return RunOnInterfaceThread(thunk, &run);
        return CarryToInterfaceThread(thunk, &run, Kind);
    }
};
template <auto Slot> constexpr auto AtOnce = &OnInterfaceThread<Slot, PluginSlotKind::kAtOnce>::Call;
template <auto Slot> constexpr auto Requested = &OnInterfaceThread<Slot, PluginSlotKind::kRequest>::Call;

constexpr RuvaruPlainCall kNotSupported = AtOnce<NotSupported>;

const RuvaruCallbacks Table = {
    AtOnce<NoOperation>,             // 0
    AtOnce<NoOperation>,             // 1
    AtOnce<InterfaceLevel>,          // 2
    AtOnce<PluginReadMemory>,        // 3
    AtOnce<PluginWriteMemory>,       // 4
    AtOnce<PluginReadRegister>,      // 5
    AtOnce<PluginWriteRegister>,     // 6
    AtOnce<PluginSymbolToAddress>,   // 7
    AtOnce<PluginAddressToSymbol>,   // 8
    AtOnce<IsRunning>,               // 9
    Requested<ShowSource>,           // 10
    Requested<ShowCode>,             // 11
    Requested<ShowMemory>,           // 12
    AtOnce<PluginSourceLocation>,    // 13
    Requested<Go>,                   // 14
    Requested<Step>,                 // 15
    AtOnce<Stop>,                    // 16
    kNotSupported,                   // 17
    AtOnce<Query>,                   // 18
    Requested<SetBreakpoint>,        // 19
    Requested<ClearBreakpoint>,      // 20
    AtOnce<NoOperation>,             // 21
    {kNotSupported, kNotSupported, kNotSupported, kNotSupported, kNotSupported, kNotSupported,
     kNotSupported, kNotSupported, kNotSupported, kNotSupported, kNotSupported, kNotSupported,
     kNotSupported, kNotSupported, kNotSupported, kNotSupported, kNotSupported, kNotSupported,
     kNotSupported, kNotSupported, kNotSupported},   // 22..42
};

constexpr std::size_t kSlots = 43;
static_assert(sizeof Table == kSlots * sizeof(RuvaruPlainCall), "43 slots, no padding");
static_assert(offsetof(RuvaruCallbacks, notSupported) == 22 * sizeof(RuvaruPlainCall));

}   // namespace

const RuvaruCallbacks* PluginCallbackTable() { return &Table; }
