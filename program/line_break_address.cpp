// The one address of a source line that a breakpoint or a location takes,
// when optimised code has the line in several functions: the copy in the
// line's own function.
#include "program/backtrace.h"
#include "program/modules.h"

namespace {

// The first line of the function that holds address, when the function
// starts a line of module; false otherwise.
bool FunctionFirstLine(uint32_t address, uint32_t module, uint32_t* line)
{
    if (GetFrameInfo(address) == 0)
        return false;
    LinePlace place;
    if (!FindLinePlace(FrameFacts.start, &place) || place.module != module || place.start != FrameFacts.start)
        return false;
    *line = place.line;
    return true;
}

}   // namespace

int32_t FindLineBreakAddress(const char* file, uint32_t line, uint32_t* address)
{
    const int32_t found = FindAddressOfLine(file, line, address);
    if (found <= 0 || found == kNoLineEntries)
        return found;
    // Of the line's entries, in address order, the first in the function
    // whose first line is the last at or before the line: the function the
    // line is written in. Other functions that hold it have it inlined.
    const uint32_t module = CurrentModule;
    bool chosen = false;
    uint32_t chosenFirstLine = 0;
    for (uint32_t i = FoundLineEntryIndex - 1; i != kNoSameLine; i = GetLineEntry(i)->sameLineLink) {
        const uint32_t candidate = GetLineEntry(i)->address;
        uint32_t firstLine;
        if (!FunctionFirstLine(candidate, module, &firstLine) || firstLine > static_cast<uint32_t>(found) ||
            (chosen && firstLine <= chosenFirstLine))
            continue;
        chosen = true;
        chosenFirstLine = firstLine;
        *address = candidate;
    }
    return found;
}
