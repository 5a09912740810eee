/*
 * Keeps range lists, piece lists and constant bytes each as one name-pool entry, and reads them
 * back. Every reader goes through PoolRecords, which takes the entry's length prefix and gives its
 * number of whole records. FindLocationRange then scans a range list for a PC.
 */
#include "program/location_lists.h"

NameHandle StoreLocationList(const LocationRange* ranges, uint32_t count)
{
    return NamePoolAppend(0, count * sizeof(LocationRange), ranges);
}

namespace {

// The records of a pool entry and their number.
template <class Record> uint32_t PoolRecords(NameHandle list, const Record** records)
{
    uint8_t* entry = GetNamePoolPointer(list);
    if (!entry)
        return 0;
    uint32_t length;
    *records = reinterpret_cast<const Record*>(ReadLengthPrefix(entry, &length));
    return length / sizeof(Record);
}

}   // namespace

uint32_t LocationListRanges(NameHandle list, const LocationRange** ranges) { return PoolRecords(list, ranges); }

NameHandle StoreLocationPieces(const LocationPiece* pieces, uint32_t count)
{
    return NamePoolAppend(0, count * sizeof(LocationPiece), pieces);
}

uint32_t LocationPieceList(NameHandle list, const LocationPiece** pieces) { return PoolRecords(list, pieces); }

NameHandle StoreConstantBytes(const uint8_t* bytes, uint32_t size) { return NamePoolAppend(0, size, bytes); }

uint32_t ConstantBytes(NameHandle bytes, const uint8_t** stored) { return PoolRecords(bytes, stored); }

// Ranges are half-open and scanned in order, so the first one that covers pc wins.
const LocationRange* FindLocationRange(NameHandle list, uint32_t pc)
{
    const LocationRange* ranges;
    uint32_t count = LocationListRanges(list, &ranges);
    for (uint32_t i = 0; i < count; ++i)
        if (pc >= ranges[i].start && pc < ranges[i].end)
            return &ranges[i];
    return nullptr;
}
