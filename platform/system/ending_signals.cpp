#include "platform/system/ending_signals.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kMaxPaths = 8;
constexpr std::size_t kPathSize = 256;

// Filled before Count grows, so that the handler reads whole paths only.
char Paths[kMaxPaths][kPathSize];
volatile std::sig_atomic_t Count = 0;
bool Installed = false;

// unlink, rmdir and raise are async-signal-safe. The handler was reset to
// the default on entry: the raised signal ends the process once it returns.
void RemoveAndEnd(int signal)
{
    for (int i = 0; i < Count; ++i)
        if (unlink(Paths[i]) != 0)
            rmdir(Paths[i]);
    raise(signal);
}

void InstallHandlers()
{
    Installed = true;
    for (int signal : kEndingSignals) {
        struct sigaction old { };
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action { };
        action.sa_handler = RemoveAndEnd;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (int other : kEndingSignals)
            sigaddset(&action.sa_mask, other);
        sigaction(signal, &action, nullptr);
    }
}

}   // namespace

bool RemoveOnEndingSignal(const char* path)
{
    if (Count == kMaxPaths || std::strlen(path) >= kPathSize)
        return false;
    std::strcpy(Paths[Count], path);
    Count = Count + 1;
    if (!Installed)
        InstallHandlers();
    return true;
}
