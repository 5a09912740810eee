// System helpers of the engine: sleep, current directory, environment and
// the legacy address forms.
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

const char* const* GetEnvironmentBlock() { return environ; }
