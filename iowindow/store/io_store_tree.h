// The entry tree's visible lines: its entries in pre-order from the root
// (entry 1), descending into a group's list only while the group is open.
#pragma once

#include <cstdint>

uint16_t IoVisibleLineCount();
// The entry on visible line n (from 1), 0 when none.
uint16_t IoEntryOnLine(uint16_t line);
// Sets the collapsed word of the entry on the line; the new line count.
uint16_t IoSetCollapsed(uint16_t line, uint16_t collapsed);
// Opens the groups above the entry; the line count, and the entry's line
// (0 when the entry is not in the tree).
uint16_t IoReveal(uint16_t entry, uint16_t* line);
// The group that holds the entry (0 at the top) and the entry's position
// in its list (from 0).
uint16_t IoParentEntry(uint16_t entry, uint16_t* position);
