// The configuration file, read again by INIT as the user asks for it: the
// memory map, the initial registers, the I/O base and the flash areas.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_engine.h"
#include "target/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartEngine("-XG");
    fuzz::WriteInput(kConfigFileName, data, size);
    fuzz::TypeLine("INIT");
    return 0;
}
