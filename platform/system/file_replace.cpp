#include "platform/system/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/owned_paths.h"

namespace {

constexpr mode_t kNewFileMode = 0644;

struct Replacement {
    int fd;
    std::string temporary, name;
};
std::vector<Replacement> Pending;

// The pending replacement of fd, taken out of the list; false when fd is
// none.
bool TakePending(int fd, Replacement* out)
{
    for (auto it = Pending.begin(); it != Pending.end(); ++it) {
        if (it->fd == fd) {
            *out = *it;
            Pending.erase(it);
            return true;
        }
    }
    return false;
}

// Every byte, or false: a short write is a failure too.
bool WriteAll(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}   // namespace

int BeginFileReplacement(const char* name)
{
    if (name == nullptr || *name == '\0')
        return -1;
    Replacement r{-1, {}, ResolveFileName(name)};
    r.temporary = r.name + ".XXXXXX";
    r.fd = MakeOwnedFile(r.temporary);
    if (r.fd < 0)
        return -1;
    Pending.push_back(r);
    struct stat old { };
    if (fchmod(r.fd, stat(r.name.c_str(), &old) == 0 ? (old.st_mode & 07777) : kNewFileMode) == 0)
        return r.fd;
    AbandonFileReplacement(r.fd);
    return -1;
}

bool FinishFileReplacement(int fd)
{
    Replacement r;
    if (!TakePending(fd, &r))
        return false;
    bool done = fsync(fd) == 0;
    done = close(fd) == 0 && done;
    if (done && std::rename(r.temporary.c_str(), r.name.c_str()) == 0)
        return true;
    std::remove(r.temporary.c_str());
    return false;
}

void AbandonFileReplacement(int fd)
{
    Replacement r;
    if (!TakePending(fd, &r))
        return;
    close(fd);
    std::remove(r.temporary.c_str());
}

bool ReplaceFileContents(const char* name, const std::string& bytes)
{
    const int fd = BeginFileReplacement(name);
    if (fd < 0)
        return false;
    if (WriteAll(fd, bytes))
        return FinishFileReplacement(fd);
    AbandonFileReplacement(fd);
    return false;
}

void RemoveReplacementLeftovers(const char* name)
{
    const std::string path = ResolveFileName(name);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        RemoveUnownedLeftovers(".", path + ".");
    else
        RemoveUnownedLeftovers(path.substr(0, slash + 1), path.substr(slash + 1) + ".");
}
