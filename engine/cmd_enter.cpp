// E: changes target memory item by item in a dialogue, or in one go from a
// data list, through the memory layer with write and verify.
#include <cstring>

#include "engine/console.h"
#include "engine/enter_commands.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/memory_internal.h"
#include "engine/strfuncs.h"
#include "engine/textscreen.h"
#include "resources/message_ids.h"
#include "target/memory_layer.h"

// The address where an E without an address starts: after a data-list write it is the address that
// follows, after a dialogue the address where the dialogue stopped.
uint32_t EnterNextAddress = 0;

namespace {

// The heading of the dialogue by size letter.
const char* Heading()
{
    // Column titles that match the layouts PrintContents prints for each size; B and any other
    // letter get the byte layout.
    switch (SizeLetter) {
    case 'W':
        return " asc   oct    dec  hex   data";
    case 'D':
        return "  asc      oct         dec       hex       data";
    case 'S':
        return "       float            data";
    case 'L':
        return "             float                data";
    default:
        return "asc oct  dec hex data";
    }
}

// The character column of an item's bytes, most significant first: the
// printable bytes, a Shift-JIS pair, and '.' for anything else.
void CharacterColumn(uint32_t value, unsigned bytes, char* text)
{
    // Bytes is at most 4 (callers pass 1, 2 or 4), and the most significant byte goes first.
    uint8_t b[4];
    for (unsigned i = 0; i < bytes; ++i)
        b[i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
    for (unsigned i = 0; i < bytes; ++i) {
        // A pair is kept only when a lead byte has a trail byte after it inside the same item, so
        // a lead byte in the last place shows as a single byte.
        if (i + 1 < bytes && IsSjisLead(b[i]) && IsSjisTrail(b[i + 1])) {
            text[i] = static_cast<char>(b[i]);
            text[i + 1] = static_cast<char>(b[i + 1]);
            ++i;
        } else {
            text[i] = IsDumpPrintable(b[i]) ? static_cast<char>(b[i]) : '.';
        }
    }
    // The text needs bytes plus one characters, which is why callers pass a five-character buffer.
    text[bytes] = '\0';
}

// The item's present contents.
void PrintContents(uint32_t address)
{
    char chars[5], real[kRealTextSize];
    switch (SizeLetter) {
    case 'W': {
        const uint16_t v = ReadTargetHalf(address);
        CharacterColumn(v, 2, chars);
        // Each integer is shown in octal, signed decimal through the narrowing cast, and hex, so
        // 0xFFFF prints as 177777, -1 and ffff.
        ConsolePrintf("'%2s' %06lo %6ld %04lx", chars, v, static_cast<int16_t>(v), v);
        return;
    }
    case 'D': {
        const uint32_t v = ReadTargetWord(address);
        CharacterColumn(v, 4, chars);
        ConsolePrintf("'%4s' %011lo %11ld %08lx", chars, v, static_cast<int32_t>(v), v);
        return;
    }
    // S reads the word as the bits of a float and shows 6 digits; L reads a double and shows 15.
    case 'S':
        FormatRealValue(FloatToDouble(ReadTargetWord(address)), real, 6);
        ConPuts(real);
        return;
    case 'L':
        FormatRealValue(ReadTargetDouble(address), real, 15);
        ConPuts(real);
        return;
    default: {
        const uint8_t v = ReadTargetByte(address);
        CharacterColumn(v, 1, chars);
        ConsolePrintf("'%1s' %03lo %4ld %02lx", chars, v, static_cast<int8_t>(v), v);
        return;
    }
    }
}

// The address after '/' of a dialogue line; false after message 0.
bool JumpAddress(char* text, uint32_t* address)
{
    // On any failure *address is left unchanged, so the dialogue shows the same item again.
    ParseCursor = text;
    const uint32_t to = ParseAddressArg();
    SkipBlanksAtCursor();
    if (EngineErrorWord || *ParseCursor != '\0') {
        ShowError(kMessageBadAddress);
        return false;
    }
    if (!InMapOrShowError(to))
        return false;
    *address = to;
    return true;
}

void Dialogue(uint32_t address)
{
    const uint32_t size = DumpItemBytes(SizeLetter);
    ConPuts("\naddress  ");
    ConPuts(Heading());
    for (;;) {
        // The dialogue ends, after the map message, as soon as the address leaves the memory map,
        // including after a step or jump.
        if (!InMapOrShowError(address))
            break;
        ConsolePrintf("\n%08lx ", address);
        PrintContents(address);
        ConPuts("  ");
        ReadNextCommandLine();
        char line[kLineBufferSize];
        // The line is copied, then trailing blanks and control characters are cut, so each command
        // below compares exactly.
        StrCopyLen(line, SkipBlankChars(InputLine));
        for (std::size_t n = std::strlen(line); n > 0 && static_cast<uint8_t>(line[n - 1]) <= ' ';)
            line[--n] = '\0';
        // The error word is cleared so that an error from an earlier line cannot affect how this
        // line is parsed.
        EngineErrorWord = 0;
        // An empty line goes to the next item, "." ends, "-" goes back one item, "/" jumps, and
        // anything else is written as a data list whose returned address becomes the next item.
        if (line[0] == '\0') {
            address += size;
        } else if (std::strcmp(line, ".") == 0) {
            break;
        } else if (std::strcmp(line, "-") == 0) {
            // Stepping back from 0 wraps to the top of the address space, and the map check on the
            // next pass decides what happens.
            address -= size;
        } else if (line[0] == '/') {
            JumpAddress(line + 1, &address);
        } else {
            ParseCursor = line;
            address = WriteDataList(address);
        }
    }
    EnterNextAddress = address;
}

}   // namespace

void CmdEnter()
{
    // The size letter comes right after the command letter, inside the keyword.
    ParseCursor = CommandBuffer + 1;
    ParseSizeLetter();
    if (SizeLetter == 'Q') {
        ShowError(kMessageBadFormat);   // no display form for eight-byte items
        return;
    }
    SkipBlanksAtCursor();
    uint32_t address = EnterNextAddress;
    // The address is optional: a leading ',' or nothing starts at EnterNextAddress.
    if (*ParseCursor != ',' && *ParseCursor != '\0') {
        address = ParseAddressArg();
        SkipBlanksAtCursor();
        if (EngineErrorWord || (*ParseCursor != ',' && *ParseCursor != '\0')) {
            ShowError(kMessageBadAddress);
            return;
        }
    }
    if (!InMapOrShowError(address))
        return;
    // A ',' after the address writes the list once with no dialogue and keeps the address that
    // follows it.
    if (*ParseCursor == ',') {
        ++ParseCursor;
        EnterNextAddress = WriteDataList(address);
        return;
    }
    Dialogue(address);
}
