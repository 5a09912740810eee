// Ownership by a held lock (flock): the kernel lets it go when the process
// ends, however it ends. A remover may take the lock of a file made a moment
// ago, before its maker locked it; the maker then finds its name gone and
// makes another.
#include "platform/system/owned_paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/system/files.h"

namespace {

constexpr std::size_t kUniqueLength = 6;   // the "XXXXXX" of mkstemp
constexpr int kMakeAttempts = 8;

// The name still names the file or folder open as fd.
bool StillNamed(int fd, const std::string& path)
{
    struct stat held, named;
    return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino;
}

int MakeFile(char* pattern) { return mkostemp(pattern, O_CLOEXEC); }

int MakeFolder(char* pattern)
{
    if (mkdtemp(pattern) == nullptr)
        return -1;
    int fd = open(pattern, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        rmdir(pattern);
    return fd;
}

int MakeOwned(std::string& pattern, int (*make)(char*))
{
    const std::string unique = pattern;
    for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
        pattern = unique;
        int fd = DescriptorAboveZero(make(pattern.data()));
        if (fd < 0)
            return -1;
        // Waits for a remover that holds it, then sees whether it went.
        if (flock(fd, LOCK_EX) == 0 && StillNamed(fd, pattern))
            return fd;
        close(fd);
    }
    return -1;
}

bool IsLeftoverName(const std::string& name, const std::string& prefix)
{
    if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Removes the file or folder when no process holds its lock; a link is
// never followed.
void RemoveIfUnowned(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path)) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    close(fd);
}

}   // namespace

int MakeOwnedFile(std::string& pattern) { return MakeOwned(pattern, MakeFile); }

int MakeOwnedFolder(std::string& pattern) { return MakeOwned(pattern, MakeFolder); }

void RemoveUnownedLeftovers(const std::string& directory, const std::string& prefix)
{
    const std::string parent = directory.empty() || directory.back() == '/' ? directory : directory + "/";
    for (const std::string& name : ListDirectory(directory.empty() ? "." : directory.c_str()))
        if (IsLeftoverName(name, prefix))
            RemoveIfUnowned(parent + name);
}
