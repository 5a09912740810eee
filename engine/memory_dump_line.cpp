// One dump line: the address, the items in the radix and size asked for and
// the character column, for the D command, the watch list, the code pane
// and the memory window.
#include <algorithm>
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/memory_internal.h"
#include "engine/textscreen.h"
#include "program/disasm.h"
#include "program/symbols.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
#include "target/memory_layer.h"

namespace {

// The items from the first whose address is outside the memory map on are
// not read.
uint32_t MappedItems(uint32_t address, uint32_t count, uint32_t itemBytes)
{
    // The result counts the leading items whose first address is mapped, e.g. 10 of 16 bytes when
    // the map ends ten bytes in; the first refusal resets MemoryMapError.
    for (uint32_t i = 0; i < count; ++i) {
        if (!CheckMemoryMap(address + i * itemBytes)) {
            MemoryMapError = 0;
            return i;
        }
    }
    return count;
}

// "%08lx", the marker or blank of a window line, one blank.
void PrintAddressColumn(uint32_t address, int lineMode, uint32_t itemBytes)
{
    ConsolePrintf("%08lx", address);
    // The low seven bits are the cursor's item index, shown as its byte offset in one hex digit,
    // e.g. W item 5 is offset 10; '*' is shown from offset 16 on.
    if (lineMode & kDumpLineMarker) {
        uint32_t offset = static_cast<uint32_t>(lineMode & 0x7F) * itemBytes;
        ConPutChar('+');
        ConPutChar(offset < 16 ? HexCharOfNibble(offset) : '*');
    } else {
        ConPutChar(' ');
        // Window lines take two characters here, as a marker does, so marked and unmarked rows
        // align.
        if (lineMode >= kDumpLineWindow)
            ConPutChar(' ');
    }
    ConPutChar(' ');
}

// Used for decimal output only: byte 0xFF becomes 0xFFFFFFFF, while 0x7F stays 0x7F.
uint32_t SignExtend(uint32_t value, uint32_t bytes)
{
    return bytes == 1 ? static_cast<uint32_t>(static_cast<int8_t>(value))
        : bytes == 2  ? static_cast<uint32_t>(static_cast<int16_t>(value))
                      : value;
}

double RealItem(const uint8_t* p, uint16_t size)
{
    if (size == 'S')
        return FloatToDouble(TargetBytesToValue(p, 4));
    // The high word lies at the lower address on a big-endian target.
    uint32_t first = TargetBytesToValue(p, 4), second = TargetBytesToValue(p + 4, 4);
    // Each word is read in target byte order; on a little-endian target the word at p + 4 is the
    // high half.
    uint64_t bits = TargetLittleEndian ? uint64_t{second} << 32 | first : uint64_t{first} << 32 | second;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PrintRawBytes(const uint8_t* p, uint32_t n, const char* format)
{
    for (uint32_t i = 0; i < n; ++i)
        ConsolePrintf(format, p[i]);
}

void PrintItem(const uint8_t* p, uint16_t size, uint8_t radix, const char* format, bool command)
{
    const uint32_t n = DumpItemBytes(size);
    switch (size) {
    case 'A':
        break;
    case 'L':
    case 'S': {
        // Command lines show an L or S item's bytes in memory order before its value, which is
        // printed at precision 6 for S and 15 for L.
        if (command)
            PrintRawBytes(p, n, "%02x ");
        char text[kRealTextSize];
        FormatRealValue(RealItem(p, size), text, size == 'S' ? 6 : 15);
        ConPuts(text);
        break;
    }
    case 'T':
        PrintRawBytes(p, n, "%02x");
        ConPutChar(' ');
        break;
    default: {
        uint32_t value = TargetBytesToValue(p, static_cast<int>(n));
        ConsolePrintf(format, radix == kRadixDecimal ? SignExtend(value, n) : value);
        break;
    }
    }
}

// Each item's bytes from the least to the most significant; printable
// bytes and Shift-JIS pairs as they are, anything else as '.'.
void PrintCharacterColumn(const uint8_t* bytes, uint32_t items, uint32_t itemBytes)
{
    // Each item's bytes go least significant first, so W 0x4142 shows as "BA" on either byte
    // order; PrintDumpLine's clip keeps the total within 128.
    uint8_t column[kDumpLineBytes];
    uint32_t n = 0;
    for (uint32_t i = 0; i < items; ++i)
        for (uint32_t k = 0; k < itemBytes; ++k)
            column[n++] = bytes[i * itemBytes + (TargetLittleEndian ? k : itemBytes - 1 - k)];
    for (uint32_t i = 0; i < n; ++i) {
        if (i + 1 < n && IsSjisLead(column[i]) && IsSjisTrail(column[i + 1])) {
            ConPutChar(column[i]);
            ConPutChar(column[++i]);
        } else {
            ConPutChar(IsDumpPrintable(column[i]) ? column[i] : '.');
        }
    }
}

// In place of a line that could not be read.
void PrintUnreadable(uint16_t size, uint8_t radix, uint32_t count)
{
    ConPuts("????");
    uint32_t width = count * (DumpDigitWidth(size, radix) + 1) + (count % 2 == 0 && IsIntegerSize(size) ? 1 : 0);
    for (uint32_t i = 4; i < width; ++i)
        ConPutChar(' ');
}

}   // namespace

uint32_t PrintDumpLine(uint32_t address, uint8_t radix, const char* format, uint32_t count, int lineMode)
{
    const uint16_t size = SizeLetter;
    const uint32_t itemBytes = DumpItemBytes(size);
    const bool command = lineMode == kDumpLineCommand;
    // Clipping happens before next is computed, so the next D continues after what was shown; e.g.
    // a request for 40 D items becomes 32.
    count = std::min(count, kDumpLineBytes / itemBytes);
    const uint32_t next = address + count * itemBytes;
    if (command) {
        ConPutChar('\n');
        // A refused command line returns the same address, so the next D starts there again.
        if (!CheckMemoryMap(address)) {
            MemoryMapError = 0;
            ShowError(kMessageMapError);
            return address;
        }
    }
    PrintAddressColumn(address, lineMode, itemBytes);

    uint8_t bytes[kDumpLineBytes];
    const uint32_t mapped = MappedItems(address, count, itemBytes);
    // MemReadBlock reports through EngineErrorWord; the caller's value is set aside so only this
    // read is judged, and it is restored afterwards.
    const uint16_t callerError = EngineErrorWord;
    EngineErrorWord = 0;
    MemReadBlock(bytes, address, static_cast<uint16_t>(mapped * itemBytes));
    const bool unreadable = TargetUnreadable || EngineErrorWord;
    EngineErrorWord = callerError;
    if (unreadable) {
        PrintUnreadable(size, radix, count);
        return next;
    }

    const bool even = count % 2 == 0;
    for (uint32_t i = 0; i < mapped; ++i) {
        PrintItem(bytes + i * itemBytes, size, radix, format, command);
        // Even-count integer lines get a gap after the first half, e.g. after byte 8 of 16.
        if (even && i + 1 == count / 2 && IsIntegerSize(size))
            ConPutChar(' ');
    }
    if (mapped < count) {
        ConPuts("????");
        return next;
    }
    // A shows only this column, since PrintItem prints nothing for it; B, W and D add it on
    // command lines only.
    if (size == 'A' || (command && IsIntegerSize(size))) {
        if (size != 'A')
            ConPutChar(' ');
        PrintCharacterColumn(bytes, count, itemBytes);
    }
    if (lineMode == kDumpLineNamed) {
        if (const char* name = SymbolNameAt(address, 0)) {
            ConPutChar(' ');
            ConPuts(name);
        }
        // The clearing is skipped for captured output and for the command region.
        if (!ConsoleCapturePtr && TextScreen.region != kRegionCommand)
            ClearRowFrom(TextScreen.cursorColumn, TextScreen.cursorRow);
    }
    return next;
}
