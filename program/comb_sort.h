// The comb sort of the symbol index and of line tables: the gap shrinks by
// 10/13 per pass, 9 and 11 both become 11.
#pragma once

#include <cstdint>

inline uint32_t NextCombGap(uint32_t gap)
{
    gap = gap >= 65536 ? gap / 13 * 10 : static_cast<uint32_t>(uint64_t{gap} * 10000 / 13000);
    if (gap == 0)
        return 1;
    if (gap == 9 || gap == 11)
        return 11;
    return gap;
}

// Sorts positions 0 to count - 1 by key(i), ascending, unsigned; swap(i, j)
// exchanges two positions.
template <class Key, class Swap>
void CombSort(uint32_t count, Key key, Swap swap)
{
    uint32_t gap = count;
    bool swapped = true;
    while (swapped || gap > 1) {
        gap = NextCombGap(gap);
        swapped = false;
        for (uint32_t i = 0; i + gap < count; ++i) {
            if (key(i + gap) < key(i)) {
                swap(i, i + gap);
                swapped = true;
            }
        }
    }
}
