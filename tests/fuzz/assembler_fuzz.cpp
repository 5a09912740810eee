// Lines typed into the line assembler, with the sample program loaded for
// its symbols: each input line one instruction, then the end of assembly.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_engine.h"

namespace {

// In the sample's free RAM, clear of its code and stack.
constexpr const char* kAssemblyStart = "A 80100000";

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartEngineWithSample();
    fuzz::TypeLine(kAssemblyStart);
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i)
        if (i == size || data[i] == '\n') {
            const std::string line = fuzz::TypedText(data + start, i - start);
            start = i + 1;
            // A blank line or "." would end the assembly early, and the
            // lines after it would run as commands.
            const size_t first = line.find_first_not_of(' ');
            if (first != std::string::npos && line.compare(first, std::string::npos, ".") != 0)
                fuzz::TypeLine(line);
        }
    fuzz::TypeLine(".");
    return 0;
}
