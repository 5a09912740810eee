// The store's four page tables (entries, bit fields, values, texts) and the
// text area. Pages come from the debug-information store's pool and stay
// in their slots from one load to the next; a load clears them for reuse.
#include <algorithm>
#include <cstring>

#include "iowindow/store/io_store.h"
#include "iowindow/store/io_store_internal.h"
#include "program/debug_store.h"

// Slot i of each table holds the page for records i*perPage up to (i+1)*perPage-1. A slot is null
// until a write lookup takes a page for it.
IoPageTables IoPages;

namespace {

// With fill at kIoPageSize as well, the first store of a text always takes a new page.
constexpr uint16_t kNoStringPage = 0xFFFF;

// page and fill are the current text page and its next free offset. The pass-one pair is the point
// that IoRewindToPassTwoStrings returns to.
struct StringArea {
    uint16_t page = kNoStringPage;
    uint32_t fill = kIoPageSize;
    uint16_t passOnePage = kNoStringPage;
    uint32_t passOneFill = kIoPageSize;
};
StringArea Strings;
// Raised by any lookup that finds its entry, a read lookup as well as a write lookup.
uint16_t HighestEntry;
bool Loaded;
// Compared with DebugStoreResets. A difference means the pool was reset since these pages were
// taken.
uint32_t PagesStamp;   // DebugStoreResets when the pages were taken

// A reset of the pool that the page swap did not see (the engine's start)
// took the pages back: the slots no longer hold ours.
void CheckPagesCurrent()
{
    // The stamp is brought up to date first, so one pool reset drops the store only once.
    if (PagesStamp != DebugStoreResets) {
        PagesStamp = DebugStoreResets;
        IoDropStore();
    }
}

// With create set, a missing page is taken from the pool and zeroed, so its records start with 0
// links and 0 kinds. A slot past the table gives null.
uint8_t* PageFor(uint8_t** table, uint32_t slot, bool create)
{
    CheckPagesCurrent();
    if (slot >= kIoPageSlots)
        return nullptr;
    if (!table[slot] && create) {
        table[slot] = static_cast<uint8_t*>(AllocPage());
        if (table[slot])
            std::memset(table[slot], 0, kIoPageSize);
    }
    return table[slot];
}

// The index splits into a page slot and a place in that page. For example, field 700 with 655
// fields per page is slot 1, record 45, at byte 45*50 = 2250.
template <class Record> Record* RecordAt(uint8_t** table, uint32_t index, uint32_t perPage, bool create)
{
    uint8_t* page = PageFor(table, index / perPage, create);
    if (!page) {
        // A read lookup on a page that is not there gives null and records nothing; only a write
        // lookup records StoreFull.
        if (create)
            IoDefSetError(IoDefErrorCode::StoreFull);
        return nullptr;
    }
    return reinterpret_cast<Record*>(page + (index % perPage) * sizeof(Record));
}

IoDefEntry* EntryAt(uint32_t number, bool create)
{
    // Entry 0 is never stored, because 0 is the "none" value of the next, firstChild and back
    // links, so numbers run from 1 to 8191. Entry 8191 is slot 15, record 511.
    if (number == 0 || number > kIoMaxEntry) {
        if (create)
            IoDefSetError(IoDefErrorCode::StoreFull);
        return nullptr;
    }
    IoDefEntry* entry = RecordAt<IoDefEntry>(IoPages.entries, number, kIoEntriesPerPage, create);
    if (entry && number > HighestEntry)
        HighestEntry = static_cast<uint16_t>(number);
    return entry;
}

}   // namespace

IoDefEntry* IoDefEntryById(uint32_t number) { return EntryAt(number, false); }
IoDefEntry* IoEntryForWrite(uint32_t number) { return EntryAt(number, true); }

IoBitField* IoDefBitFieldById(uint32_t index)
{
    return index < kIoMaxFields ? RecordAt<IoBitField>(IoPages.fields, index, kIoFieldsPerPage, false) : nullptr;
}

IoBitField* IoFieldForWrite(uint32_t index)
{
    if (index >= kIoMaxFields) {
        IoDefSetError(IoDefErrorCode::StoreFull);
        return nullptr;
    }
    return RecordAt<IoBitField>(IoPages.fields, index, kIoFieldsPerPage, true);
}

IoFieldValue* IoDefValueById(uint32_t index)
{
    return index < kIoMaxValues ? RecordAt<IoFieldValue>(IoPages.values, index, kIoValuesPerPage, false) : nullptr;
}

IoFieldValue* IoValueForWrite(uint32_t index)
{
    if (index >= kIoMaxValues) {
        IoDefSetError(IoDefErrorCode::StoreFull);
        return nullptr;
    }
    return RecordAt<IoFieldValue>(IoPages.values, index, kIoValuesPerPage, true);
}

uint16_t IoHighestEntry() { return HighestEntry; }

IoStringRef IoStoreString(const char* text, std::size_t length)
{
    CheckPagesCurrent();
    // A text and its NUL must fit in one page, since a text never crosses a page.
    if (length + 1 > kIoPageSize) {
        IoDefSetError(IoDefErrorCode::StoreFull);
        return 0;
    }
    // Takes a new page when there is none yet or when the text and its NUL do not fit. For
    // example, fill 32760 with length 10 gives 32771, which is more than 32768.
    if (Strings.page == kNoStringPage || Strings.fill + length + 1 > kIoPageSize) {
        // Pages are taken in order from slot 0. Past slot 15, PageFor gives null and StoreFull is
        // recorded.
        uint16_t next = Strings.page == kNoStringPage ? 0 : static_cast<uint16_t>(Strings.page + 1);
        uint8_t* page = PageFor(IoPages.strings, next, true);
        if (!page) {
            IoDefSetError(IoDefErrorCode::StoreFull);
            return 0;
        }
        Strings.page = next;
        // Offset 0 of page 0 is the empty text that reference 0 names.
        Strings.fill = next == 0 ? 1 : 0;
        if (next == 0)
            page[0] = 0;
    }
    uint8_t* at = IoPages.strings[Strings.page] + Strings.fill;
    std::memcpy(at, text, length);
    at[length] = 0;
    // The reference is the page shifted by 16 bits, then the offset. For example, page 2 at offset
    // 100 gives 131172.
    IoStringRef ref = (static_cast<uint32_t>(Strings.page) << 16) | Strings.fill;
    Strings.fill += static_cast<uint32_t>(length + 1);
    return ref;
}

const uint8_t* IoStringBytes(IoStringRef ref)
{
    CheckPagesCurrent();
    // Reference 0 decodes to page 0, offset 0, which is the empty text once page 0 exists.
    uint32_t page = ref >> 16, offset = ref & 0xFFFF;
    if (page >= kIoPageSlots || !IoPages.strings[page] || offset >= kIoPageSize)
        return nullptr;
    return IoPages.strings[page] + offset;
}

void IoDefGetString(IoStringRef ref, char (&buffer)[kIoStringCopySize])
{
    const uint8_t* bytes = IoStringBytes(ref);
    buffer[0] = '\0';
    if (!bytes)
        return;
    // Limits the copy to 199 bytes and to the end of the page. For example, at offset 32700 the
    // room is 68 bytes, so strnlen never reads past the page.
    std::size_t room = std::min<std::size_t>(kIoStringCopySize - 1, kIoPageSize - (ref & 0xFFFF));
    std::size_t length = strnlen(reinterpret_cast<const char*>(bytes), room);
    std::memcpy(buffer, bytes, length);
    buffer[length] = '\0';
}

void IoMarkPassOneStrings()
{
    Strings.passOnePage = Strings.page;
    Strings.passOneFill = Strings.fill;
}

// Texts stored after the mark are overwritten by the next stores, so references to them then name
// the newer texts.
void IoRewindToPassTwoStrings()
{
    Strings.page = Strings.passOnePage;
    Strings.fill = Strings.passOneFill;
}

void IoResetRecords()
{
    CheckPagesCurrent();
    // The pages are cleared, not given back, so the next load writes into the same slots.
    for (uint8_t** table : {IoPages.entries, IoPages.fields, IoPages.values, IoPages.strings})
        for (int slot = 0; slot < kIoPageSlots; ++slot)
            if (table[slot])
                std::memset(table[slot], 0, kIoPageSize);
    // The next text store starts again at page 0, which PageFor finds still in its slot.
    Strings = StringArea{};
    HighestEntry = 0;
    Loaded = false;
}

void IoForgetPages()
{
    // Only the pointers go; the text area, HighestEntry and Loaded stay as they were.
    for (uint8_t** table : {IoPages.entries, IoPages.fields, IoPages.values, IoPages.strings})
        std::fill(table, table + kIoPageSlots, nullptr);
}

void IoDropStore()
{
    IoForgetPages();
    Strings = StringArea{};
    HighestEntry = 0;
    Loaded = false;
}

void IoPagesTakenNow() { PagesStamp = DebugStoreResets; }

bool IoStoreLoaded()
{
    // A pool reset since the pages were taken makes this report false.
    CheckPagesCurrent();
    return Loaded;
}
void SetIoStoreLoaded(bool loaded) { Loaded = loaded; }
