// A command file read by "<": macro definitions, block constructs and
// commands, line by line as typed, whatever files they name.
#include <cstddef>
#include <cstdint>

#include "engine/macro.h"
#include "engine/ui_double.h"
#include "fuzz/fuzz_engine.h"
#include "platform/system/clock.h"

namespace {

// A loop that nothing ends runs until the user presses Esc, which the
// engine's key poll sees between the lines of a running body. Here the
// clock stands still while the engine runs, so the poll never hands over
// and no Esc can come: the target presses it itself. Each line a body runs
// polls once, and so reads the clock once; past this many readings in one
// input, a running body is ended as an Esc ends it.
constexpr uint32_t kLinesPerInput = 20000;
uint32_t LinesRead;

uint32_t LineCountingTick()
{
    if (++LinesRead > kLinesPerInput && MacroNestingDepth > 0)
        MacroBreakFlag = 2;
    return UiDouble::Now();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::MayRunInput(data, size))
        return -1;
    fuzz::StartEngine("-XG");
    fuzz::ForgetUserDefinitions();
    fuzz::WriteInput("commands.mcr", data, size);
    LinesRead = 0;
    SetTickSource(LineCountingTick);
    fuzz::TypeLine("< commands.mcr");
    return 0;
}
