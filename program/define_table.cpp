// The #define table: 32 NAME VALUE texts that replace their names in C
// expressions before they are evaluated, the DEF and #DEFINE commands, and
// the texts the history-state file keeps.
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "platform/system/shift_jis.h"
#include "program/evaluator.h"
#include "resources/message_ids.h"

// Handles of "NAME VALUE" texts. Used entries are packed at the front, and the first 0 ends them,
// which is why DeleteEntry shifts the rest down.
NameHandle DefineTable[kDefineEntries];
char LocationBuffer[kLocationBufferSize];

namespace {

constexpr std::size_t kExpansionSize = 1024;

// ExpandDefines returns this buffer, so the next call overwrites it.
char Expansion[kExpansionSize];
// The texts while the store is emptied around them.
char HeldTexts[kDefineEntries][kLineBufferSize];

// Letters, digits, '_' and double-byte characters make names.
std::size_t IdentifierLength(const char* p)
{
    std::size_t n = 0;
    for (;;) {
        const auto c = static_cast<unsigned char>(p[n]);
        if (IsShiftJisLeadByte(c) && p[n + 1] != '\0')
            n += 2;
        else if (IsCIdentChar(c))
            ++n;
        else
            return n;
    }
}

unsigned UsedEntries()
{
    unsigned n = 0;
    while (n < kDefineEntries && DefineTable[n] != 0)
        ++n;
    return n;
}

// The entry whose NAME is [name, name + length), or kDefineEntries.
unsigned FindEntry(const char* name, std::size_t length, char* text, std::size_t size)
{
    for (unsigned i = 0; i < UsedEntries(); ++i) {
        GetNameText(DefineTable[i], text, size);
        // The entry's next character must be a space or the end, so the name "AB" does not match
        // the entry "ABC 1".
        if (std::strncmp(text, name, length) == 0 && (text[length] == ' ' || text[length] == '\0'))
            return i;
    }
    return kDefineEntries;
}

void DeleteEntry(unsigned i)
{
    for (; i + 1 < kDefineEntries; ++i)
        DefineTable[i] = DefineTable[i + 1];
    DefineTable[kDefineEntries - 1] = 0;
}

void ListEntries()
{
    char text[kLineBufferSize];
    for (unsigned i = 0; i < UsedEntries(); ++i) {
        GetNameText(DefineTable[i], text);
        ConPuts("\n#define ");
        ConPuts(text);
    }
}

// NAME[,] VALUE: VALUE runs to the end or to a comment, without trailing
// blanks.
void DefineEntry(char* p)
{
    const char* name = p;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != ',')
        ++p;
    const std::size_t nameLength = static_cast<std::size_t>(p - name);
    if (*p == ',')
        ++p;
    p = SkipBlankChars(p);
    // The comment is cut in place, which changes the command line itself.
    if (char* comment = std::strstr(p, "/*"))
        *comment = '\0';
    std::size_t valueLength = std::strlen(p);
    while (valueLength > 0 && (p[valueLength - 1] == ' ' || p[valueLength - 1] == '\t'))
        --valueLength;
    char text[kLineBufferSize];
    const unsigned existing = FindEntry(name, nameLength, text, sizeof text);
    // An empty value deletes the entry; an unknown name aborts.
    if (valueLength == 0) {
        if (existing == kDefineEntries)
            CommandAbort(kMessageBadData);
        DeleteEntry(existing);
        return;
    }
    // Redefining a name replaces its slot; a new name goes after the last used entry.
    const unsigned slot = existing != kDefineEntries ? existing : UsedEntries();
    if (slot == kDefineEntries)
        CommandAbort(kMessageDefinesFull);
    if (nameLength + 1 + valueLength >= sizeof text)
        CommandAbort(kMessageBadData);
    std::memcpy(text, name, nameLength);
    text[nameLength] = ' ';
    std::memcpy(text + nameLength + 1, p, valueLength);
    text[nameLength + 1 + valueLength] = '\0';
    // A handle of 0 means the store refused the text.
    const NameHandle handle = MakeNameHandle(text);
    if (handle == 0)
        CommandAbort(kMessageStoreFull);
    DefineTable[slot] = handle;
}

}   // namespace

const char* ExpandDefines(const char* text)
{
    if (UsedEntries() == 0)
        return text;
    std::size_t out = 0;
    char entry[kLineBufferSize];
    for (const char* p = text; *p != '\0';) {
        std::size_t length = IdentifierLength(p);
        const char* piece = p;
        // Characters that start no name are copied one at a time.
        std::size_t pieceLength = length ? length : 1;
        if (length != 0) {
            const unsigned i = FindEntry(p, length, entry, sizeof entry);
            // An entry with no space after its name has no value, so the name is kept as it is. A
            // substituted value is not scanned again.
            if (i != kDefineEntries && entry[length] == ' ') {
                piece = entry + length + 1;
                pieceLength = std::strlen(piece);
            }
        }
        // The check keeps a byte for the terminator: a result that would reach 1024 bytes gives
        // null.
        if (out + pieceLength >= kExpansionSize)
            return nullptr;
        std::memcpy(Expansion + out, piece, pieceLength);
        out += pieceLength;
        p += length ? length : 1;
    }
    Expansion[out] = '\0';
    return Expansion;
}

void CmdDefine()
{
    char* p = SkipBlankChars(ParseCursor);
    if (*p == '\0') {
        ListEntries();
        return;
    }
    // "*" alone clears every entry.
    if (p[0] == '*' && SkipBlankChars(p + 1)[0] == '\0') {
        for (NameHandle& entry : DefineTable)
            entry = 0;
        return;
    }
    DefineEntry(p);
}

const char* DefineEntryText(unsigned n, char* buffer, std::size_t size)
{
    buffer[0] = '\0';
    if (n < kDefineEntries && DefineTable[n] != 0)
        GetNameText(DefineTable[n], buffer, size);
    return buffer;
}

int SetDefineEntryText(unsigned n, const char* text)
{
    if (n >= kDefineEntries)
        return 0;
    DefineTable[n] = text[0] ? MakeNameHandle(text) : 0;
    // Returns 1 only when a nonempty text could not be stored; an empty text clears the slot.
    return text[0] && DefineTable[n] == 0 ? 1 : 0;
}

// Copies the texts out so the store can be emptied; RestoreDefineTable then makes new handles from
// the copies.
void HoldDefineTable()
{
    for (unsigned i = 0; i < kDefineEntries; ++i)
        DefineEntryText(i, HeldTexts[i], sizeof HeldTexts[i]);
}

void RestoreDefineTable()
{
    for (unsigned i = 0; i < kDefineEntries; ++i)
        SetDefineEntryText(i, HeldTexts[i]);
}
