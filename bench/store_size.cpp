// What the debug-information store needs of real programs: for each, the
// least -B that loads it whole (found by loading it at fewer and more store
// units), its functions, its DWARF in KB and the functions one -B unit
// (1000) holds. The programs: the sample, two-file test programs at -O0,
// -O1 and -O2 (types and scopes) and at -O0 and -O2 (calls), and generated
// programs (bench/generated_program.h) of 4,000 and 20,000 functions in one
// file, or of the counts given: N functions in one file, NxF functions in F
// files (a file's lines past 102,400 are left out, so one file of many
// functions needs less store). The generated programs are built in the
// folder given, or taken from there when built before; past 20,000
// functions one file measures the same store per function, and its build
// takes minutes, so larger ones are measured only when asked for.
//
// Usage: bench_store_size <folder of generated programs> [functions[xfiles]...]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/build_dir.h"
#include "bench/generated_program.h"
#include "engine/ui_double.h"
#include "program/debug_store.h"
#include "program/elf_reader.h"

namespace {

constexpr uint32_t kLeastUnits = 4, kMostUnits = 199;   // the store's own bounds

struct Load {
    bool whole = false;
    uint32_t dwarfKb = 0;
};

Load LoadWith(const std::string& program, uint32_t units)
{
    UiDouble ui;
    ui.Start(("-B" + std::to_string(units * 1000) + " -XG").c_str());
    ui.TypeLine("L " + program);
    const ElfSectionDirectoryRecord& d = ElfSectionDirectory;
    Load load{DebugInfoIncompleteFlag == 0,
              (d.debug.size + d.abbreviations.size + d.locations.size + d.line.size + d.strings.size) / 1024};
    ui.Quit();
    return load;
}

// Functions defined in the program, as the cross nm lists them.
int FunctionCount(const std::string& program)
{
    std::string command = "mips-linux-gnu-nm --defined-only " + program;
    FILE* nm = popen(command.c_str(), "r");
    if (!nm)
        return -1;
    int count = 0;
    char line[512];
    while (std::fgets(line, sizeof line, nm)) {
        std::string text(line);
        size_t type = text.find(' ');
        if (type != std::string::npos && type + 1 < text.size() && (text[type + 1] == 'T' || text[type + 1] == 't'))
            ++count;
    }
    pclose(nm);
    return count;
}

void Measure(const std::string& name, const std::string& program)
{
    Load most = LoadWith(program, kMostUnits);
    int functions = FunctionCount(program);
    if (!most.whole) {
        std::printf("%-24s %8d functions %8u KB DWARF: more than -B%u\n", name.c_str(), functions, most.dwarfKb,
                    kMostUnits * 1000);
        return;
    }
    // The least units that load it whole: whole at `high`, not at `low`.
    uint32_t low = kLeastUnits - 1, high = kMostUnits;
    while (high - low > 1) {
        uint32_t mid = (low + high) / 2;
        (mid >= kLeastUnits && LoadWith(program, mid).whole ? high : low) = mid;
    }
    std::printf("%-24s %8d functions %8u KB DWARF: -B%-7u %7.0f functions per -B unit, %5.1f KB per unit\n",
                name.c_str(), functions, most.dwarfKb, high * 1000, static_cast<double>(functions) / high,
                static_cast<double>(most.dwarfKb) / high);
}

}   // namespace

int main(int argc, char** argv)
{
    const std::string programs = argc > 1 ? argv[1] : ".";
    const std::string build = bench::BuildDirectory();
    Measure("sample (dry)", build + "/demo/dry");
    for (const char* variant : {"O0", "plain", "strict"})
        Measure(std::string("types+scopes ") + variant, build + "/tests/load/program-" + variant + ".elf");
    for (const char* level : {"O0", "O2"})
        Measure(std::string("calls ") + level, build + "/tests/load/calls-" + level + ".elf");
    std::vector<std::string> counts(argv + std::min(argc, 2), argv + argc);
    if (counts.empty())
        counts = {"4000", "20000"};
    for (const std::string& count : counts) {
        const int functions = std::atoi(count.c_str());
        const std::size_t x = count.find('x');
        const int files = x == std::string::npos ? 1 : std::max(1, std::atoi(count.c_str() + x + 1));
        const std::string program = BuildGeneratedProgram(programs, functions, files);
        if (program.empty()) {
            std::fprintf(stderr, "bench_store_size: the program of %s functions could not be built\n", count.c_str());
            return 1;
        }
        Measure("generated " + count, program);
    }
    return 0;
}
