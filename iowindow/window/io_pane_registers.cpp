// The selected register against the target, the bits of its fields, and the
// test and conversion of the values typed into the entry box.
#include <cstdlib>
#include <cstring>

#include "iowindow/store/io_def_store.h"
#include "iowindow/window/io_pane.h"
#include "iowindow/window/io_window_state.h"

// Moves register values between IoSelectedEntry and the target, and checks typed entries.
// IoFieldValueOf and IoWithFieldValue pack and spread a field's bits, which the mask may scatter.
// IoEntrySpecOf turns an entry format into a radix and bit range, which CheckEntry enforces before
// leaving the number in EntryResult. The reads and writes update defaultValue and the unreadable
// and no-value flags in place for the layout to show. Here the mask's bits are gathered, lowest
// first, into the low bits: mask 0x0C on 0x08 gives 2.
uint32_t IoFieldValueOf(uint32_t value, uint32_t mask)
{
    uint32_t field = 0;
    int out = 0;
    for (int bit = 0; bit < 32; ++bit)
        if (mask >> bit & 1)
            field |= (value >> bit & 1) << out++;
    return field;
}

// Spreads the field's bits into the mask's places and keeps all other bits: value 0xFF, mask 0x0C
// and field 1 give 0xF7.
uint32_t IoWithFieldValue(uint32_t value, uint32_t mask, uint32_t field)
{
    int in = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (!(mask >> bit & 1))
            continue;
        value = (value & ~(1u << bit)) | ((field >> in++ & 1) << bit);
    }
    return value;
}

// [H], [D], [D:lo-hi]: the radix, and the bits lo..hi the number must keep to.
IoEntrySpec IoEntrySpecOf(const char* format)
{
    IoEntrySpec spec{16, 0, 0xFFFFFFFF};
    if (!*format)
        return spec;
    if (*format == 'D' || *format == 'd')
        spec.radix = 10;
    ++format;
    if (*format != ':')
        return spec;
    char* end = nullptr;
    // D:4-7 gives radix 10, shift 4 and mask 0xF; a bad or reversed range keeps all 32 bits.
    long low = std::strtol(format + 1, &end, 10);
    if (*end != '-')
        return spec;
    long high = std::strtol(end + 1, &end, 10);
    if (low < 0 || low > high || high >= 32)
        return spec;
    spec.shift = static_cast<uint16_t>(low);
    // Up to 32 one-bits, counted in 64 bits.
    spec.mask = static_cast<uint32_t>((uint64_t{1} << (high - low + 1)) - 1);
    return spec;
}

// Returns 0 to accept and 1 to refuse. With shift 4 and mask 0xF, 0x50 gives EntryResult 5 and
// 0x108 is refused. A form-text spec instead stores the text in the form field named by the rest
// of radix.
uint16_t TIOInfo::CheckEntry(const char* text)
{
    if (EntrySpec.radix & kIoEntryFormText)
        return IoFormFieldStore(EntrySpec.radix & ~kIoEntryFormText, text) == 0 ? 0 : 1;
    uint32_t number = 0;
    if (IoDefParseNumber(text, &number, EntrySpec.radix) != 0)
        return 1;
    uint64_t allowed = uint64_t{EntrySpec.mask} << EntrySpec.shift;
    if (number & ~allowed)
        return 1;
    EntryResult = (number >> EntrySpec.shift) & EntrySpec.mask;
    return 0;
}

namespace {

// The register's value from the target; a failed read keeps the value
// shown and marks it.
void ReadInto(IoDefEntry& entry)
{
    uint32_t value = entry.defaultValue;
    bool read = (entry.kind & kIoKindSecondAddress) ? IoRegisterReadAlt(entry.secondAddress, entry.size, &value)
                                                    : IoRegisterRead(entry.address, entry.size, &value);
    if (read) {
        entry.defaultValue = value;
        entry.kind &= static_cast<uint16_t>(~kIoKindUnreadable);
    } else {
        entry.kind |= kIoKindUnreadable;
    }
}

}   // namespace

void TIOInfo::IoRefreshRegister()
{
    if (!(IoSelectedEntry.kind & kIoKindNoAutoRead))
        ReadInto(IoSelectedEntry);
}

void TIOInfo::IoReadRegisterNow()
{
    ReadInto(IoSelectedEntry);
    if (!(IoSelectedEntry.kind & kIoKindUnreadable))
        IoSelectedEntry.kind &= static_cast<uint16_t>(~kIoKindNoValue);
}

// With a second address, the value is written to both addresses and nothing is read back.
// Otherwise the read-back shows what the target holds and, on success, clears both flags.
void TIOInfo::IoWriteRegister()
{
    IoDefEntry& e = IoSelectedEntry;
    IoRegisterWrite(e.address, e.defaultValue, e.size);
    if (e.kind & kIoKindSecondAddress) {
        IoRegisterWriteAlt(e.secondAddress, e.defaultValue, e.size);
        return;
    }
    uint32_t value = e.defaultValue;
    if (IoRegisterRead(e.address, e.size, &value)) {
        e.defaultValue = value;
        e.kind &= static_cast<uint16_t>(~(kIoKindUnreadable | kIoKindNoValue));
    } else {
        e.kind |= kIoKindUnreadable;
    }
}

uint32_t TIOInfo::Value() const { return IoSelectedEntry.defaultValue; }
