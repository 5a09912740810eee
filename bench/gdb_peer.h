// gdb-multiarch over qemu-mips's gdbstub as the benchmarks' peer: qemu runs
// the program as a Linux program under -g, gdb stops it at main and times
// one command in its own Python.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_exec.h"

namespace bench {

// True when the program is found on PATH.
inline bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t from = 0; from <= dirs.size();) {
        std::size_t to = dirs.find(':', from);
        if (to == std::string::npos)
            to = dirs.size();
        if (access((dirs.substr(from, to - from) + "/" + program).c_str(), X_OK) == 0)
            return true;
        from = to + 1;
    }
    return false;
}

// Which of gdb-multiarch and qemu-mips are not on PATH, as "<name> missing"
// joined by ", "; empty when both are there.
inline std::string MissingPeers()
{
    std::string missing;
    for (const char* peer : {"gdb-multiarch", "qemu-mips"})
        if (!OnPath(peer))
            missing += std::string(missing.empty() ? "" : ", ") + peer + " missing";
    return missing;
}

// Waits (at most 10 s) until a socket listens on the local port; qemu's
// gdbstub takes only one connection, so it is looked for, not tried.
inline bool WaitForListener(int port)
{
    constexpr unsigned kListen = 0x0A;
    for (int tries = 0; tries < 1000; ++tries) {
        std::ifstream table("/proc/net/tcp");
        for (std::string line; std::getline(table, line);) {
            unsigned local = 0, state = 0;
            if (std::sscanf(line.c_str(), " %*u: %*x:%x %*x:%*x %x", &local, &state) == 2 &&
                local == static_cast<unsigned>(port) && state == kListen)
                return true;
        }
        usleep(10000);
    }
    return false;
}

inline int FreePort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

inline pid_t Spawn(const std::vector<std::string>& argv, int out)
{
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out, 1);
        dup2(out, 2);
        ExecProgram(argv);
    }
    return pid;
}

struct GdbRun {
    double seconds = -1;   // negative when it could not be run
    std::string output;
};

// gdb stops qemu's program at main, runs the set-up commands, times one
// command inside gdb and then runs the closing commands.
inline GdbRun RunGdb(const std::string& program, const std::vector<std::string>& setUp, const std::string& command,
                     const std::vector<std::string>& after = {})
{
    GdbRun run;
    const int port = FreePort();
    int devnull = open("/dev/null", O_WRONLY);
    pid_t qemu = Spawn({"qemu-mips", "-g", std::to_string(port), program}, devnull);
    int pipe_[2];
    if (!WaitForListener(port) || pipe(pipe_) != 0) {
        kill(qemu, SIGKILL);
        waitpid(qemu, nullptr, 0);
        close(devnull);
        return run;
    }
    std::vector<std::string> argv = {"gdb-multiarch",
                                     "-batch",
                                     "-nx",
                                     "-ex",
                                     "set pagination off",
                                     "-ex",
                                     "target remote 127.0.0.1:" + std::to_string(port),
                                     "-ex",
                                     "break main",
                                     "-ex",
                                     "continue"};
    auto add = [&argv](const std::string& line) {
        argv.push_back("-ex");
        argv.push_back(line);
    };
    for (const std::string& line : setUp)
        add(line);
    add("python import time; t0 = time.time()");
    add(command);
    add("python print('SECONDS %f' % (time.time() - t0))");
    for (const std::string& line : after)
        add(line);
    add("kill");
    argv.push_back(program);
    pid_t gdb = Spawn(argv, pipe_[1]);
    close(pipe_[1]);
    run.output = ReadToEnd(pipe_[0]);
    waitpid(gdb, nullptr, 0);
    kill(qemu, SIGKILL);
    waitpid(qemu, nullptr, 0);
    close(devnull);
    std::size_t at = run.output.find("SECONDS ");
    if (at != std::string::npos)
        run.seconds = std::atof(run.output.c_str() + at + 8);
    return run;
}

struct GdbHits {
    double seconds = -1;   // negative when it could not be run
    long hits = -1;        // negative when gdb did not report them
};

// RunGdb with the set-up commands, whose first breakpoint is gdb's second
// (number 2, after main's); after the timed command, that breakpoint's hit
// count as gdb keeps it.
inline GdbHits RunGdbCountingHits(const std::string& program, const std::vector<std::string>& setUp,
                                  const std::string& command)
{
    const GdbRun run = RunGdb(program, setUp, command, {"python print('HITS %d' % gdb.breakpoints()[1].hit_count)"});
    GdbHits result;
    result.seconds = run.seconds;
    const std::size_t at = run.output.find("HITS ");
    if (at != std::string::npos)
        result.hits = std::strtol(run.output.c_str() + at + 5, nullptr, 10);
    return result;
}

}   // namespace bench
