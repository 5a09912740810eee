// TLB: show, list and change the 32 TLB entries through the emulator's
// TLB record.
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/listing_continuation.h"
#include "engine/option_table.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "target/emulator_calls.h"
#include "target/register_internal.h"

namespace {

// Entry numbers run from 0 to 31; Clamp pulls any parsed number above this range down to 31.
constexpr uint32_t kTlbEntries = 32;
constexpr uint32_t kTlbReadSize = 8;
// Returned for kModeCache; this is one more than the number of entries.
constexpr int kTlbSectionLines = 33;

// Clears the record, then asks GetData for one entry (count 1, direction 1) at the index. The
// result is EmuCheck's, so 0 means the record was filled.
int ReadTlbEntry(uint32_t index, ZxeTlbRecord* record)
{
    *record = ZxeTlbRecord{};
    record->index = static_cast<uint16_t>(index);
    record->count = 1;
    record->direction = 1;
    record->entryIndex = static_cast<uint16_t>(index);
    return EmuCheck(ZxeBinding::GetData(record, kTlbReadSize));
}

// Takes the record by value, so the caller's copy keeps its fields. It forces a one-entry write
// (count 1, direction 0) at the record's own index and zeroes the three Upper words before SetData
// sends the whole record.
int WriteTlbEntry(ZxeTlbRecord record)
{
    record.count = 1;
    record.direction = 0;
    record.entryIndex = record.index;
    record.entryHiUpper = record.entryLo0Upper = record.entryLo1Upper = 0;
    return EmuCheck(ZxeBinding::SetData(&record, sizeof record));
}

// Returns 1 when the read fails, which stops a range listing. Inside a task each line starts with
// a newline and the bare number. ASID is the low byte of EntryHi. Each EntryLo is shifted right by
// 6 and printed with "000" appended: 0x1040 becomes 0x41 and prints as 000041000.
int PrintTlbEntry(uint32_t index)
{
    ZxeTlbRecord t;
    if (ReadTlbEntry(index, &t) != 0)
        return 1;
    if (EngineInTaskFlag)
        ConsolePrintf("\n %2d", index);
    else
        ConsolePrintf(" TLB%2d", index);
    ConsolePrintf(" M:%08lX HI:%08lX(ASID:%02X) L0:%08lX(%06lX000) L1:%08lX(%06lX000)", t.pageMask, t.entryHi,
                  t.entryHi & 0xFF, t.entryLo0, t.entryLo0 >> 6, t.entryLo1, t.entryLo1 >> 6);
    return 0;
}

constexpr int kTlbDialog = 120;
constexpr int16_t kTlbDialogHelp = 80;

// The fields of the entry being changed, in aligned copies of the packed
// record's: PageMask, EntryHi, EntryLo0, EntryLo1.
uint32_t TlbFields[4];

// The command line's four positional fields (a ',' moves on to the next,
// an empty one keeps its value) and the dialog's four edits.
OptionDescriptor TlbRows[] = {
    OptionRow(nullptr, 100, OptionType::kHex32, &TlbFields[0], 0, kOptGroupEnd),
    OptionRow(nullptr, 101, OptionType::kHex32, &TlbFields[1], 0, kOptGroupEnd),
    OptionRow(nullptr, 102, OptionType::kHex32, &TlbFields[2], 0, kOptGroupEnd),
    OptionRow(nullptr, 103, OptionType::kHex32, &TlbFields[3], 0, kOptGroupEnd),
};
constexpr int kTlbRowCount = 4;

// Seeds the edited fields with the entry's current values, so any positional field left empty
// keeps its value.
void TakeFields(const ZxeTlbRecord& t)
{
    TlbFields[0] = t.pageMask;
    TlbFields[1] = t.entryHi;
    TlbFields[2] = t.entryLo0;
    TlbFields[3] = t.entryLo1;
}

// Works on a copy of the record that was read, so the index and the other fields go back
// unchanged.
int WriteFields(ZxeTlbRecord t)
{
    t.pageMask = TlbFields[0];
    t.entryHi = TlbFields[1];
    t.entryLo0 = TlbFields[2];
    t.entryLo1 = TlbFields[3];
    return WriteTlbEntry(t);
}

// Writes nothing when the read fails or when ParseOptionArgs returns 0. The screen is refreshed
// only after the emulator accepts the write.
void ChangeTlbEntry(uint32_t index)
{
    ZxeTlbRecord t;
    if (ReadTlbEntry(index, &t) != 0)
        return;
    TakeFields(t);
    if (ParseOptionArgs(kTlbRowCount, TlbRows) == 0)
        return;
    if (WriteFields(t) == 0)
        RequestScreenRefresh();
}

// Returns 0 for an index of 32 or more or a failed read, and 1 when the dialog ends with anything
// but 1. Otherwise it returns 1 if the write succeeds and 0 if it fails.
int TlbDialog(uint32_t index)
{
    ZxeTlbRecord t;
    if (index >= kTlbEntries || ReadTlbEntry(index, &t) != 0)
        return 0;
    TakeFields(t);
    if (RunOptDialog(kTlbDialog, kTlbDialogHelp, kTlbRowCount, TlbRows) != 1)
        return 1;
    return WriteFields(t) == 0;
}

uint32_t Clamp(uint32_t index) { return index < kTlbEntries ? index : kTlbEntries - 1; }

// The entry after the last one listed, where one line down goes on.
uint32_t NextListedEntry = kTlbEntries;

// Used as the continuation: it prints the next entry, then advances. It returns false on a failed
// read, or once the entry just printed was 31 and the next would be 32, so the listing stops.
bool PrintNextListedEntry()
{
    if (PrintTlbEntry(NextListedEntry) != 0)
        return false;
    return ++NextListedEntry < kTlbEntries;
}

// The entry number is an expression that ends at '='.
uint32_t ParseEntryNumber(bool* assignment)
{
    // Cuts the text at '=' for a moment so EvalArgument sees only the entry number. It then
    // restores the '=' and leaves the cursor just after it, where the field values begin. Example:
    // "5=,1000" yields entry 5 and an assignment.
    char* equals = std::strchr(ParseCursor, '=');
    if (equals)
        *equals = '\0';
    const uint32_t index = Clamp(EvalArgument());
    *assignment = equals != nullptr;
    if (equals) {
        *equals = '=';
        ParseCursor = equals + 1;
    }
    return index;
}

// "n=..." changes entry n, "n" lists one entry and "n,m" lists n to m. Both numbers are clamped to
// 31. If the first is above the last, nothing is printed and no continuation is set. Example:
// "30,40" lists 30 and 31, sets NextListedEntry to 32 and continues nothing.
void TlbCommandLine()
{
    bool assignment = false;
    const uint32_t first = ParseEntryNumber(&assignment);
    if (EngineErrorWord != 0)
        return;
    if (assignment) {
        ChangeTlbEntry(first);
        return;
    }
    SkipBlanksAtCursor();
    uint32_t last = first;
    if (*ParseCursor == ',')
        last = Clamp(ParseNextArg());
    if (EngineErrorWord != 0)
        return;
    for (uint32_t n = first; n <= last; ++n)
        if (PrintTlbEntry(n) != 0)
            return;
    NextListedEntry = last + 1;
    // A continuation is set only when entries remain after the last one listed; one line down then
    // goes on from there.
    if (first <= last && NextListedEntry < kTlbEntries)
        ContinueListingWith(PrintNextListedEntry);
}

}   // namespace

// kModeCommand returns EngineErrorWord, kModePrint prints the entry given in argument, and
// kModeDialog edits it. Any other mode returns 1.
int CmdTlb(void* context, int id, int mode, intptr_t argument)
{
    switch (mode) {
    case kModeCommand:
        TlbCommandLine();
        return EngineErrorWord;
    case kModePrint:
        return PrintTlbEntry(static_cast<uint32_t>(argument));
    case kModeCache:
        return kTlbSectionLines;
    case kModeDialog:
        return TlbDialog(static_cast<uint32_t>(argument));
    default:
        return 1;
    }
}

void CmdTlbCommand() { CmdTlb(nullptr, 0, kModeCommand, 0); }
