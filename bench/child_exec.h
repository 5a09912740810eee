// The benchmarks' peers run as child processes.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

// In the child after fork: becomes the program with its arguments (found on
// PATH); exits with 127 when it cannot be run.
[[noreturn]] inline void ExecProgram(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}
