#include "iowindow/store/io_temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string PrivateDirectory;

void RemovePrivateDirectory()
{
    if (PrivateDirectory.empty())
        return;
    for (const char* name : {"ifdef$.$$$", "evdio.$$$"})
        unlink((PrivateDirectory + "/" + name).c_str());
    rmdir(PrivateDirectory.c_str());
}

// TMP, else TEMP, else the current directory.
std::string TempParent()
{
    for (const char* variable : {"TMP", "TEMP"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return ".";
}

IoTempStatus MakePrivateDirectory()
{
    if (!PrivateDirectory.empty())
        return IoTempStatus::Ok;
    std::string pattern = TempParent();
    if (pattern.back() != '/' && pattern.back() != '\\')
        pattern += '/';
    pattern += "veldrin-io-XXXXXX";
    if (pattern.size() >= kIoTempPathSize)
        return IoTempStatus::TooLong;
    std::string made = pattern;
    if (mkdtemp(made.data()) == nullptr)
        return IoTempStatus::Failed;
    PrivateDirectory = made;
    std::atexit(RemovePrivateDirectory);
    return IoTempStatus::Ok;
}

}   // namespace

IoTempStatus IoTempPath(const char* name, char (&path)[kIoTempPathSize])
{
    path[0] = '\0';
    if (IoTempStatus status = MakePrivateDirectory(); status != IoTempStatus::Ok)
        return status;
    int length = std::snprintf(path, sizeof path, "%s/%s", PrivateDirectory.c_str(), name);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) {
        path[0] = '\0';
        return IoTempStatus::TooLong;
    }
    return IoTempStatus::Ok;
}

int32_t IoTempCreate(const char* path)
{
    unlink(path);
    int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd > 0 ? fd : -1;
}
