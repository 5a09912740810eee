// A program file loaded by L, as a user loads one: the object-file kind
// test, then the reader of its kind and of its debug information, with the
// tool chain of the build's options (FUZZ_OPTIONS). Then what the readers
// stored is used: the symbol list, a few symbols printed, the code shown,
// two steps from the entry and the back-trace, then the back-trace again
// where the frame descriptions cover the pc.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_engine.h"
#include "program/name_pool.h"
#include "program/symbols.h"

namespace {

constexpr uint32_t kPrintedSymbols = 4;
constexpr uint32_t kFunctionsBesideMain = 2;   // on each side: gcc -O2 places main last
constexpr uint32_t kEpilogueOffset = 8;        // the return jump and its delay slot before the next function
constexpr uint32_t kPastPrologue = 12;         // the stack adjusted, the return address saved

// Names of up to kPrintedSymbols symbols spread over the store, as typed.
std::vector<std::string> SomeSymbolNames()
{
    std::vector<std::string> names;
    const uint32_t count = SymbolCount();
    const uint32_t stride = std::max(1u, count / kPrintedSymbols);
    for (uint32_t i = 0; i < count && names.size() < kPrintedSymbols; i += stride) {
        const GlobalSymbol* symbol = GetSymbolRecord(i);
        if (symbol->type == kDeletedSymbol)
            continue;
        const std::string name = PooledText(symbol->name);
        names.push_back(fuzz::TypedText(reinterpret_cast<const uint8_t*>(name.data()), name.size()));
    }
    return names;
}

std::string Hex(uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", address);
    return text;
}

// The symbols' distinct addresses around main, in order: the functions
// beside it on each side and the symbol after the last of them.
std::vector<uint32_t> AddressesAroundMain(uint32_t main)
{
    std::vector<uint32_t> all;
    for (uint32_t i = 0; SymbolIndexState == kIndexInOrder && i < SymbolCount(); ++i) {
        const GlobalSymbol* symbol = SymbolByAddressIndex(i);
        if (symbol && symbol->type != kDeletedSymbol && (all.empty() || symbol->address > all.back()))
            all.push_back(symbol->address);
    }
    const auto at = std::find(all.begin(), all.end(), main);
    if (at == all.end())
        return {main};
    const auto first = at - std::min<ptrdiff_t>(kFunctionsBesideMain, at - all.begin());
    const auto last = at + std::min<ptrdiff_t>(kFunctionsBesideMain + 1, all.end() - at - 1);
    return {first, last + 1};
}

// The back-trace where the frame descriptions of main and the functions
// beside it cover the pc: at main's entry and past its prologue, in those
// functions as a run from main reaches them (its callees, with main's
// frame below), and at the last instructions before each next symbol (the
// epilogues; the pc set as a user sets it).
void UnwindWhereFramesAreDescribed()
{
    uint32_t main;
    if (!GetSymbolAddressPlain("main", &main))
        return;
    const std::vector<uint32_t> addresses = AddressesAroundMain(main);
    for (const std::string& line :
         {"G " + Hex(main), std::string("K"), "G " + Hex(main + kPastPrologue), std::string("K")})
        fuzz::TypeLine(line);
    for (size_t i = 0; i + 1 < addresses.size(); ++i)
        if (addresses[i] != main)
            for (const std::string& line : {"G " + Hex(addresses[i]), std::string("K")})
                fuzz::TypeLine(line);
    for (size_t i = 1; i < addresses.size(); ++i)
        for (const std::string& line : {"_PC=" + Hex(addresses[i] - kEpilogueOffset), std::string("K")})
            fuzz::TypeLine(line);
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartEngine(FUZZ_OPTIONS);
    fuzz::TypeLine("L " + fuzz::WriteInput("program.out", data, size));
    fuzz::TypeLine("X");
    for (const std::string& name : SomeSymbolNames())
        fuzz::TypeLine("? " + name);
    for (const char* line : {"U", "T", "T", "K"})
        fuzz::TypeLine(line);
    UnwindWhereFramesAreDescribed();
    return 0;
}
