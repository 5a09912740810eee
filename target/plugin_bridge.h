// The bridge to the optional plug-in library "ruvaru": loading it at start,
// unloading it at exit, the window its requests are served through, and the
// status notices the engine sends it.
#pragma once

#include <cstdint>

// PluginStatusCode values.
constexpr uint16_t kPluginTargetStarted = 4;
constexpr uint16_t kPluginProgramLoaded = 0x50;
constexpr uint16_t kPluginTargetStopped = 0x68;

// 0 when the plug-in was loaded and accepted the callbacks, else -1 (no
// plug-in: the debugger runs without one).
int LoadPlugin(void* instance, uint32_t argument);
int UnloadPlugin();

// How the bridge makes the interface serve a request at once: the frame
// hands over a sender of the timer message to the first code window.
using PluginTimerSender = void (*)();
void SetPluginTimerWindow(PluginTimerSender send);

// The library's status entry; a stub that answers -1 while no library is
// loaded.
extern int (*NolNtcStsChg)(uint16_t code);

// Tells the plug-in of a status change, on the interface's stack when called
// from the engine task.
void NotifyPluginStatus(uint16_t code);
