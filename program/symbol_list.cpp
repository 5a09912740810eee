// The X command: the global symbols in address order, or a dump of the scope
// records, the type table or the line tables.
#include <cstring>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/strfuncs.h"
#include "program/listing.h"
#include "program/modules.h"
#include "program/scopes.h"
#include "program/symbols.h"
#include "program/types.h"
#include "resources/message_ids.h"

namespace {

// Bounds both the command word and the names printed.
constexpr std::size_t kWordSize = 256;
// Descriptors longer than this show only their first bytes, then "..".
constexpr uint32_t kDumpedDescriptorBytes = 32;

// The next word at the cursor, after blanks and one ','.
void NextWord(char* word)
{
    SkipBlanksAtCursor();
    if (*ParseCursor == ',')
        ++ParseCursor;
    SkipBlanksAtCursor();
    std::size_t n = 0;
    // Once the buffer is full, the remaining characters are still consumed, so the cursor passes
    // the whole word. "%%GLOBAL%%,main*" yields "%%GLOBAL%%", then "main*".
    while (*ParseCursor && *ParseCursor != ',' && *ParseCursor != ' ') {
        if (n + 1 < kWordSize)
            word[n++] = *ParseCursor;
        ++ParseCursor;
    }
    word[n] = 0;
}

// Each record is copied, so the per-kind clearing below changes only what is printed. A block
// shows type 0, and a function end shows all fields as zero.
void ListScopeRecords()
{
    for (uint32_t i = 0; i < ScopeCount(); ++i) {
        // When PagerNewLine returns nonzero, the listing stops there.
        if (PagerNewLine())
            return;
        ScopeRecord r = *GetScopeRecord(i);
        char name[kWordSize] = "";
        ConsolePrintf("%4u ", i);
        if (r.kind == kScopeCompileUnit) {
            ConPuts("t:1        ");
            GetNameText(r.name, name);
        } else if (r.kind == kScopeBlock) {
            ConPuts("   t:2     ");
            r.type = 0;
        } else if (r.kind == kScopeFunctionEnd) {
            ConPuts("   t:ff    ");
            r = ScopeRecord{};
        } else {
            ConsolePrintf("       t:%d ", r.kind);
            ScopeRecordName(&r, name, sizeof name);
        }
        ConsolePrintf("c:%-8lx s:%-4x n:%-5u ", r.type, r.size, r.link);
        ConsolePrintf("%08lx %s", r.location, name);
    }
}

void ListTypeTable()
{
    for (uint32_t i = 0; i < TypeCount(); ++i) {
        if (PagerNewLine())
            return;
        // Table position i is type number kFirstDescriptorType + i.
        uint32_t type = kFirstDescriptorType + i;
        uint32_t length;
        const uint8_t* d = TypeDescriptorBytes(type, &length);
        if (!d) {
            ConsolePrintf("%08lx NULL", type);
            continue;
        }
        ConsolePrintf("%08lx %5d", type, length);
        for (uint32_t b = 0; b < length && b < kDumpedDescriptorBytes; ++b)
            ConsolePrintf(" %02x", d[b]);
        if (length > kDumpedDescriptorBytes)
            ConPuts(" ..");
    }
}

void ListLineTables()
{
    for (uint32_t n = 0; n < ModuleCount(); ++n) {
        if (PagerNewLine())
            return;
        char name[kModuleNameSize];
        GetNameText(GetModuleRecord(n)->name, name);
        ConsolePrintf("%s", name);
        // GetLineEntry takes only an index, so CurrentModule is set to each module first; it is
        // left on the last module listed.
        CurrentModule = n;
        for (uint32_t i = 0; i < GetModuleRecord(n)->lineCount; ++i) {
            const LineEntry* e = GetLineEntry(i);
            if (IsSequenceEnd(e))
                continue;   // not a line
            if (PagerNewLine())
                return;
            ConsolePrintf("\t%08lx %u", e->address, e->line);
        }
    }
}

// Walks the address-order index, skipping deleted symbols. A non-empty pattern filters names by
// wildcard; withType adds the type chain in decimal and hex.
void ListGlobalSymbols(bool withType, const char* pattern)
{
    for (uint32_t i = 0; i < SymbolCount(); ++i) {
        const GlobalSymbol* s = SymbolByAddressIndex(i);
        if (s->address == kDeletedSymbol)
            continue;
        const char* name = PooledText(s->name);
        if (!name || (pattern[0] && !WildcardMatch(pattern, name)))
            continue;
        if (PagerNewLine())
            return;
        ConsolePrintf("%08lx %s", s->address, name);
        if (withType)
            ConsolePrintf(" CHAIN=%ld(%08lx)", s->type, s->type);
    }
}

}   // namespace

void CmdSymbolList()
{
    // The message is shown, but the listing still runs.
    if (SymbolCount() == 0)
        ShowMessage(kMessageNoDebugInfo);
    ResetPager();
    char word[kWordSize];
    NextWord(word);
    // Keywords are compared without case. %%GLOBAL%% reads a second word as the pattern and adds
    // types; any other word, even an empty one, is itself the pattern.
    if (StrEqualNoCase(word, "%%LOCAL%%") == 0)
        ListScopeRecords();
    else if (StrEqualNoCase(word, "%%CHAIN%%") == 0)
        ListTypeTable();
    else if (StrEqualNoCase(word, "%%LINE%%") == 0)
        ListLineTables();
    else if (StrEqualNoCase(word, "%%GLOBAL%%") == 0) {
        NextWord(word);
        ListGlobalSymbols(true, word);
    } else {
        ListGlobalSymbols(false, word);
    }
}
