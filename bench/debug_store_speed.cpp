// Filling the debug-information store with 100,000 symbols and 1,000,000 line
// entries and sorting it; then lookups by name and by address, and name
// patterns over every symbol. Each benchmark makes its own store and checks
// that its lookups hit.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/options.h"
#include "program/debug_store.h"
#include "program/listing.h"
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

// A store of this benchmark's own; false (the benchmark skipped) when it
// did not take every symbol.
bool MakeStore(benchmark::State& state, const std::vector<std::string>& names)
{
    DebugStoreSizeValue = kStoreUnits;
    DebugInfoStoreInit();
    FillStore(names);
    if (SymbolCount() == kSymbols)
        return true;
    state.SkipWithError("the store did not take every symbol");
    return false;
}

// Every lookup of a benchmark must find its symbol.
void CheckHits(benchmark::State& state, uint64_t hits)
{
    if (hits != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("a lookup missed");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void FillAndSort(benchmark::State& state)
{
    std::vector<std::string> names = Names();
    if (!MakeStore(state, names))
        return;
    for (auto _ : state)
        FillStore(names);
    state.counters["symbols"] = SymbolCount();
}
BENCHMARK(FillAndSort)->Unit(benchmark::kMillisecond);

void LookupByName(benchmark::State& state)
{
    std::vector<std::string> names = Names();
    if (!MakeStore(state, names))
        return;
    uint32_t i = 0;
    uint64_t hits = 0;
    for (auto _ : state) {
        uint32_t found = FindSymbolByName(names[i].c_str() + 1, 0);
        benchmark::DoNotOptimize(found);
        hits += found == i + 1;
        i = (i + 7) % kSymbols;
    }
    CheckHits(state, hits);
}
BENCHMARK(LookupByName);

void LookupByAddress(benchmark::State& state)
{
    if (!MakeStore(state, Names()))
        return;
    uint32_t a = 0;   // a symbol's address
    uint64_t hits = 0;
    for (auto _ : state) {
        uint32_t found = FindSymbolIndexByAddr(0x80000000 + a);
        uint32_t line;
        const char* file = FindLineByAddress(0x80000000 + a + 4, &line);
        benchmark::DoNotOptimize(file);
        hits += found != 0 && SymbolByAddressIndex(found - 1)->address == 0x80000000 + a && file != nullptr;
        a = (a + 4093 * 16) % (kSymbols * 16);
    }
    CheckHits(state, hits);
}
BENCHMARK(LookupByAddress);

// The X command's pattern test over every symbol, with a pattern of many
// stars that a backtracking match could not finish.
void PatternOverAllSymbols(benchmark::State& state)
{
    if (!MakeStore(state, Names()))
        return;
    uint64_t rounds = 0, matched = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kSymbols; ++i)
            matched += WildcardMatch("*s*y*m*b*o*l*_*9*9*9", PooledText(GetSymbolRecord(i)->name)) != 0;
        ++rounds;
    }
    // The numbers below 100,000 that end in 9 and hold three nines or more.
    if (matched != rounds * 523)
        state.SkipWithError("the pattern matched the wrong names");
    state.SetItemsProcessed(static_cast<int64_t>(rounds * kSymbols));
}
BENCHMARK(PatternOverAllSymbols)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
