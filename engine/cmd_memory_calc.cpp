// H: the number calculator. One value is shown in octal, decimal,
// hexadecimal, as characters and as a float; two as their sum and
// difference, and as the two words of a double.
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/memory_internal.h"
#include "resources/message_ids.h"

namespace {

void PrintValueLine(const char* label, uint32_t value)
{
    char characters[5];
    for (int i = 0; i < 4; ++i) {
        auto c = static_cast<uint8_t>(value >> (24 - 8 * i));
        characters[i] = static_cast<char>(IsDumpPrintable(c) ? c : '.');
    }
    characters[4] = '\0';
    char real[kRealTextSize];
    FormatRealValue(FloatToDouble(value), real, 6);
    ConsolePrintf("\n%4s  %011lo  %11ld  %08lx  '%4s'  %s", label, value, value, value, characters, real);
}

}   // namespace

void CmdCalculate()
{
    uint32_t values[2];
    int count = 0;
    SkipBlanksAtCursor();
    while (!EngineErrorWord && *ParseCursor != '\0') {
        if (count == 2 || (count == 1 && *ParseCursor != ',')) {
            EngineErrorWord = 1;
            break;
        }
        values[count] = count ? ParseNextValueArg() : ParseValueArg();
        ++count;
        SkipBlanksAtCursor();
    }
    if (EngineErrorWord || count == 0) {
        ShowError(kMessageBadData);
        return;
    }
    ConPuts("\n          oct           dec       hex      asc      float");
    if (count == 1) {
        PrintValueLine("    ", values[0]);
        return;
    }
    PrintValueLine(" + :", values[0] + values[1]);
    PrintValueLine(" - :", values[0] - values[1]);
    uint64_t bits = uint64_t{values[0]} << 32 | values[1];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    char real[kRealTextSize];
    FormatRealValue(value, real, 15);
    ConsolePrintf("\ndouble: %s", real);
}
