// The plug-in bridge before the plug-in can be loaded: there is no library
// to load, the status entry is the stub, and notices reach it as they will
// reach the library.
#include "target/plugin_bridge.h"

#include "engine/task.h"

namespace {

PluginTimerSender TimerSender = nullptr;

int StatusStub(uint16_t)
{
    return -1;
}

void CallStatusEntry(void* code)
{
    NolNtcStsChg(*static_cast<uint16_t*>(code));
}

}  // namespace

int (*NolNtcStsChg)(uint16_t code) = StatusStub;

int LoadPlugin(void*, uint32_t)
{
    return -1;
}

int UnloadPlugin()
{
    return 0;
}

void SetPluginTimerWindow(PluginTimerSender send)
{
    TimerSender = send;
}

void NotifyPluginStatus(uint16_t code)
{
    SwitchToGuiStack(CallStatusEntry, &code);
}
