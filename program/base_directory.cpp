// The loaded program's directory, against which relative file names of the
// commands are resolved.
#include "engine/strfuncs.h"
#include "program/source_files.h"

char BaseDirectory[kDirectorySize];
char LoadedFileDirectory[kDirectorySize];

namespace {
bool IsRooted(const char* name) { return name[0] == '\\' || name[0] == '/' || (name[0] && name[1] == ':'); }
}   // namespace

int PrefixBaseDir(char* name, std::size_t size)
{
    if (!BaseDirectory[0] || (name[0] != '.' && IsRooted(name)))
        return 0;
    return JoinPath(name, size, BaseDirectory, name) ? 1 : 0;   // a cut name would name another file
}

void SetBaseDirectory(const char* directory)
{
    char saved[kCurrentDirSize];
    GetCurrentDir(saved, sizeof saved);
    StrCopyLen(BaseDirectory, directory);
    if (SetCurrentDir(directory) == 0) {
        GetCurrentDir(BaseDirectory, sizeof BaseDirectory);
        SetCurrentDir(saved);
    } else {
        GetCurrentDir(BaseDirectory, sizeof BaseDirectory);
    }
}
