// The bridge to the optional plug-in library "ruvaru": loading it at start,
// unloading it at exit, the callback table it is handed, the window its
// requests are served through, and the status notices the engine sends it.
#pragma once

#include <cstdint>

#include "engine/handover.h"
#include "target/plugin_interface.h"

// PluginStatusCode values.
constexpr uint16_t kPluginTargetStarted = RUVARU_STATUS_TARGET_STARTED;
constexpr uint16_t kPluginProgramLoaded = RUVARU_STATUS_PROGRAM_LOADED;
constexpr uint16_t kPluginTargetStopped = RUVARU_STATUS_TARGET_STOPPED;

// The file name of the library in the program directory.
constexpr const char* kPluginFileName = "libruvaru.so";

// Loads the library by its full path in `directory` (the program
// directory, native, with or without its trailing '/'); never through a
// search path. 0 when all four exports exist and NolInit took the table,
// else -1 with the stubs in place (the debugger runs without a plug-in).
// The calling thread becomes the one the callbacks answer on.
int LoadPlugin(const char* directory, void* instance, uint32_t argument);
// NolExit, then the library is released and the stubs are back; 0.
int UnloadPlugin();

// The library's entry points; stubs that answer -1 while none is loaded.
extern RuvaruInitEntry NolInit;
extern RuvaruExitEntry NolExit;
extern RuvaruLevelEntry NolGetImpLvl;   // never called
extern RuvaruStatusEntry NolNtcStsChg;

// Tells the plug-in of a status change, on the interface's stack when called
// from the engine task; CallPluginStatusChange calls it directly.
void NotifyPluginStatus(uint16_t code);
void CallPluginStatusChange(uint16_t code);

// How the bridge makes the interface serve a request at once: the frame
// hands over a sender of the timer message to the first code window, and
// what tells whether that message would resume the engine now (none:
// always).
using PluginTimerSender = void (*)();
using PluginTimerReady = bool (*)();
void SetPluginTimerWindow(PluginTimerSender send, PluginTimerReady ready = nullptr);

// Leaves the request and sends the timer message until the engine has
// done it (at most 1000 times). 0 taken; 1 not taken, and then withdrawn,
// so that it is never run later: no sender, a timer that would not resume
// the engine now, another request pending, a notice or the engine running
// on the stack, which a resume must not enter, or not the interface's
// thread.
int SendPluginRequest(PluginRequestCode code, uint32_t argument, const char* name = nullptr);

// Calls the plug-in makes from threads of its own are carried to the
// interface's thread: the waker, called on any thread, has that thread call
// ServePluginThreadCalls soon; without one such calls are refused. Serving
// answers every call it can; true when some still wait (a request the
// engine cannot take yet), to be served again a little later.
using PluginCallWaker = void (*)();
void SetPluginCallWaker(PluginCallWaker wake);
bool ServePluginThreadCalls();

// The table handed to NolInit.
const RuvaruCallbacks* PluginCallbackTable();
