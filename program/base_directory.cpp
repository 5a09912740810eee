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
    return JoinPath(name, size, BaseDirectory, name) ? 1 : 0;   // a cut name would name another file
}

void BaseDirectoryFromCurrent()
{
    if (GetCurrentDir(BaseDirectory, sizeof BaseDirectory) != 0)
        StrCopyLen(BaseDirectory, ".");   // the current directory, whatever its length
}

bool SetBaseDirectory(const char* directory)
{
    const SavedCurrentDir saved;
    if (!saved.Held())
        return false;
    if (SetCurrentDir(directory) != 0) {
        BaseDirectoryFromCurrent();
        return true;
    }
    char full[kDirectorySize];
    // Too long as a full path: as given, it names the directory from the
    // current one, which stays.
    const char* kept = GetCurrentDir(full, sizeof full) == 0 ? full : directory;
    if (std::strlen(kept) >= sizeof BaseDirectory)
        return false;
    StrCopyLen(BaseDirectory, kept);
    return true;
}
