// The temporary files of the definition store ("ifdef$.$$$", the
// preprocessed definition file, and "evdio.$$$", the pages carried over a
// store reset) live in a directory of their own, veldrin-io-xxxxxx, made
// once per run under TMP, TEMP, TMPDIR or /tmp, readable by the user only,
// owned by the run (platform/system/owned_paths.h) and removed at its end,
// also when a signal ends it. The files are created exclusively, never
// through a link.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kIoTempPathSize = 256;

enum class IoTempStatus {
    Ok,
    TooLong,   // TMP or TEMP leaves no room for the path
    Failed,    // the directory cannot be made
};

// Removes the folders of debuggers that ended without removing theirs (a
// crash, a kill), from the temporary folder and the current one.
void RemoveIoTempLeftovers();

// The file's path in the private directory (made on first use).
IoTempStatus IoTempPath(const char* name, char (&path)[kIoTempPathSize]);
// A new, empty file at the path, read and write; an older file of ours
// under that name goes first. The handle or -1.
int32_t IoTempCreate(const char* path);
