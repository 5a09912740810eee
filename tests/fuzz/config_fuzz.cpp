// The configuration file as the engine reads it when it starts (the memory
// map, the initial registers, the I/O base and the flash areas), then again
// by INIT as the user asks for it, which keeps the flash areas of the
// start and goes back to the configuration before on a bad line.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_engine.h"
#include "target/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FreshWorkDirectory();
    fuzz::WriteInput(kConfigFileName, data, size);
    fuzz::RestartEngine("-XG");
    fuzz::TypeLine("INIT");
    return 0;
}
