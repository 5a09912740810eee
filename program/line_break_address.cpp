// The one address of a source line that a breakpoint or a location takes,
// when optimised code has the line in several functions and places: the
// copy in the line's own function, where its statement begins.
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

uint32_t FunctionStart(uint32_t address) { return GetFrameInfo(address) ? FrameFacts.start : kNoAddress; }

}   // namespace

int32_t FindLineBreakAddress(const char* file, uint32_t line, uint32_t* address)
{
    const int32_t found = FindAddressOfLine(file, line, address);
    if (found <= 0 || found == kNoLineEntries)
        return found;
    // Of the functions that hold the line, the one whose first line is the
    // last at or before the line: the function the line is written in.
    // Other functions that hold it have it inlined.
    const uint32_t module = CurrentModule;
    uint32_t home = kNoAddress;
    uint32_t homeFirstLine = 0;
    const uint32_t first = FoundLineEntryIndex - 1;
    for (uint32_t i = first; i != kNoSameLine; i = GetLineEntry(i)->sameLineLink) {
        const uint32_t candidate = GetLineEntry(i)->address;
        uint32_t firstLine;
        if (!FunctionFirstLine(candidate, module, &firstLine) || firstLine > static_cast<uint32_t>(found) ||
            (home != kNoAddress && firstLine <= homeFirstLine))
            continue;
        home = FrameFacts.start;
        homeFirstLine = firstLine;
    }
    // There, the first entry that begins a statement: optimised code moves
    // pieces of a line before the lines above it.
    bool chosen = false, statement = false;
    for (uint32_t i = first; i != kNoSameLine; i = GetLineEntry(i)->sameLineLink) {
        const LineEntry* e = GetLineEntry(i);
        if ((home != kNoAddress && FunctionStart(e->address) != home) || (chosen && (statement || !IsStatement(e))))
            continue;
        chosen = true;
        statement = IsStatement(e);
        *address = e->address;
    }
    return found;
}
