// File helpers of the engine: -1 on every failure, nothing shown.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/strfuncs.h"
#include "platform/system/files.h"

namespace {

// Indexed by the mode value, so the order must match kFileRead (0), kFileWrite (1) and
// kFileReadWrite (2).
constexpr int kModeFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};

}   // namespace

int32_t FileOpen(const char* name, int mode)
{
    // The range check comes before the table lookup; mode 3, for example, returns -1 instead of
    // reading past the three entries.
    if (mode < kFileRead || mode > kFileReadWrite)
        return -1;
    return SysOpenFile(name, kModeFlags[mode]);
}

int32_t FileCreate(const char* name) { return SysOpenFile(name, O_RDWR | O_CREAT | O_TRUNC); }

int32_t FileClose(int32_t handle)
{
    // A handle of 0 or below gives -1 without reaching close.
    if (handle <= 0)
        return -1;
    return close(handle) == 0 ? 0 : -1;
}

int32_t FileDelete(const char* name) { return SysDeleteFile(name); }

int32_t FileRead(int32_t handle, void* buffer, uint32_t count)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        // Asks only for what is still missing, so short reads are joined up; an EINTR read is
        // simply tried again.
        ssize_t n = read(handle, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // At end of file, returns the bytes gathered so far, which may be fewer than count.
        if (n == 0)
            break;
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t FileWrite(int32_t handle, const void* buffer, uint32_t count)
{
    auto* bytes = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = write(handle, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write also fails, so the loop cannot spin without progress.
        if (n <= 0)
            return -1;
        done += static_cast<uint32_t>(n);
    }
    // Reached only once done equals count.
    return static_cast<int32_t>(count);
}

int32_t FileSeek(int32_t handle, int32_t offset, int origin)
{
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2)
        return -1;
    off_t position = lseek(handle, offset, kWhence[origin]);
    // A position above INT32_MAX cannot fit the 32-bit result, so it gives -1.
    if (position < 0 || position > INT32_MAX)
        return -1;
    return static_cast<int32_t>(position);
}

bool JoinPath(char* out, std::size_t size, const char* folder, const char* name)
{
    const std::size_t folderLength = std::strlen(folder), nameLength = std::strlen(name);
    // An empty folder counts as ending in a separator, so "" and "a" give "a".
    const char last = folderLength ? folder[folderLength - 1] : '/';
    const std::size_t separator = last == '/' || last == '\\' || last == ':' ? 0 : 1;
    if (folderLength + separator + nameLength >= size)
        return false;
    // The name moves first so that an out equal to name keeps its text before the folder
    // overwrites the front; for "dir" and "f.c" the name lands at out+4 and '/' at 3, giving
    // "dir/f.c".
    std::memmove(out + folderLength + separator, name, nameLength + 1);
    std::memmove(out, folder, folderLength);
    if (separator)
        out[folderLength] = '/';
    return true;
}
