// Loading and unloading the plug-in library, its entry points and their
// stubs, the status notices, and the hand-over of its requests to the
// engine through the first code window's timer.
#include "target/plugin_bridge.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "engine/strfuncs.h"
#include "engine/task.h"
#include "target/plugin_internal.h"
#include "target/run_control.h"

namespace {

constexpr int kRequestSends = 1000;

void* Library = nullptr;
std::string LibraryPath;
std::atomic<std::thread::id> InterfaceThread;
PluginTimerSender TimerSender = nullptr;
PluginTimerReady TimerReady = nullptr;
int NoticeDepth = 0;

int InitStub(void*, uint32_t, const RuvaruCallbacks*) { return -1; }
int ExitStub() { return -1; }
int LevelStub(uint32_t, uint32_t, uint32_t) { return -1; }
int StatusStub(uint16_t) { return -1; }

void UseStubs()
{
    NolInit = InitStub;
    NolExit = ExitStub;
    NolGetImpLvl = LevelStub;
    NolNtcStsChg = StatusStub;
}

void ReleaseLibrary()
{
    UseStubs();
    // A thread that NolExit left running would go on in unmapped code: a
    // library whose threads called the debugger stays mapped.
    if (TakePluginThreadsCalled())
        if (void* kept = dlopen(LibraryPath.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(kept);
    dlclose(Library);
    Library = nullptr;
}

template <class Entry> bool TakeExport(const char* name, Entry* entry)
{
    *entry = reinterpret_cast<Entry>(dlsym(Library, name));
    return *entry != nullptr;
}

void CallStatusEntry(void* code) { CallPluginStatusChange(*static_cast<uint16_t*>(code)); }

}   // namespace

RuvaruInitEntry NolInit = InitStub;
RuvaruExitEntry NolExit = ExitStub;
RuvaruLevelEntry NolGetImpLvl = LevelStub;
RuvaruStatusEntry NolNtcStsChg = StatusStub;

bool CalledOnInterfaceThread() { return std::this_thread::get_id() == InterfaceThread.load(); }

bool InPluginNotice() { return NoticeDepth != 0; }

int LoadPlugin(const char* directory, void* instance, uint32_t argument)
{
    // Only an absolute path: dlopen searches for a name without a '/', and
    // a relative one would depend on the working directory.
    if (Library || directory == nullptr || directory[0] != '/')
        return -1;
    std::string path = directory;
    if (path.back() != '/')
        path += '/';
    path += kPluginFileName;
    Library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (Library == nullptr)
        return -1;
    LibraryPath = path;
    RuvaruInitEntry init;
    RuvaruExitEntry exit;
    RuvaruLevelEntry level;
    RuvaruStatusEntry status;
    if (!TakeExport("NolInit", &init) || !TakeExport("NolExit", &exit) || !TakeExport("NolGetImpLvl", &level) ||
        !TakeExport("NolNtcStsChg", &status)) {
        ReleaseLibrary();
        return -1;
    }
    InterfaceThread = std::this_thread::get_id();
    OpenPluginCalls();
    int refused;
    {
        const InsideThePlugin inside;
        refused = init(instance, argument, PluginCallbackTable());
    }
    if (refused != 0) {
        ClosePluginCalls();
        ReleaseLibrary();
        return -1;
    }
    NolInit = init;
    NolExit = exit;
    NolGetImpLvl = level;
    NolNtcStsChg = status;
    return 0;
}

int UnloadPlugin()
{
    if (Library) {
        // From here the plug-in's own threads are refused, so that none
        // waits for an interface that is going.
        ClosePluginCalls();
        {
            const InsideThePlugin inside;
            NolExit();
        }
        ReleaseLibrary();
    }
    return 0;
}

void SetPluginTimerWindow(PluginTimerSender send, PluginTimerReady ready)
{
    TimerSender = send;
    TimerReady = ready;
}

void CallPluginStatusChange(uint16_t code)
{
    const InsideThePlugin inside;
    ++NoticeDepth;
    NolNtcStsChg(code);
    --NoticeDepth;
}

void NotifyPluginStatus(uint16_t code)
{
    // The plug-in's break ends with the run it was asked of: left by a run
    // that ended without it (a step), it would stop the next one at once.
    if (code == kPluginTargetStopped && ForceBreakFlag == kPluginBreakKind)
        ForceBreakFlag = 0;
    SwitchToGuiStack(CallStatusEntry, &code);
}

// The engine takes a request after a yield: inside a notice, or with the
// engine itself below on this stack, a resume would enter it twice; only
// the interface's thread sends the timer, and only a timer that resumes
// the engine serves it.
bool EngineTakesPluginRequests()
{
    return TimerSender != nullptr && CalledOnInterfaceThread() && !InPluginNotice() && !EngineInTaskFlag &&
        !ForcedStackSwitchFlag && PluginRequest.code == PluginRequestCode::kNone &&
        (TimerReady == nullptr || TimerReady());
}

int SendPluginRequest(PluginRequestCode code, uint32_t argument, const char* name)
{
    if (!EngineTakesPluginRequests())
        return 1;
    PluginRequest.argument = argument;
    StrCopyLen(PluginRequest.name, name ? name : "");
    PluginRequest.code = code;
    // A request being served may yield on the way (to bring a window
    // forward): each send lets it go on, until it is done.
    for (int i = 0; i < kRequestSends && PluginRequest.code != PluginRequestCode::kNone; ++i)
        TimerSender();
    if (PluginRequest.code != code)
        return 0;
    PluginRequest.code = PluginRequestCode::kNone;
    return 1;
}
