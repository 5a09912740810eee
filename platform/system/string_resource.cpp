#include "platform/system/string_resource.h"

#include <algorithm>
#include <cstring>

#include "platform/system/shift_jis.h"
#include "resources/string_table.h"

namespace {

// The bytes of text that fit in room, without cutting a double-byte
// character in two.
int ClippedLength(const char* text, unsigned length, unsigned room)
{
    if (length <= room)
        return static_cast<int>(length);
    unsigned i = 0;
    while (i < room) {
        unsigned step = IsShiftJisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + step > room)
            break;
        i += step;
    }
    return static_cast<int>(i);
}

}   // namespace

int LoadStringResource(unsigned number, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = '\0';
    const StringTableEntry* end = kStringTable + kStringTableCount;
    const StringTableEntry* entry =
        std::lower_bound(kStringTable, end, number, [](const StringTableEntry& e, unsigned n) { return e.number < n; });
    if (entry == end || entry->number != number)
        return 0;
    int length = ClippedLength(entry->text, entry->length, static_cast<unsigned>(size - 1));
    std::memcpy(buffer, entry->text, static_cast<size_t>(length));
    buffer[length] = '\0';
    return length;
}
