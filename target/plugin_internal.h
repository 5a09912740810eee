// Shared between the plug-in bridge's files.
#pragma once

#include <cstdint>

#include "target/plugin_interface.h"

// True on the thread that loaded the library (the interface's).
bool CalledOnInterfaceThread();
// True while NolNtcStsChg runs.
bool InPluginNotice();
// False when a request left now would not be served: no sender, another
// request pending, a notice or the engine running on the stack, or not
// the interface's thread.
bool EngineTakesPluginRequests();

// The kind of break the plug-in's stop asks of a running target.
constexpr int kPluginBreakKind = 1;

// The callbacks that act at once, on the caller's stack.
int PluginReadMemory(uint32_t address, uint32_t count, uint16_t* countRead, void* buffer);
int PluginWriteMemory(uint32_t address, uint32_t count, const void* buffer, uint16_t* countWritten);
int PluginReadRegister(uint16_t number, uint32_t* value);
int PluginWriteRegister(uint16_t number, uint32_t value);
int PluginSymbolToAddress(const char* name, uint32_t* address);
int PluginAddressToSymbol(uint32_t address, char* name, uint32_t* offset);
int PluginSourceLocation(uint32_t address, char* file, char* function, uint16_t* line);

// Calls from the plug-in's own threads (plugin_thread_calls.cpp).
using PluginSlotRun = int (*)(void* context);
// What a callback does: acts at once, or hands the engine a request.
enum class PluginSlotKind { kAtOnce, kRequest };
// A call on the interface's thread; while that thread is inside the
// plug-in it is kept apart from the calls run beside it.
int RunOnInterfaceThread(PluginSlotRun run, void* context);
// A call from any other thread, carried to the interface's thread; the
// caller waits for its answer.
int CarryToInterfaceThread(PluginSlotRun run, void* context, PluginSlotKind kind);
// Calls are taken from the loading of the library until its unloading
// begins; afterwards every call from another thread is refused.
void OpenPluginCalls();
void ClosePluginCalls();
// Whether a thread other than the interface's called since it was last asked.
bool TakePluginThreadsCalled();

// While one lives the interface's thread is inside the plug-in (NolInit,
// a notice, NolExit): calls from other threads do not wait for it.
class InsideThePlugin {
public:
    InsideThePlugin();
    ~InsideThePlugin();
    InsideThePlugin(const InsideThePlugin&) = delete;
    InsideThePlugin& operator=(const InsideThePlugin&) = delete;
};
