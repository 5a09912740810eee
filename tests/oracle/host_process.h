// Runs a host program with an argument list (no shell) and collects its
// standard output and exit status; locates the build's programs.
#pragma once

#include <string>
#include <vector>

namespace oracle {

struct ProcessResult {
    bool started = false;
    int exitStatus = -1;   // -1 when it did not exit normally
    std::string output;
};

ProcessResult RunProcess(const std::vector<std::string>& argv);

// The build directory: VELDRIN_BUILD_DIR, else the parent of the test
// program's directory (build/tests).
std::string BuildDir();

}   // namespace oracle
