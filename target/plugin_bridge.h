// The bridge to the optional plug-in library "ruvaru": loading it at start,
// unloading it at exit, and the window its requests are served through.
#pragma once

#include <cstdint>

// 0 when the plug-in was loaded and accepted the callbacks, else -1 (no
// plug-in: the debugger runs without one).
int LoadPlugin(void* instance, uint32_t argument);
int UnloadPlugin();

// How the bridge makes the interface serve a request at once: the frame
// hands over a sender of the timer message to the first code window.
using PluginTimerSender = void (*)();
void SetPluginTimerWindow(PluginTimerSender send);
