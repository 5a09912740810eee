// The command history ring: lines stored one after another, each with its
// NUL, wrapping from the last byte to the first. Every walk over the ring is
// bounded by its size, so a ring read from a damaged file cannot loop.
#include "engine/lineeditor.h"

#include <cstring>

CommandHistoryRingState CommandHistoryRing;

namespace {

CommandHistoryRingState& H = CommandHistoryRing;

int Wrap(int position) { return (position % kHistoryRingSize + kHistoryRingSize) % kHistoryRingSize; }

// The position after the NUL of the entry that starts at position.
int NextEntry(int position)
{
    for (int n = 0; n < kHistoryRingSize; ++n) {
        uint8_t byte = H.ring[position];
        position = Wrap(position + 1);
        if (byte == 0)
            break;
    }
    return position;
}

// The start of the entry before the one at position: the byte after the
// previous NUL, or the tail.
int PreviousEntry(int position)
{
    int q = Wrap(position - 2);
    for (int n = 0; n < kHistoryRingSize && q != H.tail; ++n) {
        int before = Wrap(q - 1);
        if (H.ring[before] == 0)
            break;
        q = before;
    }
    return q;
}

void CopyEntry(int position, char* out)
{
    int n = 0;
    for (; n < kWorkingLineSize - 1; ++n) {
        char c = static_cast<char>(H.ring[Wrap(position + n)]);
        if (c == 0)
            break;
        out[n] = c;
    }
    out[n] = 0;
}

int SearchOlder(const char* prefix)
{
    int p = H.cursor == H.tail ? H.head : H.cursor;
    for (int n = 0; n < kHistoryRingSize; ++n) {
        p = PreviousEntry(p);
        if (HistoryPrefixMatch(p, prefix) == 0)
            return p;
        if (p == H.tail)
            break;
    }
    H.cursor = H.tail;
    return -1;
}

int SearchNewer(const char* prefix)
{
    int p = H.cursor;
    for (int n = 0; n < kHistoryRingSize; ++n) {
        // From the head the walk goes on at the tail, which is tested even when
        // a full ring makes the two equal.
        if (p == H.head && n == 0) {
            p = H.tail;
        } else {
            p = NextEntry(p);
            if (p == H.head)
                break;
        }
        if (HistoryPrefixMatch(p, prefix) == 0)
            return p;
    }
    H.cursor = H.head;
    return -1;
}

}   // namespace

void ResetHistoryRing() { H.head = H.tail = H.cursor = H.nonEmpty = 0; }

void ClearHistoryRing()
{
    std::memset(H.ring, 0, sizeof H.ring);
    ResetHistoryRing();
}

int HistoryPrefixMatch(int position, const char* prefix)
{
    for (int n = 0; prefix[n] != 0; ++n) {
        if (n >= kHistoryRingSize)
            return 1;
        if (H.ring[Wrap(position + n)] != static_cast<uint8_t>(prefix[n]))
            return 1;
    }
    return 0;
}

void HistoryAdd(const char* line)
{
    if (line[0] == 0)
        return;
    if (H.nonEmpty) {
        char newest[kWorkingLineSize];
        CopyEntry(PreviousEntry(H.head), newest);
        if (std::strcmp(newest, line) == 0)
            return;
    }
    size_t length = std::strlen(line);
    if (length > kWorkingLineSize - 1)
        length = kWorkingLineSize - 1;
    int position = H.head;
    for (size_t i = 0; i <= length; ++i) {
        if (position == H.tail && H.nonEmpty)
            H.tail = NextEntry(H.tail);
        H.ring[position] = i < length ? static_cast<uint8_t>(line[i]) : 0;
        position = Wrap(position + 1);
    }
    H.head = position;
    H.nonEmpty = 1;
}

int HistorySearch(const char* prefix, char* out, int direction)
{
    if (direction & kSymbolSearch)
        return SymbolCompletionSearch(prefix, out, direction & 0x7F);
    if (!H.nonEmpty)
        return 0;
    int found = direction == kHistoryOlder ? SearchOlder(prefix) : SearchNewer(prefix);
    if (found < 0)
        return 0;
    H.cursor = static_cast<uint16_t>(found);
    CopyEntry(found, out);
    return 1;
}
