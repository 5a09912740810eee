#include "program/location_lists.h"

NameHandle StoreLocationList(const LocationRange* ranges, uint32_t count)
{
    return NamePoolAppend(0, count * sizeof(LocationRange), ranges);
}

uint32_t LocationListRanges(NameHandle list, const LocationRange** ranges)
{
    uint8_t* entry = GetNamePoolPointer(list);
    if (!entry)
        return 0;
    uint32_t length;
    *ranges = reinterpret_cast<const LocationRange*>(ReadLengthPrefix(entry, &length));
    return length / sizeof(LocationRange);
}

const LocationRange* FindLocationRange(NameHandle list, uint32_t pc)
{
    const LocationRange* ranges;
    uint32_t count = LocationListRanges(list, &ranges);
    for (uint32_t i = 0; i < count; ++i)
        if (pc >= ranges[i].start && pc < ranges[i].end)
            return &ranges[i];
    return nullptr;
}
