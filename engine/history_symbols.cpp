// Symbol completion for the line editor's H list: the global symbols in
// address order whose names match the pattern. The history cursor word holds
// the position in the address index while the list is collected.
#include "engine/lineeditor.h"

#include "engine/strfuncs.h"
#include "program/listing.h"
#include "program/symbols.h"

int SymbolCompletionSearch(const char* pattern, char* out, int forward)
{
    int32_t count = static_cast<int32_t>(SymbolCount());
    int step = forward ? 1 : -1;
    for (int32_t i = CommandHistoryRing.cursor; i >= 0 && i < count; i += step) {
        const GlobalSymbol* symbol = SymbolByAddressIndex(static_cast<uint32_t>(i));
        if (symbol->address == kDeletedSymbol)
            continue;
        char name[kWorkingLineSize];
        GetNameText(symbol->name, name);
        // A compiler's leading underscore is passed over unless the pattern has one.
        const char* shown = pattern[0] != '_' && name[0] == '_' ? name + 1 : name;
        if (!WildcardMatch(pattern, shown))
            continue;
        CommandHistoryRing.cursor = static_cast<uint16_t>(i + step);
        StrCopyLen(out, shown, kWorkingLineSize);
        return 1;
    }
    return 0;
}
