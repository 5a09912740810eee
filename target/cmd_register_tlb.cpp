// TLB: show, list and change the 32 TLB entries through the emulator's
// TLB record.
#include <cstring>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "target/emulator_calls.h"
#include "target/register_internal.h"

namespace {

constexpr uint32_t kTlbEntries = 32;
constexpr uint32_t kTlbReadSize = 8;
constexpr int kTlbSectionLines = 33;

int ReadTlbEntry(uint32_t index, ZxeTlbRecord* record)
{
    *record = ZxeTlbRecord{};
    record->index = static_cast<uint16_t>(index);
    record->count = 1;
    record->direction = 1;
    record->entryIndex = static_cast<uint16_t>(index);
    return EmuCheck(ZxeBinding::GetData(record, kTlbReadSize));
}

int WriteTlbEntry(ZxeTlbRecord record)
{
    record.count = 1;
    record.direction = 0;
    record.entryIndex = record.index;
    record.entryHiUpper = record.entryLo0Upper = record.entryLo1Upper = 0;
    return EmuCheck(ZxeBinding::SetData(&record, sizeof record));
}

int PrintTlbEntry(uint32_t index)
{
    ZxeTlbRecord t;
    if (ReadTlbEntry(index, &t) != 0)
        return 1;
    if (EngineInTaskFlag)
        ConsolePrintf("\n %2d", index);
    else
        ConsolePrintf(" TLB%2d", index);
    ConsolePrintf(" M:%08lX HI:%08lX(ASID:%02X) L0:%08lX(%06lX000) L1:%08lX(%06lX000)", t.pageMask,
                  t.entryHi, t.entryHi & 0xFF, t.entryLo0, t.entryLo0 >> 6, t.entryLo1, t.entryLo1 >> 6);
    return 0;
}

// One positional hexadecimal field; an empty field keeps the old value.
int ParseTlbField(uint32_t* field)
{
    SkipBlanksAtCursor();
    if (*ParseCursor != ',' && *ParseCursor != '\0') {
        uint64_t value = 0;
        if (ParseHex64(&ParseCursor, &value) != 0)
            return 1;
        *field = static_cast<uint32_t>(value);
        SkipBlanksAtCursor();
    }
    if (*ParseCursor == ',')
        ++ParseCursor;
    return 0;
}

void ChangeTlbEntry(uint32_t index)
{
    ZxeTlbRecord t;
    if (ReadTlbEntry(index, &t) != 0)
        return;
    // The record is packed: its fields are parsed into aligned copies.
    uint32_t fields[] = {t.pageMask, t.entryHi, t.entryLo0, t.entryLo1};
    for (uint32_t& field : fields)
        if (ParseTlbField(&field) != 0)
            return;
    t.pageMask = fields[0];
    t.entryHi = fields[1];
    t.entryLo0 = fields[2];
    t.entryLo1 = fields[3];
    if (WriteTlbEntry(t) == 0)
        RequestScreenRefresh();
}

uint32_t Clamp(uint32_t index)
{
    return index < kTlbEntries ? index : kTlbEntries - 1;
}

// The entry number is an expression that ends at '='.
uint32_t ParseEntryNumber(bool* assignment)
{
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
}

}  // namespace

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
        return kNoValueDialog;
    default:
        return 1;
    }
}

void CmdTlbCommand()
{
    CmdTlb(nullptr, 0, kModeCommand, 0);
}
