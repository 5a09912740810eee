// The comb sort of the symbol index, of line tables and of the module list:
// the gap shrinks by 10/13 per pass, 9 and 11 both become 11 (10 stays 10).
// The gap sequence decides the order of equal keys, so the symbol index and
// the line tables keep this one rule.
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

// Sorts positions 0 to count - 1: after(i, j) is true when position i must
// come after the later position j; swap(i, j) exchanges two positions.
template <class After, class Swap> void CombSortBy(uint32_t count, After after, Swap swap)
{
    uint32_t gap = count;
    bool swapped = true;
    while (swapped || gap > 1) {
        gap = NextCombGap(gap);
        swapped = false;
        for (uint32_t i = 0; i + gap < count; ++i) {
            if (after(i, i + gap)) {
                swap(i, i + gap);
                swapped = true;
            }
        }
    }
}

// Sorts positions 0 to count - 1 by key(i), ascending, unsigned.
template <class Key, class Swap> void CombSort(uint32_t count, Key key, Swap swap)
{
    CombSortBy(
        count, [&key](uint32_t i, uint32_t j) { return key(j) < key(i); }, swap);
}
