// The text section of the history-state file: ten user key macro texts,
// then the 32 #define entries, each text followed by a NUL.
#include <cstring>

#include "engine/interpreter.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "program/evaluator.h"

namespace {

// The text at texts[*position] into out (clipped to size - 1 characters).
// Returns 0 when the data end before its NUL.
int TakeText(const char* texts, int length, int* position, char* out, int size)
{
    const void* nul = std::memchr(texts + *position, 0, length - *position);
    if (!nul)
        return 0;
    int textLength = static_cast<int>(static_cast<const char*>(nul) - (texts + *position));
    int kept = textLength < size - 1 ? textLength : size - 1;
    std::memcpy(out, texts + *position, kept);
    out[kept] = 0;
    *position += textLength + 1;
    return 1;
}

// Appends text and its NUL when it fits with `reserve` bytes left after it;
// otherwise an empty text. The section always stays loadable.
void PutText(char* texts, uint32_t size, uint32_t* used, const char* text, uint32_t reserve)
{
    uint32_t length = static_cast<uint32_t>(std::strlen(text));
    if (*used + length + 1 + reserve > size)
        length = 0;
    std::memcpy(texts + *used, text, length);
    *used += length;
    texts[(*used)++] = 0;
}

}   // namespace

int ParseHistoryTexts(const char* texts, int length)
{
    int position = 0;
    static char slots[kUserKeyMacroCount][kUserKeyMacroTextSize];
    for (auto& slot : slots) {
        slot[0] = 0;
        if (position < length && !TakeText(texts, length, &position, slot, sizeof slot))
            return 0;
    }
    std::memcpy(UserKeyMacroSlots, slots, sizeof slots);
    static char entry[kLineBufferSize];
    for (unsigned n = 0; n < kDefineEntries && position < length; ++n) {
        if (!TakeText(texts, length, &position, entry, sizeof entry))
            return 0;
        SetDefineEntryText(n, entry);
    }
    return 1;
}

uint32_t BuildHistoryTexts(char* texts, uint32_t size)
{
    uint32_t used = 0;
    uint32_t remaining = kUserKeyMacroCount + kDefineEntries;
    for (const auto& slot : UserKeyMacroSlots)
        PutText(texts, size, &used, slot, --remaining);
    bool free = false;   // the first free entry and all after it are empty
    static char entry[kLineBufferSize];
    for (unsigned n = 0; n < kDefineEntries; ++n) {
        DefineEntryText(n, entry, sizeof entry);
        free = free || entry[0] == 0;
        PutText(texts, size, &used, free ? "" : entry, --remaining);
    }
    return used;
}
