// The value of one configuration line, evaluated by its key.
#include "engine/console.h"
#include "engine/interpreter.h"
#include "target/config_file.h"
#include "target/config_internal.h"
#include "target/flash_buffer.h"
#include "target/memory_layer.h"

uint16_t ConfigMapLinesSeen = 0;

namespace {

bool EndsValue(char c)
{
    auto u = static_cast<uint8_t>(c);
    return u <= ' ' || c == ';';
}

bool SkippedBeforeValue(char c)
{
    auto u = static_cast<uint8_t>(c);
    return u != 0 && u <= ' ';
}

// A value must be used up by its arguments.
void RequireValueEnd()
{
    SkipBlanksAtCursor();
    if (EngineErrorWord == 0 && *ParseCursor != '\0')
        EngineErrorWord = 1;
}

void ApplyMap()
{
    uint32_t start = EvalArgument();
    uint32_t end = ParseNextArg();
    RequireValueEnd();
    if (EngineErrorWord)
        return;
    // The first MAP line replaces the default range of the whole space.
    if (ConfigMapLinesSeen++ == 0)
        MemoryMapWords = 0;
    if (AddMemoryMapRange(start, end) != 0 || start > end)
        EngineErrorWord = 1;
}

void ApplyAddress(uint32_t& value, uint16_t& given)
{
    uint32_t address = EvalArgument();
    RequireValueEnd();
    if (EngineErrorWord)
        return;
    value = address;
    given = 1;
}

void ApplyValue(int key, char* value)
{
    ParseCursor = value;
    switch (key) {
    case KeyMap:
        ApplyMap();
        break;
    case KeyInitPc:
        ApplyAddress(TargetConfig.initPc, TargetConfig.initPcGiven);
        break;
    case KeyInitSp:
        ApplyAddress(TargetConfig.initSp, TargetConfig.initSpGiven);
        break;
    case KeyBasePio:
        ApplyAddress(TargetConfig.basePio, TargetConfig.basePioGiven);
        break;
    case KeyFlashMem2:
        // ':' joins a sector size to its count on this line only.
        ArgColonEndsFlag = 1;
        ApplyFlashMem2Line(value);
        ArgColonEndsFlag = 0;
        break;
    case KeyFlashMem:
        ApplyFlashMemLine(value);
        break;
    }
}

}   // namespace

void ApplyConfigLine(int key, char* text)
{
    char* value = text;
    while (SkippedBeforeValue(*value))
        ++value;
    char* end = value;
    while (!EndsValue(*end))
        ++end;
    char cut = *end;
    *end = '\0';
    uint16_t radix = DefaultRadix;
    DefaultRadix = 16;
    ApplyValue(key, value);
    DefaultRadix = radix;
    *end = cut;
}
