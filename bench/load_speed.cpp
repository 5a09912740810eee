// Load time of a large DWARF 2 program: a C program of 4,000 functions,
// each with locals, a structure global and a dozen lines, generated and
// built with the cross gcc here; then L from the command line to the next
// prompt, and the debugger's memory after it, against gdb-multiarch
// -batch -readnow reading the same file in the same run.
//
// Usage: bench_load_speed <work directory>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_exec.h"
#include "engine/ui_double.h"
#include "program/debug_store.h"
#include "program/elf_reader.h"
#include "program/modules.h"
#include "program/symbols.h"

namespace {

constexpr int kFunctions = 4000;

void WriteProgram(const std::string& path)
{
    std::ofstream out(path);
    for (int i = 1; i <= kFunctions; ++i) {
        out << "struct r" << i << " { int a; int b; short c; char d[8]; };\n"
            << "struct r" << i << " g" << i << ";\n"
            << "int f" << i << "(int x)\n{\n"
            << "\tint i = x + " << i << ";\n"
            << "\tint j = i * 3;\n"
            << "\tstruct r" << i << " *p = &g" << i << ";\n"
            << "\tp->a = i;\n\tp->b = j;\n\tp->c = (short)(i - j);\n\tp->d[0] = (char)i;\n"
            << "\tif (i > j)\n\t\tj = i;\n\treturn p->a + j;\n}\n";
    }
    out << "int main(void)\n{\n\treturn f1(1);\n}\n";
}

struct ChildRun {
    int status = -1;
    double seconds = 0;
    long maxRssKb = 0;
};

ChildRun Run(const std::vector<std::string>& argv, bool quiet)
{
    ChildRun result;
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (quiet) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
        }
        ExecProgram(argv);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.maxRssKb = usage.ru_maxrss;
    return result;
}

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

}   // namespace

int main(int argc, char** argv)
{
    std::string work = argc > 1 ? argv[1] : ".";
    std::string source = work + "/big.c", program = work + "/big.elf";
    WriteProgram(source);
    ChildRun built = Run({"mips-linux-gnu-gcc", "-EB", "-mno-abicalls", "-fno-pic", "-ffreestanding", "-nostdlib",
                          "-mabi=32", "-march=vr4120", "-O1", "-G", "0", "-gdwarf-2", "-static", "-no-pie",
                          "-Wl,-Ttext=0x80000000", "-Wl,-e,main", source, "-o", program},
                         false);
    if (built.status != 0) {
        std::fprintf(stderr, "bench_load_speed: the program could not be built\n");
        return 1;
    }

    // Enough store for the one large unit: 64 units.
    UiDouble ui;
    ui.Start("-B64000 -XG");
    long before = ResidentKb();
    auto start = std::chrono::steady_clock::now();
    ui.TypeLine("L " + program);
    double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long after = ResidentKb();
    const ElfSectionDirectoryRecord& d = ElfSectionDirectory;
    std::printf("program: %d functions, %u symbols, %u line entries, DWARF %u KB (info %u, abbrev %u, loc %u, "
                "line %u, str %u)%s\n",
                kFunctions, SymbolCount(), ModuleCount() ? GetModuleRecord(0)->lineCount : 0,
                (d.debug.size + d.abbreviations.size + d.locations.size + d.line.size + d.strings.size) / 1024,
                d.debug.size, d.abbreviations.size, d.locations.size, d.line.size, d.strings.size,
                DebugInfoIncompleteFlag ? " (store full!)" : "");
    ui.Quit();

    ChildRun gdb = Run({"gdb-multiarch", "-batch", "-nx", "-readnow", program}, true);
    std::printf("L (ours):               %8.3f s, resident %ld KB after (%ld KB more than before)\n", ours, after,
                after - before);
    if (gdb.status != 0) {
        std::printf("gdb-multiarch -readnow: not run (status %d)\n", gdb.status);
        return 0;
    }
    std::printf("gdb-multiarch -readnow: %8.3f s, maximum resident %ld KB\n", gdb.seconds, gdb.maxRssKb);
    std::printf("ratio gdb / ours:       time %.1f, memory %.1f\n", gdb.seconds / ours,
                static_cast<double>(gdb.maxRssKb) / static_cast<double>(after));
    return 0;
}
