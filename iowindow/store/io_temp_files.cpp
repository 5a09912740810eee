/*
 * Gives the store's temporary files their paths in one folder per run. The folder is made on first
 * use under the first nonempty TMP, TEMP or TMPDIR, else /tmp. IoTempPath makes the folder on its
 * first call, and IoTempCreate then creates each file there. At exit, or on an ending signal, the
 * two known files and the folder are removed.
 */
#include "iowindow/store/io_temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/ending_signals.h"
#include "platform/system/owned_paths.h"

namespace {

constexpr const char* kFolderPrefix = "veldrin-io-";
// Only these names are removed before rmdir. rmdir fails on a folder that is not empty, so any
// other file left there keeps the folder.
constexpr const char* kTempFiles[] = {"ifdef$.$$$", "evdio.$$$"};

std::string PrivateDirectory;

void RemovePrivateDirectory()
{
    if (PrivateDirectory.empty())
        return;
    for (const char* name : kTempFiles)
        unlink((PrivateDirectory + "/" + name).c_str());
    rmdir(PrivateDirectory.c_str());
}

// TMP, else TEMP, else where programs on this system put theirs.
std::string TempParent()
{
    // A variable that is set but empty is skipped.
    for (const char* variable : {"TMP", "TEMP", "TMPDIR"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return "/tmp";
}

// The folder and its files go also when a signal ends the debugger.
void RemoveOnSignal()
{
    for (const char* name : kTempFiles)
        RemoveOnEndingSignal((PrivateDirectory + "/" + name).c_str());
    RemoveOnEndingSignal(PrivateDirectory.c_str());
}

IoTempStatus MakePrivateDirectory()
{
    if (!PrivateDirectory.empty())
        return IoTempStatus::Ok;
    std::string pattern = TempParent();
    if (pattern.back() != '/' && pattern.back() != '\\')
        pattern += '/';
    pattern += kFolderPrefix;
    pattern += "XXXXXX";
    // Checks the folder pattern only; IoTempPath checks again once the file name is added.
    if (pattern.size() >= kIoTempPathSize)
        return IoTempStatus::TooLong;
    // The descriptor stays open, and the folder owned, for the run.
    if (MakeOwnedFolder(pattern) < 0)
        return IoTempStatus::Failed;
    PrivateDirectory = pattern;
    // Registered once per run, because PrivateDirectory is no longer empty after this.
    std::atexit(RemovePrivateDirectory);
    RemoveOnSignal();
    return IoTempStatus::Ok;
}

}   // namespace

void RemoveIoTempLeftovers()
{
    // The current folder too: where the folder went before.
    for (const std::string& parent : {TempParent(), std::string(".")})
        RemoveUnownedLeftovers(parent, kFolderPrefix);
}

IoTempStatus IoTempPath(const char* name, char (&path)[kIoTempPathSize])
{
    path[0] = '\0';
    if (IoTempStatus status = MakePrivateDirectory(); status != IoTempStatus::Ok)
        return status;
    // snprintf's return is the length it wanted, so a value at or past the buffer size means the
    // path was cut.
    int length = std::snprintf(path, sizeof path, "%s/%s", PrivateDirectory.c_str(), name);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) {
        path[0] = '\0';
        return IoTempStatus::TooLong;
    }
    return IoTempStatus::Ok;
}

int32_t IoTempCreate(const char* path)
{
    // Removing any older file first lets O_EXCL succeed. O_NOFOLLOW refuses a link as the last
    // part of the path.
    unlink(path);
    int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd > 0 ? fd : -1;
}
