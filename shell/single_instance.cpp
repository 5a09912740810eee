// The single-instance lock: a lock file named by the frame title in the
// user's runtime directory, held until the process ends.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "shell/mdiapp.h"

bool TakeSingleInstanceLock(const char* name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string directory = runtime && *runtime ? runtime : "/tmp";
    if (directory == "/tmp")
        directory += "/veldrin-" + std::to_string(getuid());
    mkdir(directory.c_str(), 0700);
    std::string path = directory + "/" + name + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true;   // no lock possible: do not keep the debugger from starting
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    return true;   // the descriptor stays open, and the lock held, for the run
}
