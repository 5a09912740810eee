#include "shell/layout_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Every byte, or false: a short write (a full disc, a size limit) is a
// failure too.
bool WriteAll(int fd, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}   // namespace

bool ReadLayoutFile(const char* name, std::string& text)
{
    FILE* file = std::fopen(name, "rb");
    if (!file)
        return false;
    text.clear();
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, n);
    bool read = !std::ferror(file);
    std::fclose(file);
    while (!text.empty() && text.back() == '\x1A')
        text.pop_back();
    return read;
}

bool WriteLayoutFile(const char* name, const std::string& text) { return ReplaceFileContents(name, text + '\x1A'); }

bool ReplaceFileContents(const char* name, const std::string& bytes)
{
    std::string temporary = std::string(name) + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    struct stat old { };
    mode_t mode = stat(name, &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool written = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (written && std::rename(temporary.c_str(), name) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}
