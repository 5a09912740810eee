// PI and PO: read and write I/O ports once, over a range, or repeatedly
// until a key, through the direct port accessors (no memory map, flash
// buffer or read cache).
#include <cstring>

#include "engine/console.h"
#include "engine/enter_commands.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/memory_internal.h"
#include "engine/option_table.h"
#include "engine/strfuncs.h"
#include "resources/message_ids.h"
#include "target/cpu_settings.h"
#include "target/emulator_calls.h"

namespace {

// The item width sets both the alignment the address needs and the step over a range.
unsigned PortBytes()
{
    switch (SizeLetter) {
    case 'W':
        return 2;
    case 'D':
        return 4;
    case 'Q':
        return 8;
    default:
        return 1;
    }
}

// The size letter and the aligned port address at the cursor, past the
// command's two letters; false after message 125 or 0.
bool ParsePort(uint32_t* address)
{
    if (RefuseCommandWhileRunning())
        return false;
    // Parsing starts past the two command letters, where the size letter stands.
    ParseCursor = CommandBuffer + 2;
    ParseSizeLetter();
    if (SizeLetter == 'L' || SizeLetter == 'S') {
        ShowError(kMessageBadAddress);
        return false;
    }
    *address = ParseAddressArg();
    // The address must be a multiple of the width, so PIW 3 is refused and PID 8 is accepted.
    if (EngineErrorWord || *address % PortBytes() != 0) {
        ShowError(kMessageBadAddress);
        return false;
    }
    return true;
}

uint64_t ReadPortValue(uint32_t address)
{
    switch (SizeLetter) {
    case 'W':
        return PortReadHalf(address);
    case 'D':
        return PortReadWord(address);
    case 'Q': {
        // An eight-byte port is read as bytes and copied into the value in host byte order;
        // WritePortValue copies it back the same way.
        uint8_t bytes[8];
        PortReadDword(address, bytes);
        uint64_t value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    default:
        return PortReadByte(address);
    }
}

void WritePortValue(uint32_t address, uint64_t value)
{
    switch (SizeLetter) {
    case 'W':
        PortWriteHalf(address, static_cast<uint16_t>(value));
        return;
    case 'D':
        PortWriteWord(address, static_cast<uint32_t>(value));
        return;
    case 'Q': {
        uint8_t bytes[8];
        std::memcpy(bytes, &value, sizeof bytes);
        PortWriteDword(address, bytes);
        return;
    }
    default:
        PortWriteByte(address, static_cast<uint8_t>(value));
        return;
    }
}

// The value's bits, most significant byte first: "0001 0010 0011 0100".
void BitText(uint64_t value, unsigned bytes, char* text)
{
    // Each byte prints as two groups of four bits, and one more space separates bytes, so 0x12
    // gives "0001 0010".
    char* p = text;
    for (unsigned byte = bytes; byte-- > 0;) {
        for (int bit = 7; bit >= 0; --bit) {
            *p++ = (value >> (8 * byte + bit)) & 1 ? '1' : '0';
            if (bit == 4)
                *p++ = ' ';
        }
        if (byte != 0)
            *p++ = ' ';
    }
    *p = '\0';
}

void PrintReading(uint32_t address, uint64_t value)
{
    // Room for 8 bytes at 10 characters each (8 digits and two spaces) plus the terminator.
    char bits[8 * 10 + 1];
    BitText(value, PortBytes(), bits);
    switch (SizeLetter) {
    case 'W':
        ConsolePrintf("%08lx   %04x       %s", address, static_cast<uint32_t>(value), bits);
        return;
    case 'D':
        ConsolePrintf("%08lx   %08lx   %s", address, static_cast<uint32_t>(value), bits);
        return;
    case 'Q':
        // The eight-byte value is printed as its high word, then its low word.
        ConsolePrintf("%08lx   %08lx %08lx   %s", address, static_cast<uint32_t>(value >> 32),
                      static_cast<uint32_t>(value), bits);
        return;
    default:
        ConsolePrintf("%08lx    %02x        %s", address, static_cast<uint32_t>(value), bits);
        return;
    }
}

// One reading; false when the read failed (the error word tells it).
bool ReadAndPrint(uint32_t address)
{
    const uint64_t value = ReadPortValue(address);
    if (EngineErrorWord)
        return false;
    PrintReading(address, value);
    return true;
}

void PrintHeading()
{
    ConPutChar('\n');
    // The Q heading is wider to fit the two data words.
    ConPuts(SizeLetter == 'Q' ? "address  : data              : bit data\n" : "address  : data     : bit data\n");
}

void ReadRepeatedly(uint32_t address, bool ownLines)
{
    PrintHeading();
    for (;;) {
        if (!ReadAndPrint(address))
            return;
        // A reading on its own line ends with a newline; otherwise '\r' makes the next reading
        // print over it.
        ConPutChar(ownLines ? '\n' : '\r');
        // Reading stops on a failed read or as soon as a key is pressed.
        if (PollKey() != 0)
            break;
    }
    // After overwritten readings, a newline leaves the last one standing.
    if (!ownLines)
        ConPutChar('\n');
}

void ReadRange(uint32_t start, uint32_t end)
{
    PrintHeading();
    const unsigned step = PortBytes();
    // The loop address is 64 bits, so an end of 0xFFFFFFFF stops instead of wrapping back to 0.
    for (uint64_t address = start; address <= end; address += step) {
        if (!ReadAndPrint(static_cast<uint32_t>(address)))
            return;
        ConPutChar('\n');
    }
}

// The delay after ",/C": decimal milliseconds, 1 when none is given.
bool ParseRepeatDelay(uint32_t* delay)
{
    *delay = 1;
    // Without a number the delay stays 1 ms; any text left after the number is an error.
    if (*ParseCursor != '\0')
        *delay = ParseDecimalArg();
    SkipBlanksAtCursor();
    return !EngineErrorWord && *ParseCursor == '\0';
}

// Waits the milliseconds one at a time; true as soon as a key came.
bool KeyDuring(uint32_t delay)
{
    // A delay of N sleeps N times for 1 ms and checks for a key after each sleep.
    for (uint32_t ms = 0; ms < delay; ++ms) {
        SleepMs(1);
        if (PollKey() != 0)
            return true;
    }
    // With a delay of 0 the loop never runs, so the key is polled once here.
    return delay == 0 && PollKey() != 0;
}

// ",/C" at the cursor (one ',' before it passed over).
bool TakeRepeatOption()
{
    // A blank and a ',' may come before "/C"; ParseCursor moves only when "/C" is found.
    char* p = SkipBlankChars(ParseCursor);
    if (*p == ',')
        p = SkipBlankChars(p + 1);
    if (p[0] != '/' || (p[1] != 'C' && p[1] != 'c'))
        return false;
    ParseCursor = p + 2;
    return true;
}

void PortIn()
{
    uint32_t start = 0;
    if (!ParsePort(&start))
        return;
    if (TakeRepeatOption()) {
        // When MatchOptionKeyword returns 0 for "/S", each reading gets its own line; otherwise
        // the readings overwrite one line.
        const bool ownLines = MatchOptionKeyword("/S") == 0;
        SkipBlanksAtCursor();
        if (*ParseCursor != '\0') {
            ShowError(kMessageBadAddress);
            return;
        }
        ReadRepeatedly(start, ownLines);
        return;
    }
    // Without an end, the range is the single start port.
    uint32_t end = start;
    SkipBlanksAtCursor();
    if (*ParseCursor == ',')
        end = ParseNextArg();
    SkipBlanksAtCursor();
    if (EngineErrorWord || *ParseCursor != '\0' || end < start) {
        ShowError(kMessageBadAddress);
        return;
    }
    ReadRange(start, end);
}

void PortOut()
{
    uint32_t address = 0;
    if (!ParsePort(&address))
        return;
    SkipBlanksAtCursor();
    if (*ParseCursor == ',')
        ++ParseCursor;
    uint64_t value = 0;
    if (SizeLetter == 'Q') {
        uint32_t high = 0, low = 0;
        // An eight-byte value is parsed as high and low 32-bit halves.
        ParseHex64(&high, &low);
        value = (uint64_t{high} << 32) | low;
    } else {
        value = ParseValueArg();
    }
    uint32_t delay = 0;
    // "/C" is looked for only when the value parsed without error.
    const bool repeat = !EngineErrorWord && TakeRepeatOption();
    SkipBlanksAtCursor();
    if (EngineErrorWord || (repeat ? !ParseRepeatDelay(&delay) : *ParseCursor != '\0')) {
        ShowError(kMessageBadData);
        return;
    }
    // The value is written once, or, with "/C", again after each delay until a key comes or a
    // write sets the error word.
    for (;;) {
        WritePortValue(address, value);
        if (EngineErrorWord || !repeat || KeyDuring(delay))
            return;
    }
}

}   // namespace

void CmdPortIn() { TellingEmuFailure(PortIn); }

void CmdPortOut() { TellingEmuFailure(PortOut); }
