// The texts of breakpoints: the location forms of the saved text, which the
// evaluator reads back, the short forms of the listings, BS and BL.
#include "engine/breakpoints.h"
#include "engine/breakpoints_internal.h"

#include <cstring>

#include "engine/codepane.h"
#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "engine/task.h"
#include "program/modules.h"
#include "program/symbols.h"
#include "resources/message_ids.h"

namespace {

// The size used for the symbol, file and function names of the location texts.
constexpr std::size_t kNameSize = 256;

// The global symbol at or below the address: its name and address.
bool SymbolBelow(uint32_t address, char* name, std::size_t size, uint32_t* start)
{
    // position is used as one past the last symbol at or below the address, so 0 means no symbol
    // lies below it.
    const uint32_t position = FindSymbolIndexByAddr(address);
    if (position == 0)
        return false;
    const GlobalSymbol* symbol = SymbolByAddressIndex(position - 1);
    GetNameText(symbol->name, name, size);
    // The move also shifts the terminator. Example: "_main" becomes "main".
    if (name[0] == '_' && !PlainSymbolNames)
        std::memmove(name, name + 1, std::strlen(name));
    *start = symbol->address;
    return true;
}

// The line of the source file that starts at the address, 0 when none.
uint32_t LineStartingAt(uint32_t address, char* file, std::size_t size)
{
    uint32_t line = 0;
    // A null name means no source line starts at the address. The file's base name is then copied
    // without its directory.
    const char* name = FindLineByAddress(address, &line);
    if (!name)
        return 0;
    StrCopyLen(file, BaseName(name), size);
    return line;
}

}   // namespace

void ExactSymbolName(uint32_t address, char* buffer, std::size_t size)
{
    uint32_t start = 0;
    if (!SymbolBelow(address, buffer, size, &start) || start != address)
        buffer[0] = 0;
}

void BreakpointLocationText(const SoftwareBreakpoint& entry, char* buffer, std::size_t size)
{
    const uint32_t address = entry.address;
    char function[kNameSize], file[kNameSize], functionFile[kNameSize];
    uint32_t start = 0;
    const bool inFunction = SymbolBelow(address, function, sizeof function, &start);
    if (inFunction && start == address) {
        StrCopyLen(buffer, function, size);
        return;
    }
    // The "+N" line form is used only when the function's own start has a line in the same file at
    // or before this one. Otherwise ".file:line" is written.
    if (const uint32_t line = LineStartingAt(address, file, sizeof file)) {
        const uint32_t first = inFunction ? LineStartingAt(start, functionFile, sizeof functionFile) : 0;
        if (first != 0 && first <= line && std::strcmp(file, functionFile) == 0)
            FormatToBuffer(buffer, size, ".%s+%u", function, line - first);
        else
            FormatToBuffer(buffer, size, ".%s:%u", file, line);
        return;
    }
    if (inFunction)
        FormatToBuffer(buffer, size, "%s+0x%lx", function, address - start);
    else
        FormatToBuffer(buffer, size, "0x%lx", address);
}

// Gives an empty result rather than the address when no line starts there, so the callers print
// the address themselves.
void BreakpointShortLocation(const SoftwareBreakpoint& entry, char* buffer, std::size_t size)
{
    char file[kNameSize];
    if (const uint32_t line = LineStartingAt(entry.address, file, sizeof file))
        FormatToBuffer(buffer, size, "%s:%u", file, line);
    else
        buffer[0] = 0;
}

// The last byte is forced to zero, so the result is terminated even when the command fills the
// buffer.
void BreakpointCommandText(const SoftwareBreakpoint& entry, char* buffer, std::size_t size)
{
    buffer[0] = 0;
    if (entry.command)
        CopyPoolText(entry.command, buffer, size - 1);
    buffer[size - 1] = 0;
}

// quiet suppresses both messages and the heading. The result is null for an empty table or an
// overflow, and the previously saved text is kept.
char* SaveBreakpointText(int quiet)
{
    if (SoftwareBreakpointTable.count == 0) {
        if (!quiet)
            ShowError(kMessageCommandError);
        return nullptr;
    }
    if (!quiet)
        ConPuts("\nSave Break Point");
    char text[kSavedBreakpointTextSize] = "";
    std::size_t used = 0;
    for (uint16_t i = 0; i < SoftwareBreakpointTable.count; ++i) {
        const SoftwareBreakpoint& entry = SoftwareBreakpointTable.entries[i];
        char location[kNameSize * 2], command[kLineBufferSize];
        BreakpointLocationText(entry, location, sizeof location);
        BreakpointCommandText(entry, command, sizeof command);
        // Each line is "letter location,pass[,command]". Example: "E .main+4,3\r\n". SetFromText
        // skips the letter and hands the rest to CmdBreakpoint.
        const int n = FormatToBuffer(text + used, sizeof text - used, "%c %s,%u%s%s\r\n",
                                     (entry.flags & kBreakEnabled) ? 'E' : 'D', location, entry.pass,
                                     command[0] ? "," : "", command);
        used += static_cast<std::size_t>(n);
        // A result that reaches the last byte may have been cut, so the whole save is refused.
        if (used + 1 >= sizeof text) {
            // Cut lines would set other breakpoints: the old text stays.
            if (!quiet)
                ShowError(kMessageStoreFull);
            return nullptr;
        }
    }
    return StoreSavedBreakpointText(text) ? SavedBreakpointText : nullptr;
}

namespace {

// The location of a line of the breakpoint text (after its letter, up to
// its pass count) joined to the list, while the list has room.
void AppendLocation(char* list, std::size_t size, const char* line)
{
    // Skips the E/D letter and the blanks after it. The location runs up to the first comma.
    const char* location = line + 1 + std::strspn(line + 1, " ");
    const std::size_t length = std::strcspn(location, ",");
    std::size_t used = std::strlen(list);
    const std::size_t separator = used ? 2 : 0;
    // A location that does not fit is left out whole, never cut.
    if (used + separator + length + 1 > size)
        return;
    if (separator)
        StrCat(list, ", ", size);
    used += separator;
    std::memcpy(list + used, location, length);
    list[used + length] = 0;
}

// Each line of a breakpoint text as a BP, 'D' lines disabled again; the
// locations of the lines that set none are joined into notSet when given.
void SetFromText(const char* text, char* notSet, std::size_t size)
{
    // With listing off, CmdBreakpoint requests no break-window update for each line. The callers
    // request one at the end.
    const uint8_t listing = ConsoleListing;
    ConsoleListing = 0;
    char line[kLineBufferSize];
    for (const char* p = text; *p;) {
        std::size_t n = std::strcspn(p, "\r\n");
        // Lines longer than the buffer are cut to fit it, and blank lines are skipped.
        const std::size_t kept = n < sizeof line - 1 ? n : sizeof line - 1;
        std::memcpy(line, p, kept);
        line[kept] = 0;
        p += n;
        p += std::strspn(p, "\r\n");
        if (kept == 0)
            continue;
        // The error word is cleared for each line, so one refused line does not mark the lines
        // after it.
        EngineErrorWord = 0;
        const uint16_t before = SoftwareBreakpointTable.count;
        char* saved = ParseCursor;
        // The cursor skips the E/D letter and is restored after the command.
        ParseCursor = line + 1;
        CmdBreakpoint();
        ParseCursor = saved;
        const uint16_t count = SoftwareBreakpointTable.count;
        if (EngineErrorWord != 0 && notSet)
            AppendLocation(notSet, size, line);
        // A line that set a breakpoint leaves the count the same when it replaced one, or one
        // higher when it added one. Either way its entry is the last, and a 'D' line then disables
        // it.
        if (EngineErrorWord == 0 && count >= before && count > 0 && (line[0] == 'D' || line[0] == 'd')) {
            SoftwareBreakpoint& last = SoftwareBreakpointTable.entries[count - 1];
            RemoveEntryFromEmulator(last);
            last.flags = kBreakDisabled;
        }
    }
    ConsoleListing = listing;
}

}   // namespace

// The table is not emptied first: entries at the text's addresses are replaced and the others
// stay. The window update and the listing follow.
void ReloadSavedBreakpoints(const char* text)
{
    if (!text || !*text) {
        ShowError(kMessageCommandError);
        return;
    }
    SetFromText(text, nullptr, 0);
    RequestBreakWindowUpdate(1);
    ListBreakpoints();
}

// The refusals' console output is captured and discarded. The pending error code is put back and
// the error word cleared, so the caller reports the failures only through notSet.
void ResetBreakpointsFromText(const char* text, char* notSet, std::size_t size)
{
    notSet[0] = 0;
    const uint16_t pending = PendingErrorCode;
    char discarded[kCaptureBufferSize];
    BeginConsoleCapture(discarded);   // the refusals are told as one list
    SetFromText(text, notSet, size);
    EndConsoleCapture();
    PendingErrorCode = pending;
    EngineErrorWord = 0;
}
