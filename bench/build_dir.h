// Where the benchmarks find the build's programs: beside their own program
// in build/bench, or under VELDRIN_BUILD_DIR when it is set.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace bench {

// The folder of the running program; empty when it cannot be read.
inline std::string SelfDirectory()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "";
    const std::string path(self, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

// VELDRIN_BUILD_DIR, else the folder above the running program's.
inline std::string BuildDirectory()
{
    if (const char* build = std::getenv("VELDRIN_BUILD_DIR"))
        return build;
    return SelfDirectory() + "/..";
}

}   // namespace bench
