// Floating-point values of the dump, calculator and enter commands: float
// and double bit patterns, doubles in target memory, and their text.
#include <charconv>
#include <cstring>

#include "engine/interpreter.h"
#include "engine/memory_display.h"
#include "target/memory_layer.h"

double FloatToDouble(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t DoubleToFloat(double value)
{
    auto single = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &single, sizeof bits);
    return bits;
}

namespace {

// The address of the double's high word and of its low word.
uint32_t HighWordAddress(uint32_t address) { return TargetLittleEndian ? address + 4 : address; }
uint32_t LowWordAddress(uint32_t address) { return TargetLittleEndian ? address : address + 4; }

}   // namespace

double ReadTargetDouble(uint32_t address)
{
    uint64_t bits = uint64_t{ReadTargetWord(HighWordAddress(address))} << 32 | ReadTargetWord(LowWordAddress(address));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteTargetDouble(uint32_t address, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteWordVerify(HighWordAddress(address), static_cast<uint32_t>(bits >> 32));
    if (EngineErrorWord == 0)
        WriteWordVerify(LowWordAddress(address), static_cast<uint32_t>(bits));
}

void FormatRealValue(double value, char* buffer, int precision)
{
    // Independent of the host's locale: always a '.'.
    const int digits = precision == 6 ? 6 : 15;
    const int width = precision == 6 ? 12 : 21;
    char text[kRealTextSize];
    char* end = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific, digits).ptr;
    *end = '\0';
    int length = static_cast<int>(end - text);
    int pad = length < width ? width - length : 0;
    std::memset(buffer, ' ', static_cast<std::size_t>(pad));
    std::memcpy(buffer + pad, text, static_cast<std::size_t>(length) + 1);
    // "e+05" becomes "e+005".
    char* e = std::strchr(buffer, 'e');
    if (e && (e[1] == '+' || e[1] == '-') && std::strlen(e + 2) == 2) {
        std::memmove(e + 3, e + 2, 3);
        e[2] = '0';
    }
}
