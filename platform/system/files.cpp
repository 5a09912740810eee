#include "platform/system/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

bool EqualNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

// The entry of `directory` that equals `component` ignoring case, or the
// component itself when there is none.
std::string MatchInDirectory(const std::string& directory, const std::string& component)
{
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr)
        return component;
    std::string found = component;
    while (dirent* entry = readdir(dir)) {
        if (EqualNoCase(entry->d_name, component.c_str())) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

std::string Join(const std::string& directory, const std::string& component)
{
    if (directory.empty())
        return component;
    if (directory.back() == '/')
        return directory + component;
    return directory + "/" + component;
}

}   // namespace

std::string ResolveFileName(const char* name)
{
    std::string path = name ? name : "";
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.empty() || Exists(path))
        return path;

    std::string resolved = path[0] == '/' ? "/" : "";
    size_t pos = resolved.size();
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        std::string component = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (component.empty())
            continue;
        std::string candidate = Join(resolved, component);
        if (component != "." && component != ".." && !Exists(candidate))
            candidate = Join(resolved, MatchInDirectory(resolved, component));
        resolved = candidate;
    }
    return resolved;
}

int SysOpenFile(const char* name, int flags, int permissions)
{
    if (name == nullptr || *name == '\0')
        return -1;
    return DescriptorAboveZero(open(ResolveFileName(name).c_str(), flags | O_CLOEXEC, permissions));
}

int DescriptorAboveZero(int fd)
{
    if (fd != 0)
        return fd;
    // 0 means "no file" to callers that keep handles in a word.
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 1);
    close(fd);
    return moved;
}

bool SysFileStamp(const char* name, FileStamp* stamp)
{
    struct stat info { };
    if (name == nullptr || *name == '\0' || stat(ResolveFileName(name).c_str(), &info) != 0)
        return false;
    *stamp = {info.st_size, int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
    return true;
}

int SysDeleteFile(const char* name)
{
    if (name == nullptr || *name == '\0')
        return -1;
    return unlink(ResolveFileName(name).c_str()) == 0 ? 0 : -1;
}

std::vector<std::string> ListDirectory(const char* directory)
{
    std::vector<std::string> names;
    std::string path = ResolveFileName(directory);
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (dir == nullptr)
        return names;
    while (dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    closedir(dir);
    return names;
}

std::string ProgramFileDirectory()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    std::string file(path, static_cast<size_t>(n));
    return file.substr(0, file.rfind('/') + 1);
}
