// Load time of a large DWARF 2 program: a C program of 4,000 functions (or
// as many as asked), each with locals, a structure global and a dozen
// lines, generated and built with the cross gcc here; then L from the
// command line to the next prompt, and the debugger's memory after it,
// against gdb-multiarch -batch -readnow reading the same file in the same
// run. The program is built in the folder given, or taken from there when
// built before from the same source and flags.
//
// Usage: bench_load_speed <folder of generated programs> [functions]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_exec.h"
#include "bench/generated_program.h"
#include "engine/ui_double.h"
#include "program/debug_store.h"
#include "program/elf_reader.h"
#include "program/modules.h"
#include "program/symbols.h"

namespace {

constexpr int kFunctions = 4000;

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
    const std::string programs = argc > 1 ? argv[1] : ".";
    const int functions = argc > 2 ? std::atoi(argv[2]) : kFunctions;
    const std::string program = BuildGeneratedProgram(programs, functions);
    if (program.empty()) {
        std::fprintf(stderr, "bench_load_speed: the program could not be built\n");
        return 1;
    }

    // Enough store for the one large unit: 64 units, the most for a larger program.
    UiDouble ui;
    ui.Start(functions > kFunctions ? "-B199000 -XG" : "-B64000 -XG");
    long before = ResidentKb();
    auto start = std::chrono::steady_clock::now();
    ui.TypeLine("L " + program);
    double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long after = ResidentKb();
    const ElfSectionDirectoryRecord& d = ElfSectionDirectory;
    std::printf("program: %d functions, %u symbols, %u line entries, DWARF %u KB (info %u, abbrev %u, loc %u, "
                "line %u, str %u)%s\n",
                functions, SymbolCount(), ModuleCount() ? GetModuleRecord(0)->lineCount : 0,
                (d.debug.size + d.abbreviations.size + d.locations.size + d.line.size + d.strings.size) / 1024,
                d.debug.size, d.abbreviations.size, d.locations.size, d.line.size, d.strings.size,
                DebugInfoIncompleteFlag ? " (store full!)" : "");
    ui.Quit();

    ChildRun gdb = RunChild({"gdb-multiarch", "-batch", "-nx", "-readnow", program}, true);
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
