// The plug-in bridge: the entry points of the plug-in library and the
// status notices the engine sends it.
#pragma once

#include <cstdint>

// PluginStatusCode values.
constexpr uint16_t kPluginTargetStarted = 4;
constexpr uint16_t kPluginProgramLoaded = 0x50;
constexpr uint16_t kPluginTargetStopped = 0x68;

// The library's status entry; a stub that answers -1 while no library is
// loaded.
extern int (*NolNtcStsChg)(uint16_t code);

// Tells the plug-in of a status change, on the interface's stack when called
// from the engine task.
void NotifyPluginStatus(uint16_t code);
