// ROM and its dialog (137): the emulation ROM entries of the ROM probe, one
// per EMEM unit, each standing in for a ROM range of the board; and the
// probe information read when the target is initialised.
#include <iterator>

#include "engine/console.h"
#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/option_table.h"
#include "platform/system/dialog_controls.h"
#include "target/config_file.h"
#include "target/cpu_settings.h"
#include "target/cpu_settings_internal.h"
#include "target/emulator_calls.h"
#include "resources/message_ids.h"

// Set by LoadRomProbeInfo; a zeroed record on a failed read gives EmemUnitCount 0, so neither the
// list nor the combo shows any ROM.
ZxeRomProbeInfo RomProbeInfo{};

namespace {

constexpr int kRomDialog = 137;
constexpr int16_t kRomDialogHelp = 65;
constexpr int kRomCombo = 120, kEnableBox = 121, kWriteEnableBox = 124, kBus32 = 111, kBus64 = 118;
constexpr int kMaxRomNumber = 8;
// The entry's type packs the width in its low six bits, write enable in 0x40 and little endian in
// 0x80; type 0xC1 reads as RomWidth 1 (16-bit), write enabled, little endian.
constexpr uint16_t kTypeWidthMask = 0x3F, kTypeWriteEnable = 0x40, kTypeLittleEndian = 0x80;

// The entry being edited as the emulator gave it (its other bytes go back
// unchanged), and aligned copies of the fields the rows edit.
ZxeRomEntry Entry{};
// ROM numbers count from 1; the combo's item index is RomNumber - 1.
uint16_t RomNumber = 1;
uint32_t RomStart = 0, RomLength = 0;
// Sixteen bits wide so that the kRadio16 rows, which store their index into these fields, fit
// them.
uint16_t RomSizeIndex = 0, RomWidth = 0, RomBus = 0, RomWriteEnable = 0, RomLittleEndian = 0;

// Any ProbeUnitType from 2 up counts as the 2000 type.
bool ZxeTwoThousand() { return ProbeUnitType >= kProbeZxe2000; }

// The ROM numbers the probe has: eight on the 2000 type, else ROM1 alone.
int RomNumbers() { return ZxeTwoThousand() ? kMaxRomNumber : 1; }

// Declared ahead because Rows names them.
int SelectRom(void* window, int control, int phase, intptr_t aux);
int WriteEnable(void* window, int control, int phase, intptr_t aux);
int EnableBox(void* window, int control, int phase, intptr_t aux);
int ApplyEntry(void* window, int control, int phase, intptr_t aux);

// Indexes into Rows; they must match the row order below (BUS32 is row 17, BUS64 row 18, WREN row
// 19).
constexpr int kRowWriteEnable = 19, kRowBus32 = 17, kRowBus64 = 18, kRowCount = 24;

OptionDescriptor SizeRow(const char* keyword, int16_t control, uint16_t index)
{
    return OptionRow(keyword, control, OptionType::kRadio16, &RomSizeIndex, index);
}
OptionDescriptor BusRow(const char* keyword, int16_t control, uint16_t index)
{
    return OptionRow(keyword, control, OptionType::kRadio16, &RomBus, index);
}

// Each radio row stores its index in its field when chosen: "4M" sets RomSizeIndex 3, "BUS32" sets
// RomBus 2, "/L" sets RomLittleEndian 1.
OptionDescriptor Rows[kRowCount] = {
    CallbackRow("ROM1", kRomCombo, OptionType::kCallbackOnSelect, SelectRom, 1),
    OptionRow(nullptr, 122, OptionType::kHex32, &RomStart),
    OptionRow(nullptr, 123, OptionType::kHex32, &RomLength),
    SizeRow("512K", 101, 0),
    SizeRow("1M", 102, 1),
    SizeRow("2M", 103, 2),
    SizeRow("4M", 104, 3),
    SizeRow("8M", 105, 4),
    SizeRow("16M", 106, 5),
    SizeRow("32M", 114, 6),
    SizeRow("64M", 115, 7),
    SizeRow("128M", 116, 8),
    SizeRow("256M", 117, 9),
    OptionRow("ROM8", 112, OptionType::kRadio16, &RomWidth, 0),
    OptionRow("ROM16", 113, OptionType::kRadio16, &RomWidth, 1),
    BusRow("BUS8", 109, 0),
    BusRow("BUS16", 110, 1),
    BusRow("BUS32", kBus32, 2),
    BusRow("BUS64", kBus64, 3),
    CallbackRow("WREN", kWriteEnableBox, OptionType::kCallback, WriteEnable),
    OptionRow("/L", 108, OptionType::kRadio16, &RomLittleEndian, 1),
    OptionRow("/B", 107, OptionType::kRadio16, &RomLittleEndian, 0),
    CallbackRow(nullptr, kEnableBox, OptionType::kCallback, EnableBox),
    CallbackRow(nullptr, kOptApplyControl, OptionType::kCallback, ApplyEntry),
};
// The command line's rows: all but the ROM choice, which its number makes.
OptionDescriptor* const kCommandRows = Rows + 1;

// A 32-bit bus for odd ROMs only; a 64-bit bus for ROM1 and ROM5 only.
bool Bus32Allowed() { return RomNumber % 2 == 1; }
// With RomNumber 3, BUS32 is allowed and BUS64 is not; with 2 neither is.
bool Bus64Allowed() { return RomNumber == 1 || RomNumber == 5; }

void MarkAllowedChoices()
{
    // Recomputed after each read, since the allowed buses depend on the ROM number just read.
    Rows[kRowBus32].flags = Bus32Allowed() ? 0 : kOptDisabled;
    Rows[kRowBus64].flags = Bus64Allowed() ? 0 : kOptDisabled;
    Rows[kRowWriteEnable].flags = ZxeTwoThousand() ? 0 : kOptDisabled;
}

// On a failed read it returns 1 and leaves Entry, RomNumber and the fields as they were; the
// failure is already reported by EmuCheck.
int ReadEntry(uint16_t number)
{
    ZxeRomEntry entry{};
    entry.romNumber = number;
    if (EmuCheck(ZxeBinding::GetDataEx(ZXE_DATA_ROM_ENTRY, &entry, sizeof entry)) != 0)
        return 1;
    // The whole record is kept so that WriteEntry sends its unedited bytes back unchanged.
    Entry = entry;
    RomNumber = number;
    RomStart = entry.start;
    RomLength = entry.length;
    RomSizeIndex = entry.sizeIndex;
    RomWidth = entry.type & kTypeWidthMask;
    RomWriteEnable = (entry.type & kTypeWriteEnable) != 0;
    RomLittleEndian = (entry.type & kTypeLittleEndian) != 0;
    RomBus = entry.busWidth;
    MarkAllowedChoices();
    return 0;
}

int WriteEntry()
{
    ZxeRomEntry entry = Entry;
    entry.romNumber = RomNumber;
    entry.byte12 = 0;
    entry.start = RomStart;
    entry.length = RomLength;
    entry.sizeIndex = RomSizeIndex;
    // RomWidth 1 with write enable and little endian packs to 0x01 | 0x40 | 0x80 = 0xC1; width
    // bits above six are dropped.
    entry.type = static_cast<uint16_t>((RomWidth & kTypeWidthMask) | (RomWriteEnable ? kTypeWriteEnable : 0) |
                                       (RomLittleEndian ? kTypeLittleEndian : 0));
    entry.busWidth = RomBus;
    if (EmuCheck(ZxeBinding::SetDataEx(ZXE_DATA_ROM_ENTRY, &entry, sizeof entry)) != 0)
        return 1;
    // Kept only after the emulator accepted it, so a failed write leaves the last accepted record.
    Entry = entry;
    return 0;
}

// The controls an entry has while it is used.
void ShowEntryUsed(void* window, bool used)
{
    // kBus32, kBus64 and kWriteEnableBox are left out here because each needs a further condition
    // below.
    static const int kControls[] = {122, 123, 101, 102, 103, 104, 105, 106, 114,
                                    115, 116, 117, 112, 113, 109, 110, 108, 107};
    for (int control : kControls)
        EnableControl(window, control, used);
    EnableControl(window, kBus32, used && Bus32Allowed());
    EnableControl(window, kBus64, used && Bus64Allowed());
    EnableControl(window, kWriteEnableBox, used && ZxeTwoThousand());
}

// Does nothing on the command line. At set-up it fills the combo only while it is empty, so
// repeated set-ups add no duplicates.
int SelectRom(void* window, int control, int phase, intptr_t aux)
{
    if (!window)
        return 1;
    if (phase == kOptPhaseSetUp) {
        if (ControlItemCount(window, kRomCombo) == 0)
            for (int n = 1; n <= static_cast<int>(EmemUnitCount()) && n <= RomNumbers(); ++n) {
                char text[8];
                FormatToBuffer(text, "ROM%d", n);
                AddControlItem(window, kRomCombo, text);
            }
        SelectControlItem(window, kRomCombo, RomNumber - 1);
        return 1;
    }
    if (phase == kOptPhaseEvent) {
        const int chosen = SelectedControlItem(window, kRomCombo);
        if (chosen < 0 || ReadEntry(static_cast<uint16_t>(chosen + 1)) != 0)
            return 1;
        return 0;   // the controls show the chosen entry
    }
    return 1;
}

// WREN switches the write enable on, !WREN off; a probe older than the
// 2000 type has none (its row is disabled).
int WriteEnable(void* window, int control, int phase, intptr_t aux)
{
    // On the command line the flag parsed with the keyword decides, so WREN sets 1 and !WREN sets
    // 0.
    if (!window) {
        NoteOptionWrite(&RomWriteEnable, sizeof RomWriteEnable);
        RomWriteEnable = OptionPositiveFlag;
        return 1;
    }
    if (phase == kOptPhaseSetUp)
        SetControlCheck(window, kWriteEnableBox, RomWriteEnable);
    else if (phase == kOptPhaseRead) {
        NoteOptionWrite(&RomWriteEnable, sizeof RomWriteEnable);
        RomWriteEnable = static_cast<uint16_t>(IsControlChecked(window, kWriteEnableBox));
    }
    return 1;
}

// The dialog's box: an entry is used while its length is not 0.
int EnableBox(void* window, int control, int phase, intptr_t aux)
{
    if (!window)
        return 1;
    // Only set-up takes the box from the length; later phases go by the box as the user left it.
    if (phase == kOptPhaseSetUp)
        SetControlCheck(window, kEnableBox, RomLength != 0);
    const bool used = IsControlChecked(window, kEnableBox) != 0;
    // An unchecked box on read zeroes the length, which marks the entry unused. In every other
    // case the controls are enabled to match the box.
    if (phase == kOptPhaseRead && !used) {
        NoteOptionWrite(&RomLength, sizeof RomLength);
        RomLength = 0;
    } else {
        ShowEntryUsed(window, used);
    }
    return 1;
}

// The dialog's "設定" writes the entry and keeps the dialog open.
int ApplyEntry(void* window, int control, int phase, intptr_t aux)
{
    // Writes only in the read phase. It returns 1 only for a successful write from the command
    // line, and 0 in the dialog or after a failed write.
    if (phase != kOptPhaseRead)
        return 1;
    const int failed = WriteEntry();
    return window || failed ? 0 : 1;
}

void PrintEntry(uint16_t number)
{
    static const char* const kSizes[] = {"512Kbit", "1Mbit  ", "2Mbit  ", "4Mbit  ", "8Mbit  ",
                                         "16Mbit ", "32Mbit ", "64Mbit ", "128Mbit", "256Mbit"};
    // Prints the fields from the last ReadEntry, so it must follow ReadEntry(number).
    ConsolePrintf(" %2d %08X ", number, RomStart);
    ConsolePrintf("%08X ", RomLength);
    // Width 0 prints 8bit and 1 prints 16bit; any other value prints dashes.
    if (RomWidth <= 1)
        ConsolePrintf("%2dbit ", 8 << RomWidth);
    else
        ConPuts("--bit ");
    // A size index past the table's ten entries prints dashes rather than reading out of range.
    ConsolePrintf("%4s ", RomSizeIndex < std::size(kSizes) ? kSizes[RomSizeIndex] : "-------");
    if (RomBus <= 3)
        ConsolePrintf("%2dbit  ", 8 << RomBus);
    else
        ConPuts("--bit  ");
    ConsolePrintf(" %s", RomLittleEndian ? "Little" : "Big   ");
    if (ZxeTwoThousand())
        ConsolePrintf(" %s", RomWriteEnable ? "Enable" : "Disable");
    ConPutChar('\n');
}

void PrintEntries()
{
    ConPuts("\n No   Addr    Length  Kind  Size    BusSize Endian");
    ConPuts(ZxeTwoThousand() ? " Write\n" : "\n");
    // Stops at the first entry that cannot be read. Afterwards the fields and RomNumber hold the
    // last entry listed.
    for (uint16_t n = 1; n <= EmemUnitCount() && n <= RomNumbers(); ++n) {
        if (ReadEntry(n) != 0)
            return;
        PrintEntry(n);
    }
}

// With no argument it only lists. Otherwise the number must lie in 1..RomNumbers(), and that entry
// is read before its options are parsed; a number of 9, or 2 on an older probe, is refused.
int CommandLine()
{
    SkipBlanksAtCursor();
    if (*ParseCursor != '\0') {
        const uint32_t number = EvalArgument();
        if (EngineErrorWord || number < 1 || number > static_cast<uint32_t>(RomNumbers())) {
            ShowError(kMessageBadData);
            return 1;
        }
        if (ReadEntry(static_cast<uint16_t>(number)) != 0)
            return 1;
        SkipBlanksAtCursor();
        // The rows after the ROM choice take the options, since the number already chose the
        // entry.
        if (*ParseCursor != '\0' && ParseOptionArgs(kRowCount - 1, kCommandRows) == 0)
            return 1;
    }
    // Reread from the emulator, so the list shows what it holds rather than what was parsed.
    PrintEntries();
    return 0;
}

int Dialog()
{
    // The dialog opens on ROM1; if ROM1 cannot be read, it is not shown and 0 is returned.
    if (ReadEntry(1) != 0)
        return 0;
    RunOptDialog(kRomDialog, kRomDialogHelp, kRowCount, Rows);
    return 1;
}

}   // namespace

// Clipped to the record's eight units: a count of 12 gives 8.
unsigned EmemUnitCount() { return RomProbeInfo.count < kMaxEmemUnits ? RomProbeInfo.count : kMaxEmemUnits; }

void LoadRomProbeInfo()
{
    // The order follows the header: the channels count as unread before the probe information is
    // fetched.
    ForgetHwBreakRecord();
    LoadFpuRegistersStub();
    ZxeRomProbeInfo info{};
    RomProbeInfo =
        EmuCheck(ZxeBinding::GetDataEx(ZXE_DATA_ROM_PROBE, &info, sizeof info)) == 0 ? info : ZxeRomProbeInfo{};
}

// Modes other than dialog and command answer 0.
int CmdEmulationRom(void* context, int id, int mode, intptr_t argument)
{
    if (mode == kModeDialog)
        return Dialog();
    return mode == kModeCommand ? CommandLine() : 0;
}

void CmdRomCommand()
{
    // TellingEmuFailure prints the emulator's error text when the command reported a failure.
    TellingEmuFailure([] { CmdEmulationRom(nullptr, 0, kModeCommand, 0); });
}
