// The loaded program's directory, against which relative file names of the
// commands are resolved.
#include <cstring>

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
    std::size_t base = std::strlen(BaseDirectory);
    if (base + 1 + std::strlen(name) >= size)
        return 0;   // cut, it would name another file
    std::memmove(name + base + 1, name, std::strlen(name) + 1);
    std::memcpy(name, BaseDirectory, base);
    name[base] = '\\';
    return 1;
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
