// Macro definitions: "{NAME" and the body lines up to the matching "}".
// Loop blocks are read the same way.
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/macro.h"
#include "engine/strfuncs.h"
#include "resources/message_ids.h"

namespace {

constexpr const char* kBlockOpeners[] = {
    "WHILE{", "DO{", "IF{", "}ELSEIF{", "FOR{", "}ELSE{", "REPEAT{",
};

// Where a new name goes: the first entry that equals it (replaced) or sorts
// below it (the new entry goes there), else after the last entry.
unsigned EntryPositionFor(const char* name, bool* equal)
{
    unsigned index = 0;
    *equal = false;
    for (; index < MacroTable.count; ++index) {
        const int order = StrCmpUnsigned(MacroTable.entries[index], name);
        if (order == 0) {
            *equal = true;
            break;
        }
        if (order < 0)
            break;
    }
    return index;
}

}   // namespace

bool IsBlockOpener(const char* word)
{
    if (word[0] == '{')
        return true;
    for (const char* opener : kBlockOpeners) {
        if (KeywordPrefixLength(opener, word) != 0)
            return true;
    }
    return false;
}

int ReadBlockLine()
{
    if (MacroNestingDepth > 0) {
        EchoChar('\n');
        EchoChar('?');
    } else {
        ConPutChar('\n');
        ConPutChar('?');
    }
    BlockLineMode = 1;
    const int result = GetNextCommandLine();
    BlockLineMode = 0;
    return result;
}

void MacroReadBody(char* destination)
{
    char* out = destination;
    int depth = 1;
    for (;;) {
        if (ReadBlockLine() == 0)
            CommandAbort(kMessageMacroNotClosed);
        SplitCommandWords();
        if (const char* word = CommandWords[0]; word != nullptr) {
            if (IsBlockOpener(word))
                ++depth;
            if (word[0] == '}' && --depth == 0)
                break;
        }
        const std::size_t length = std::strlen(InputLine);
        if (static_cast<std::size_t>(MacroTable.textEnd - out) < length + 1 + kMacroFreeMargin) {
            CommandAbort(kMessageMacroBufferFull);
        }
        std::memcpy(out, InputLine, length);
        out[length] = '\r';
        out += length + 1;
    }
    *out = '\0';
    MacroTable.fill = out + 1;
}

void MacroDefine()
{
    CurrentCommandWord = 1;
    const char* name = CommandWords[0] + 1;
    while (*name == ' ' || *name == '\t')
        ++name;
    std::size_t length = 0;
    while (static_cast<unsigned char>(name[length]) > ' ')
        ++length;
    if (length == 0) {
        EngineErrorWord = 1;
        return;
    }
    char* const text = MacroTable.fill;
    // Room for the name, its NUL and an empty body, before anything is written.
    if (MacroTable.entries == nullptr ||
        static_cast<std::size_t>(MacroTable.textEnd - text) < length + 2 + kMacroFreeMargin) {
        CommandAbort(kMessageMacroBufferFull);
    }
    UpperCaseName(text, name, length);
    bool replace = false;
    const unsigned slot = EntryPositionFor(text, &replace);
    if (replace && IsCommandCodeBody(MacroEntryBody(slot)))
        CommandAbort(kMessageMacroNameIsCommand);
    MacroUndo.defining = true;
    MacroUndo.slot = slot;
    MacroUndo.previous = replace ? MacroTable.entries[slot] : nullptr;
    MacroUndo.count = MacroTable.count;
    MacroUndo.fill = text;
    if (replace) {
        MacroTable.entries[slot] = text;
    } else {
        InsertMacroEntry(slot, text);
    }
    if (MacroTable.count >= MacroTable.capacity - 1)
        CommandAbort(kMessageMacroBufferFull);
    MacroReadBody(text + length + 1);
    MacroUndo.defining = false;
    // A redefinition gives its old text back, so reloading a macro file does
    // not fill the area.
    if (replace)
        ReclaimMacroText(MacroUndo.previous);
}
