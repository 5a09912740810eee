// A program file loaded by L, as a user loads one: the object-file kind
// test, then the reader of its kind and of its debug information, with the
// tool chain of the build's options (FUZZ_OPTIONS).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartEngine(FUZZ_OPTIONS);
    fuzz::TypeLine("L " + fuzz::WriteInput("program.out", data, size));
    return 0;
}
