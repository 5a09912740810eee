// The callback table handed to the plug-in: every slot answers only on the
// interface's thread; the slots that show, run or set breakpoints hand a
// request to the engine, the others act at once (plugin_access.cpp).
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

int Stop() { return Request(PluginRequestCode::kStop); }

int SetBreakpoint(uint32_t address) { return StoppedRequest(PluginRequestCode::kSetBreakpoint, address); }

int ClearBreakpoint(uint32_t address) { return StoppedRequest(PluginRequestCode::kClearBreakpoint, address); }

// The slot as the plug-in calls it: refused on any other thread, since the
// engine's state belongs to the interface's.
template <auto Slot> struct OnInterfaceThread;
template <class... A, int (*Slot)(A...)> struct OnInterfaceThread<Slot> {
    static int Call(A... arguments)
    {
        if (!OnPluginThread())
            return RUVARU_WRONG_THREAD;
        return Slot(arguments...);
    }
};
template <auto Slot> constexpr auto Checked = &OnInterfaceThread<Slot>::Call;

constexpr RuvaruPlainCall kNotSupported = Checked<NotSupported>;

const RuvaruCallbacks Table = {
    Checked<NoOperation>,             // 0
    Checked<NoOperation>,             // 1
    Checked<InterfaceLevel>,          // 2
    Checked<PluginReadMemory>,        // 3
    Checked<PluginWriteMemory>,       // 4
    Checked<PluginReadRegister>,      // 5
    Checked<PluginWriteRegister>,     // 6
    Checked<PluginSymbolToAddress>,   // 7
    Checked<PluginAddressToSymbol>,   // 8
    Checked<IsRunning>,               // 9
    Checked<ShowSource>,              // 10
    Checked<ShowCode>,                // 11
    Checked<ShowMemory>,              // 12
    Checked<PluginSourceLocation>,    // 13
    Checked<Go>,                      // 14
    Checked<Step>,                    // 15
    Checked<Stop>,                    // 16
    kNotSupported,                    // 17
    Checked<Query>,                   // 18
    Checked<SetBreakpoint>,           // 19
    Checked<ClearBreakpoint>,         // 20
    Checked<NoOperation>,             // 21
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
