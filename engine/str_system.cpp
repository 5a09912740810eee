// System helpers of the engine: sleep, current directory, environment and
// the legacy address forms.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/strfuncs.h"
#include "platform/system/files.h"

extern char** environ;

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int GetCurrentDir(char* buffer, std::size_t size)
{
    if (size == 0)
        return -1;
    if (getcwd(buffer, size) == nullptr) {
        buffer[0] = '\0';
        return -1;
    }
    return 0;
}

int SetCurrentDir(const char* path)
{
    if (path == nullptr || *path == '\0')
        return -1;
    return chdir(ResolveFileName(path).c_str()) == 0 ? 0 : -1;
}

SavedCurrentDir::SavedCurrentDir()
    : handle_(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC))
{
}

SavedCurrentDir::~SavedCurrentDir()
{
    if (handle_ < 0)
        return;
    [[maybe_unused]] const int back = fchdir(handle_);   // it was current; nothing is left to do if it failed
    close(handle_);
}

const char* const* GetEnvironmentBlock() { return environ; }
