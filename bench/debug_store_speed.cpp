// Filling the debug-information store with 100,000 symbols and 1,000,000 line
// entries and sorting it; then lookups by name and by address.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/options.h"
#include "program/debug_store.h"
#include "program/modules.h"
#include "program/symbols.h"

namespace {

constexpr uint32_t kSymbols = 100000;
constexpr uint32_t kModules = 10;
constexpr uint32_t kLinesPerModule = 100000;
constexpr uint32_t kStoreUnits = 64;

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < kSymbols; ++i)
        names.push_back("_symbol_" + std::to_string(i));
    return names;
}

// Symbols in scrambled address order, lines in order per module.
void FillStore(const std::vector<std::string>& names)
{
    ResetDebugInfoStore();
    for (uint32_t i = 0; i < kSymbols; ++i)
        AddGlobalSymbol(names[i].c_str(), 0x80000000 + (i * 7919u % kSymbols) * 16, 0);
    for (uint32_t m = 0; m < kModules; ++m) {
        AddModule(("module" + std::to_string(m) + ".c").c_str(), nullptr);
        for (uint32_t l = 1; l <= kLinesPerModule; ++l)
            AddLineEntry(l, 0x80000000 + (m * kLinesPerModule + l) * 4);
        FinishModuleLines();
    }
    SortSymbolsByAddress();
}

void FillAndSort(benchmark::State& state)
{
    DebugStoreSizeValue = kStoreUnits;
    DebugInfoStoreInit();
    std::vector<std::string> names = Names();
    for (auto _ : state)
        FillStore(names);
    state.counters["symbols"] = SymbolCount();
}
BENCHMARK(FillAndSort)->Unit(benchmark::kMillisecond);

void LookupByName(benchmark::State& state)
{
    std::vector<std::string> names = Names();
    FillStore(names);
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindSymbolByName(names[i].c_str() + 1, 0));
        i = (i + 7) % kSymbols;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LookupByName);

void LookupByAddress(benchmark::State& state)
{
    FillStore(Names());
    uint32_t a = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindSymbolIndexByAddr(0x80000000 + a));
        uint32_t line;
        benchmark::DoNotOptimize(FindLineByAddress(0x80000000 + a, &line));
        a = (a + 4093 * 4) % (kSymbols * 16);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LookupByAddress);

}  // namespace

BENCHMARK_MAIN();
