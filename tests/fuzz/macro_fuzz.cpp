// A command file read by "<": macro definitions, block constructs and
// commands, line by line as typed, whatever files they name.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::MayRunInput(data, size))
        return -1;
    fuzz::StartEngine("-XG");
    fuzz::ForgetUserDefinitions();
    fuzz::WriteInput("commands.mcr", data, size);
    fuzz::TypeLine("< commands.mcr");
    return 0;
}
