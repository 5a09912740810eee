// KILL (deleting macros) and MLIST (listing them on the console or into a
// command file that "<" reads back).
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/macro.h"
#include "engine/task.h"
#include "resources/message_ids.h"

namespace {

// Ends one listed line; true when the user asked to stop the listing.
bool ListingNewLine()
{
    ConPutChar('\n');
    return CheckUserBreak() != 0;
}

const char* SkipBlanks(const char* text)
{
    while (*text != '\0' && static_cast<unsigned char>(*text) <= ' ')
        ++text;
    return text;
}

// The upper-cased name at text (up to a blank) into out.
void TakeName(const char* text, char* out)
{
    std::size_t length = 0;
    while (static_cast<unsigned char>(text[length]) > ' ')
        ++length;
    UpperCaseName(out, text, length);
}

void ListBody(const char* body)
{
    for (const char* p = body; *p != '\0'; ++p) {
        ConPutChar(static_cast<unsigned char>(*p));
        if (*p == '\r' && p[1] != '\0' && ListingNewLine())
            return;
    }
}

bool IsUserMacro(unsigned index) { return !IsCommandCodeBody(MacroEntryBody(index)); }

void ListNames()
{
    for (unsigned i = MacroTable.count; i-- > 0;) {
        if (!IsUserMacro(i))
            continue;
        ConPuts(MacroEntryName(i));
        if (ListingNewLine())
            return;
    }
}

// The macro file: each body line and each line end goes through the copy
// file, which writes CR LF, whether or not the listing is on. It replaces
// the old file only when all of it was written.
void WriteMacroFile(const char* fileName)
{
    OpenCommandMacroFile(fileName);
    char upper[kLineBufferSize];
    UpperCaseName(upper, fileName, std::strlen(fileName));
    ConPutsToCopyFile("* loading ");
    ConPutsToCopyFile(upper);
    ConPutsToCopyFile("\nnlist\n");
    for (unsigned i = MacroTable.count; i-- > 0;) {
        if (!IsUserMacro(i))
            continue;
        ConPutCharToCopyFile('{');
        ConPutsToCopyFile(MacroEntryName(i));
        ConPutCharToCopyFile('\n');
        for (const char* p = MacroEntryBody(i); *p != '\0'; ++p) {
            ConPutCharToCopyFile(*p == '\r' ? '\n' : static_cast<unsigned char>(*p));
        }
        ConPutsToCopyFile("}\n");
    }
    ConPutsToCopyFile("list\n* load end\n");
    if (!CloseCopyFileWithoutEof())
        ShowError(kMessageDiskFull);
}

}   // namespace

void CmdKill(int listOne)
{
    const char* argument = SkipBlanks(CommandWords[0]);
    if (!listOne && std::strcmp(argument, "*") == 0) {
        EchoChar('\n');
        MacroStorageReset();
        AbortToMain();   // the prompt loop reads the built-in definitions again
    }
    if (*argument == '\0') {
        ShowMessage(kMessageBadFormat);
        return;
    }
    char name[kLineBufferSize];
    TakeName(argument, name);
    const int entry = FindMacroEntry(name);
    if (entry < 0 || !IsUserMacro(static_cast<unsigned>(entry))) {
        ConPutChar('\n');
        ConPuts(name);
        ShowMessage(kMessageMacroNotDefined);
        return;
    }
    const auto index = static_cast<unsigned>(entry);
    if (listOne) {
        ListBody(MacroEntryBody(index));
        return;
    }
    char* const text = MacroTable.entries[index];
    RemoveMacroEntry(index);
    ReclaimMacroText(text);
}

void CmdMlist()
{
    const char* argument = SkipBlanks(CommandWords[0]);
    if (*argument == '>') {
        const char* fileName = SkipBlanks(argument + 1);
        if (*fileName != '\0') {
            WriteMacroFile(fileName);
            return;
        }
    } else if (*argument != '\0') {
        CmdKill(1);
        return;
    }
    ListNames();
}
