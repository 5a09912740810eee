// The temporary files of the definition store ("ifdef$.$$$", the
// preprocessed definition file, and "evdio.$$$", the pages carried over a
// store reset) live in a directory of their own, made once per run under
// TMP, TEMP or the current directory, readable by the user only, and are
// created exclusively, never through a link.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kIoTempPathSize = 256;

enum class IoTempStatus {
    Ok,
    TooLong,   // TMP or TEMP leaves no room for the path
    Failed,    // the directory cannot be made
};

// The file's path in the private directory (made on first use).
IoTempStatus IoTempPath(const char* name, char (&path)[kIoTempPathSize]);
// A new, empty file at the path, read and write; an older file of ours
// under that name goes first. The handle or -1.
int32_t IoTempCreate(const char* path);
