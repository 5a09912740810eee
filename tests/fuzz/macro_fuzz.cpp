// A command file read by "<": macro definitions, block constructs and
// commands, line by line as typed. A file that names a file elsewhere is
// not run: its commands could write there.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::StaysInWorkDirectory(data, size))
        return -1;
    fuzz::StartEngine("-XG");
    fuzz::WriteInput("commands.mcr", data, size);
    fuzz::TypeLine("< commands.mcr");
    return 0;
}
