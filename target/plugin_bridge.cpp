// Until the plug-in interface is built there is no plug-in to load: the
// debugger always runs without one.
#include "target/plugin_bridge.h"

namespace {
PluginTimerSender TimerSender = nullptr;
}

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
