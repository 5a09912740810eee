// The data list of the enter, fill and search commands, at the parse cursor
// in the size of SizeLetter.
#include <cstring>

#include "engine/console.h"
#include "engine/enter_commands.h"
#include "engine/interpreter.h"
#include "engine/memory_display.h"

namespace {

// A quoted string: its characters, one value each.
void ParseQuotedText(uint64_t values[kDataListMax], int* count)
{
    const char* close = std::strchr(ParseCursor + 1, '\'');
    if (!close) {
        EngineErrorWord = 1;
        return;
    }
    for (const char* p = ParseCursor + 1; p < close && !EngineErrorWord; ++p) {
        if (*count == kDataListMax)
            EngineErrorWord = 1;
        else
            values[(*count)++] = static_cast<uint8_t>(*p);
    }
    ParseCursor = const_cast<char*>(close) + 1;
}

uint64_t ParseListValue()
{
    if (SizeLetter != 'S' && SizeLetter != 'L')
        return ParseValueArg();
    double value = 0;
    ParseFloatArg(&value);
    if (SizeLetter == 'S')
        return DoubleToFloat(value);
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}   // namespace

int ParseDataList(uint64_t values[kDataListMax])
{
    int count = 0;
    SkipBlanksAtCursor();
    while (!EngineErrorWord && *ParseCursor != '\0' && *ParseCursor != '/') {
        if (*ParseCursor == '\'' && SizeLetter == 'B')
            ParseQuotedText(values, &count);
        else if (count == kDataListMax)
            EngineErrorWord = 1;
        else
            values[count++] = ParseListValue();
        SkipBlanksAtCursor();
        if (*ParseCursor == ',') {
            ++ParseCursor;
            SkipBlanksAtCursor();
        } else if (*ParseCursor != '\0' && *ParseCursor != '/') {
            EngineErrorWord = 1;
        }
    }
    return EngineErrorWord ? 0 : count;
}
