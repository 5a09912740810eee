#include "fuzz/fuzz_sandbox.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzz {

namespace {

// The system's own folders: the libraries, Qt's plug-ins and fonts, the
// symbolizer a sanitizer report starts, and the process's own folder in
// /proc, whose maps a report reads and whose threads the leak checker lists.
constexpr const char* kSystemFolders[] = {"/usr",      "/lib", "/lib64", "/bin", "/etc", "/var/cache/fontconfig",
                                          "/proc/self"};
// Single files: the empty device.
constexpr const char* kSystemFiles[] = {"/dev/null"};

constexpr uint64_t kReadFile = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_EXECUTE;
constexpr uint64_t kRead = kReadFile | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr uint64_t kWriteV1 = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
    LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR |
    LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
    LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;

// The right to truncate, of Landlock version 3, newer than the headers.
constexpr uint64_t kTruncate = 1ULL << 14;

std::vector<std::string> FuzzerInput;
std::vector<std::string> FuzzerOutput;

// The rights the kernel's Landlock version knows, every one of them
// denied unless a rule grants it; 0 without Landlock.
uint64_t HandledRights()
{
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return 0;
    uint64_t rights = kRead | kWriteV1;
    if (abi >= 2)
        rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        rights |= kTruncate;
    return rights;
}

// Grants the rights beneath the folder (or on the file); a path that does
// not exist is passed over.
bool Grant(int ruleset, const std::string& path, uint64_t rights, uint64_t handled)
{
    const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return true;
    landlock_path_beneath_attr rule{};
    rule.allowed_access = rights & handled;
    rule.parent_fd = fd;
    const bool granted = syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
    close(fd);
    return granted;
}

bool GrantAll(int ruleset, const std::string& workDirectory, uint64_t handled)
{
    bool granted = true;
    for (const char* folder : kSystemFolders)
        granted &= Grant(ruleset, folder, kRead, handled);
    for (const char* file : kSystemFiles)
        granted &= Grant(ruleset, file, kReadFile, handled);
    const char* source = std::getenv("VELDRIN_SOURCE_DIR");
    for (const char* tree : {source ? source : VELDRIN_SOURCE_ROOT, VELDRIN_BUILD_ROOT})
        granted &= Grant(ruleset, tree, kRead, handled);
    for (const std::string& path : FuzzerInput)
        granted &= Grant(ruleset, path, kRead, handled);
    for (const std::string& folder : FuzzerOutput)
        granted &= Grant(ruleset, folder, handled, handled);
    return granted && Grant(ruleset, workDirectory, handled, handled);
}

}   // namespace

void AllowFuzzerInput(const std::string& path) { FuzzerInput.push_back(path); }

void AllowFuzzerOutput(const std::string& directory) { FuzzerOutput.push_back(directory); }

bool ConfineFileAccess(const std::string& workDirectory)
{
    const uint64_t handled = HandledRights();
    if (handled == 0) {
        std::fprintf(stderr, "veldrin-fuzz: the kernel offers no Landlock confinement\n");
        return false;
    }
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs = handled;
    const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
    const bool confined = ruleset >= 0 && GrantAll(ruleset, workDirectory, handled) &&
        prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    if (ruleset >= 0)
        close(ruleset);
    if (!confined)
        std::perror("veldrin-fuzz: Landlock confinement");
    return confined;
}

}   // namespace fuzz
