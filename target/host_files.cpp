// The host file service of the target's system calls: 16 host files the
// target opens by name (relative to the debugger's current directory, as
// given) and reaches by their index in the table, never by a host handle.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "platform/system/files.h"
#include "target/system_call.h"
#include "target/system_call_internal.h"

namespace {

constexpr int kTargetFiles = 16;
constexpr uint32_t kFailed = 0xFFFFFFFF;   // -1 for the target
constexpr uint32_t kAllFiles = 0xFFFFFFFF;

// The target's open flags.
constexpr uint32_t kAccessMask = 3, kAppend = 0x08, kCreate = 0x100, kTruncate = 0x200, kExclusive = 0x400;
// The creation mode bit that lets others write the file too.
constexpr uint32_t kOthersWrite = 0x80;

struct TargetFileTableRecord {
    int host[kTargetFiles];   // -1 free
    uint32_t count;
};
TargetFileTableRecord TargetFileTable = {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 0};

// Others may read a new file; with kOthersWrite they may write it as well.
int PermissionsFor(uint32_t mode) { return (mode & kOthersWrite) ? 0666 : 0644; }

// The host file of a target handle, -1 for any value the table did not give.
int HostFileOf(uint32_t handle) { return handle < kTargetFiles ? TargetFileTable.host[handle] : -1; }

// The name at `address` opened with the flags; the table index, or -1.
uint32_t OpenTargetFile(uint32_t address, int flags, int permissions)
{
    if (TargetFileTable.count >= kTargetFiles)
        return kFailed;
    char name[kTargetTextSize];
    if (ReadTargetText(address, name) < 0)
        return kFailed;
    const int fd = SysOpenFile(name, flags, permissions);
    if (fd < 0)
        return kFailed;
    int* free = std::find(std::begin(TargetFileTable.host), std::end(TargetFileTable.host), -1);
    *free = fd;
    ++TargetFileTable.count;
    return static_cast<uint32_t>(free - TargetFileTable.host);
}

int OpenFlags(uint32_t flags)
{
    const bool write = (flags & kAccessMask) != 0;
    int host = write ? O_RDWR : O_RDONLY;
    if (flags & kCreate)
        host |= (flags & kExclusive) ? O_CREAT | O_EXCL : O_CREAT;
    if ((flags & kTruncate) && write)
        host |= O_TRUNC;
    return host;
}

uint32_t Open(const uint32_t* p)
{
    const uint32_t handle = OpenTargetFile(p[0], OpenFlags(p[1]), PermissionsFor(p[2]));
    if (handle != kFailed && (p[1] & kAppend) && (p[1] & kAccessMask) != 0)
        lseek(TargetFileTable.host[handle], 0, SEEK_END);
    return handle;
}

uint32_t Close(uint32_t handle)
{
    if (handle == kAllFiles) {
        CloseTargetFiles();
        return 0;
    }
    const int fd = HostFileOf(handle);
    if (fd < 0)
        return kFailed;
    TargetFileTable.host[handle] = -1;
    --TargetFileTable.count;
    return close(fd) == 0 ? 1 : 0;
}

// In pieces of at most kTargetTextSize bytes: file to target memory.
uint32_t Read(int fd, uint32_t buffer, uint32_t count)
{
    uint8_t piece[kTargetTextSize];
    uint32_t total = 0;
    while (total < count) {
        const ssize_t n = read(fd, piece, std::min(count - total, kTargetTextSize));
        if (n < 0)
            return kFailed;
        if (n == 0)
            break;
        MemWriteBlock(piece, buffer + total, static_cast<uint16_t>(n));
        if (SavedAccessErrors::Failed())
            return kFailed;
        total += static_cast<uint32_t>(n);
    }
    return total;
}

// Target memory to the file; a piece that writes nothing ends the call.
uint32_t Write(int fd, uint32_t buffer, uint32_t count)
{
    uint8_t piece[kTargetTextSize];
    uint32_t total = 0;
    while (total < count) {
        const uint32_t length = std::min(count - total, kTargetTextSize);
        MemReadBlock(piece, buffer + total, static_cast<uint16_t>(length));
        if (SavedAccessErrors::Failed())
            return kFailed;
        const ssize_t n = write(fd, piece, length);
        if (n < 0)
            return kFailed;
        if (n == 0)
            break;
        total += static_cast<uint32_t>(n);
    }
    return total;
}

uint32_t Seek(int fd, uint32_t offset, uint32_t origin)
{
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin > 2)
        return kFailed;
    const off_t at = lseek(fd, static_cast<int32_t>(offset), kWhence[origin]);
    return at < 0 || at > 0xFFFFFFFE ? kFailed : static_cast<uint32_t>(at);
}

// The words a call's parameter block holds.
int BlockWords(SystemCallNumber number)
{
    switch (number) {
    case SystemCallNumber::kClose:
        return 1;
    case SystemCallNumber::kCreat:
        return 2;
    default:
        return 3;
    }
}

}   // namespace

uint32_t HostFileCall(SystemCallNumber number, uint32_t block)
{
    SavedAccessErrors saved;
    uint32_t p[3] = {};
    for (int i = 0; i < BlockWords(number); ++i)
        p[i] = ReadTargetWord(block + 4 * i);
    if (SavedAccessErrors::Failed())
        return kFailed;
    switch (number) {
    case SystemCallNumber::kCreat:
        return OpenTargetFile(p[0], O_WRONLY | O_CREAT | O_TRUNC, PermissionsFor(p[1]));
    case SystemCallNumber::kOpen:
        return Open(p);
    case SystemCallNumber::kClose:
        return Close(p[0]);
    default:
        break;
    }
    const int fd = HostFileOf(p[0]);
    if (fd < 0)
        return kFailed;
    switch (number) {
    case SystemCallNumber::kRead:
        return Read(fd, p[1], p[2]);
    case SystemCallNumber::kWrite:
        return Write(fd, p[1], p[2]);
    case SystemCallNumber::kLseek:
        return Seek(fd, p[1], p[2]);
    default:
        return kFailed;
    }
}

void CloseTargetFiles()
{
    for (int& fd : TargetFileTable.host)
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    TargetFileTable.count = 0;
}
