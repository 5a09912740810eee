/*
 * Works out the visible lines of the I/O entry tree from the store's entries. It walks in
 * pre-order from entry 1, follows next links and enters a group's firstChild list only while the
 * group is open; a seen set keeps it from looping. Line counts, the entry on a line, collapsing
 * and revealing are all counts along that same walk. A group above an entry is found by following
 * back links.
 */
#include "iowindow/store/io_store_tree.h"

#include <vector>

#include "iowindow/store/io_store.h"

namespace {

constexpr uint16_t kRoot = 1;

// Visits the entries in pre-order, into open groups only unless `all`,
// until visit returns false. Each entry is visited at most once, so a
// damaged tree cannot loop.
template <class Visit> void WalkTree(bool all, Visit visit)
{
    if (!IoStoreLoaded())
        return;
    // Holds the next of each group the walk has descended into, so that the walk can go on after
    // the group's list ends.
    std::vector<uint16_t> resume;   // where to go on after each open group
    // Sized for every entry number from 0 to kIoMaxEntry.
    std::vector<bool> seen(kIoMaxEntry + 1);
    uint16_t number = kRoot;
    for (;;) {
        // Number 0 ends a list. An entry already seen or not present also ends it, and the walk
        // resumes after the innermost group it descended into.
        const IoDefEntry* entry = number && !seen[number] ? IoDefEntryById(number) : nullptr;
        if (!entry) {
            if (resume.empty())
                return;
            number = resume.back();
            resume.pop_back();
            continue;
        }
        seen[number] = true;
        if (!visit(number, *entry))
            return;
        // Only a group with children is entered. A nonzero collapsed word keeps the group closed,
        // unless `all` is set.
        bool descend = (entry->kind & kIoKindGroup) && entry->firstChild && (all || entry->collapsed == 0);
        if (descend) {
            resume.push_back(entry->next);
            number = entry->firstChild;
        } else {
            number = entry->next;
        }
    }
}

}   // namespace

uint16_t IoVisibleLineCount()
{
    uint16_t count = 0;
    // The visitor stops at 10000, so the count never goes above 10000.
    WalkTree(false, [&](uint16_t, const IoDefEntry&) { return ++count < 10000; });
    return count;
}

uint16_t IoEntryOnLine(uint16_t line)
{
    uint16_t count = 0, found = 0;
    WalkTree(false, [&](uint16_t number, const IoDefEntry&) {
        if (++count == line)
            found = number;
        return found == 0;
    });
    return found;
}

uint16_t IoSetCollapsed(uint16_t line, uint16_t collapsed)
{
    if (IoDefEntry* entry = IoDefEntryById(IoEntryOnLine(line)))
        entry->collapsed = collapsed;
    return IoVisibleLineCount();
}

uint16_t IoParentEntry(uint16_t number, uint16_t* position)
{
    *position = 0;
    uint16_t child = number;
    const IoDefEntry* entry = IoDefEntryById(number);
    // Walks back links. A back entry whose next is the child is a sibling, which adds 1 to
    // position; any other back entry is the parent. For example, with C third in group G's list A,
    // B, C: C to B gives 1, B to A gives 2, and A's back is G, whose next is not A, so the result
    // is G with position 2.
    for (uint32_t steps = 0; entry && entry->back && steps <= kIoMaxEntry; ++steps) {
        uint16_t back = entry->back;
        const IoDefEntry* before = IoDefEntryById(back);
        if (!before)
            return 0;
        if (before->next != child)
            return back;   // a back link to a parent, not to a sibling
        ++*position;
        child = back;
        entry = before;
    }
    return 0;
}

uint16_t IoReveal(uint16_t target, uint16_t* line)
{
    *line = 0;
    bool found = false;
    // This walk covers every entry, including those under closed groups, so an entry hidden by a
    // collapsed group is still found.
    WalkTree(true, [&](uint16_t number, const IoDefEntry&) { return !(found = number == target); });
    if (!found)
        return IoVisibleLineCount();
    uint16_t position = 0;
    // Clears collapsed on each group from the entry's parent up to the top.
    for (uint16_t parent = IoParentEntry(target, &position), steps = 0; parent && steps <= kIoMaxEntry;
         parent = IoParentEntry(parent, &position), ++steps)
        IoDefEntryById(parent)->collapsed = 0;
    uint16_t count = 0;
    // With the groups now open, a second walk over the visible lines gives the entry's line.
    WalkTree(false, [&](uint16_t number, const IoDefEntry&) {
        ++count;
        if (number == target)
            *line = count;
        return *line == 0;
    });
    return IoVisibleLineCount();
}
