// Symbols as text: a name with its offset and, when asked, its source line.
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "platform/system/shift_jis.h"
#include "program/modules.h"
#include "program/symbols.h"

namespace {

constexpr uint8_t kHighlight = 3;

// Shift-JIS lead bytes: their trail is never a separator.

// The text of a window's line made on the interface's stack: the engine's
// command buffer holds the line of the command the task is running, which
// it reads on after the yield that let the window refresh.
char WindowSymbolText[kLineBufferSize];

// The text with an offset of `sign` and `magnitude` (no offset when 0); the
// location's line is that of lineAddress.
char* FormatSymbolText(const char* name, char sign, uint32_t magnitude, uint16_t withLocation, uint32_t address,
                       uint32_t lineAddress)
{
    char* out = EngineInTaskFlag ? CommandBuffer : WindowSymbolText;
    std::size_t size = kLineBufferSize;
    std::size_t n = 0;
    if (withLocation) {
        uint32_t line = 0;
        FindLineByAddress(lineAddress, &line);
        if (LineBeforeAddressFound)
            n = FormatToBuffer(out, size, "%-12s:%4u : %08lX ", LineFileName, LineAtOrBefore, address);
        else
            n = FormatToBuffer(out, size, "                  : %08lX ", address);
    }
    bool console = EngineInTaskFlag || EngineActionActive;
    if (console && n + 2 < size) {
        out[n++] = static_cast<char>(kColourSelect);
        out[n++] = static_cast<char>(kHighlight);
    }
    n += StrCopyLen(out + n, name, size - n) - 1;
    if (console && n + 1 < size) {
        out[n++] = static_cast<char>(kColourRestore);
        out[n] = 0;
    }
    if (magnitude != 0)
        FormatToBuffer(out + n, size - n, "%c%lX", sign, magnitude);
    return out;
}

}   // namespace

const char* BaseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        auto c = static_cast<uint8_t>(*p);
        if (IsShiftJisLeadByte(c) && p[1]) {
            ++p;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':')
            base = p + 1;
    }
    return base;
}

char* SymbolText(NameHandle name, int32_t offset, uint16_t withLocation, uint32_t address)
{
    char text[kLineBufferSize];
    GetNameText(name, text);
    return SymbolTextOf(text, offset, withLocation, address);
}

char* SymbolTextOf(const char* name, int32_t offset, uint16_t withLocation, uint32_t address)
{
    return SymbolTextWithLineOf(name, offset, withLocation, address, address);
}

char* SymbolTextWithLineOf(const char* name, int32_t offset, uint16_t withLocation, uint32_t address,
                           uint32_t lineAddress)
{
    uint32_t magnitude = offset < 0 ? 0u - static_cast<uint32_t>(offset) : static_cast<uint32_t>(offset);
    return FormatSymbolText(name, offset < 0 ? '-' : '+', magnitude, withLocation, address, lineAddress);
}

// The offset from the symbol below is never negative: up to 4 GB above it.
const char* SymbolNameAt(uint32_t address, uint16_t allowOffset)
{
    uint32_t p = FindSymbolIndexByAddr(address);
    if (p == 0)
        return nullptr;
    const GlobalSymbol* symbol = SymbolByAddressIndex(p - 1);
    uint32_t offset = address - symbol->address;
    if (offset != 0 && !allowOffset)
        return nullptr;
    char text[kLineBufferSize];
    GetNameText(symbol->name, text);
    return FormatSymbolText(text, '+', offset, 0, 0, 0);
}
