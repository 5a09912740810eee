// A typed expression, with the sample program loaded for its symbols and
// types: the C expression of "?" and the address arithmetic of "H".
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartEngineWithSample();
    const std::string text = fuzz::TypedText(data, size);
    fuzz::TypeLine("? " + text);
    fuzz::TypeLine("H " + text);
    return 0;
}
