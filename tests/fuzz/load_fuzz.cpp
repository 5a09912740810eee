// A program file loaded by L, as a user loads one: the object-file kind
// test, then the reader of its kind and of its debug information, with the
// tool chain of the build's options (FUZZ_OPTIONS). Then what the readers
// stored is used: the symbol list, a few symbols printed, the code shown,
// two steps from the entry and the back-trace.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_engine.h"
#include "program/name_pool.h"
#include "program/symbols.h"

namespace {

constexpr uint32_t kPrintedSymbols = 4;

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
    return 0;
}
