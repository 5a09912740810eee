// A memory image file read by RD: as S-records (by its extension, or
// because it looks like them) with an offset, and as raw bytes at an
// address in RAM.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartEngine("-XG");
    fuzz::TypeLine("RD " + fuzz::WriteInput("image.s", data, size));
    fuzz::TypeLine("RD " + fuzz::WriteInput("image.s", data, size) + ",100");
    fuzz::TypeLine("RD " + fuzz::WriteInput("image.bin", data, size) + ",80100000");
    return 0;
}
