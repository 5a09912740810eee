// The plug-in bridge before the plug-in can be loaded: the status entry is
// the stub, and notices reach it as they will reach the library.
#include "target/plugin_bridge.h"

#include "engine/task.h"

namespace {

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

void NotifyPluginStatus(uint16_t code)
{
    SwitchToGuiStack(CallStatusEntry, &code);
}
