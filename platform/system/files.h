// The file layer under the engine's FileOpen family, over POSIX. Names come
// from files, options and the user as the original file system took them:
// '\' separates directories, and a name that does not exist as given is
// matched case-insensitively, component by component.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The path to use for `name`: separators turned into '/', then each
// component that does not exist as given replaced by the one entry of its
// directory that equals it ignoring ASCII case. Components that match
// nothing are kept as given (so a new file is created under that name).
std::string ResolveFileName(const char* name);

// open(2) on the resolved name; the descriptor (never 0) or -1.
int SysOpenFile(const char* name, int flags, int permissions = 0644);
// The descriptor, moved to another number when it is 0 (closing 0).
int DescriptorAboveZero(int fd);
// What tells one version of a file from the next: its size and the time
// it was last written, in nanoseconds.
struct FileStamp {
    int64_t size;
    int64_t modified;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the resolved name; false when the file cannot be looked at.
bool SysFileStamp(const char* name, FileStamp* stamp);
// unlink(2) on the resolved name; 0 or -1.
int SysDeleteFile(const char* name);

// The names of the entries of a directory (the name resolved as above), in
// no particular order; empty when it cannot be read.
std::vector<std::string> ListDirectory(const char* directory);

// The directory of the running program, with its trailing '/'.
std::string ProgramFileDirectory();
