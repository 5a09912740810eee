// BH and its dialog (130): the emulator's four hardware break channels,
// IBP1, IBP2 (instruction) and ABP1, ABP2 (data access), kept in a working
// copy of the emulator's record that one option table edits channel by
// channel.
#include <cstring>

#include "engine/breakpoints_internal.h"
#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/option_table.h"
#include "engine/task.h"
#include "platform/system/dialog_controls.h"
#include "platform/system/string_resource.h"
#include "target/cpu_settings.h"
#include "target/cpu_settings_internal.h"
#include "target/emulator_calls.h"

namespace {

constexpr int kHwBreakDialog = 130;
constexpr int16_t kHwBreakDialogHelp = 53;
constexpr int kChannelList = 107, kDataEdit = 112, kDataMaskEdit = 141, kKindCombo = 109, kSizeCombo = 114,
              kInvertCombo = 115;
// Channels 0 and 1 are the instruction channels and 2 and 3 the data channels. IsDataChannel, the
// address evening in WriteRecord and the ABP numbering in PrintChannel all split at this index.
constexpr int kFirstDataChannel = 2;
// PrintChannel prints an asid of this value as "--". As a size it is the /A choice, which
// PrintData prints as "All".
constexpr uint16_t kAnyAsid = 0xFFFF, kAnySize = 0xFFFF;
// The working kind of a data channel; the record's is this + 2 while it is on.
constexpr uint16_t kKindRead = 0, kKindWrite = 1, kKindAccess = 2;
// Bits of ModeFlags, one for each of the SEQ, IAND and AAND rows. TakeRecord and MakeRecord turn
// them into and out of the record's seq, iand and aand.
constexpr uint16_t kModeSequential = 1, kModeInstructionAnd = 2, kModeDataAnd = 4;

// One channel in the form the option rows edit. Enable, choices and ASID are 16-bit for the check
// and choice rows, and the 64-bit data and mask are split into halves because a kHex64 row takes
// the low half as its variable and the high half through aux.
struct ChannelState {
    uint16_t enabled;
    uint16_t kind;
    uint16_t asid;
    uint16_t size;
    uint16_t invert;
    uint32_t address, addressMask;
    uint32_t data[2], dataMask[2];   // low, high
};
// The working copies: TakeRecord fills them from the emulator's record, the rows edit whichever
// one PointRows chose, and MakeRecord builds a record from all of them.
ChannelState Channels[kHwBreakChannels];
uint16_t ModeFlags = 0;
// The channel that the rows from kRowEnable on point at; only PointRows sets it.
int SelectedChannel = 0;
// Stays false until a read from the emulator succeeds, and becomes false again through
// ForgetHwBreakRecord. While it is false, the listing shows every channel as Disable, QueryChannel
// answers 0, and DisableChannels reads before it writes.
bool RecordRead = false;
// The last record read or written. MakeRecord starts from it so that any field not set from the
// channels keeps its value, and a refused disable restores the channels from it.
HwBreakRecord LastRecord{};   // as the emulator holds it

bool IsDataChannel(int channel) { return channel >= kFirstDataChannel; }

// The choices' texts (strings 1320-1331), loaded at the first call.
constexpr unsigned kChoiceTextsString = 1320;
constexpr int kChoiceTexts = 12;
// The kind, size and invert rows point at these buffers in row order, so the buffers must be
// loaded before the rows are parsed or set up in the dialog.
char ChoiceTexts[kChoiceTexts][24];

int SelectChannel(void* window, int control, int phase, intptr_t channel);
int ApplyChannels(void* window, int control, int phase, intptr_t aux);

// Indices into Rows, which must follow its order. kRowSizeEnd equals kRowInvert, so the size rows
// are 12 to 16, and the span from kRowData to kRowSizeEnd covers the data, data mask, kind and
// size rows.
constexpr int kRowEnable = 4, kRowData = 7, kRowDataMask = 8, kRowKind = 9, kRowSize = 12, kRowInvert = 17,
              kRowInvertData = 19, kRowAsid = 21, kRowSizeEnd = 17;
// Counts every entry of Rows, including the four channel rows and the apply row; both the parser
// and the dialog receive this count.
constexpr int kRowCount = 28;

// The rows from kRowEnable on point at the selected channel (PointRows).
OptionDescriptor Rows[kRowCount] = {
    CallbackRow("IBP1", kChannelList, OptionType::kCallbackAfterRead, SelectChannel, 0),
    CallbackRow("IBP2", kChannelList, OptionType::kCallbackAfterRead, SelectChannel, 1),
    CallbackRow("ABP1", kChannelList, OptionType::kCallbackAfterRead, SelectChannel, 2),
    CallbackRow("ABP2", kChannelList, OptionType::kCallbackAfterRead, SelectChannel, 3),
    OptionRow(nullptr, 108, OptionType::kCheck16, nullptr, 1),
    OptionRow(nullptr, 111, OptionType::kHex32, nullptr),
    OptionRow(nullptr, 140, OptionType::kHex32, nullptr),
    OptionRow(nullptr, kDataEdit, OptionType::kHex64, nullptr),
    OptionRow(nullptr, kDataMaskEdit, OptionType::kHex64, nullptr),
    OptionRow("RD", kKindCombo, OptionType::kChoice16, nullptr, kKindRead, 0, ChoiceTexts[0]),
    OptionRow("WT", kKindCombo, OptionType::kChoice16, nullptr, kKindWrite, 0, ChoiceTexts[1]),
    OptionRow("ACC", kKindCombo, OptionType::kChoice16, nullptr, kKindAccess, 0, ChoiceTexts[2]),
    OptionRow("/B", kSizeCombo, OptionType::kChoice16, nullptr, 1, 0, ChoiceTexts[3]),
    OptionRow("/W", kSizeCombo, OptionType::kChoice16, nullptr, 2, 0, ChoiceTexts[4]),
    OptionRow("/D", kSizeCombo, OptionType::kChoice16, nullptr, 4, 0, ChoiceTexts[5]),
    OptionRow("/Q", kSizeCombo, OptionType::kChoice16, nullptr, 8, 0, ChoiceTexts[6]),
    OptionRow("/A", kSizeCombo, OptionType::kChoice16, nullptr, kAnySize, 0, ChoiceTexts[7]),
    OptionRow("NOINV", kInvertCombo, OptionType::kChoice16, nullptr, 0, 0, ChoiceTexts[8]),
    OptionRow("INVADDR", kInvertCombo, OptionType::kChoice16, nullptr, 1, 0, ChoiceTexts[9]),
    OptionRow("INVDATA", kInvertCombo, OptionType::kChoice16, nullptr, 2, 0, ChoiceTexts[10]),
    OptionRow("INVBOTH", kInvertCombo, OptionType::kChoice16, nullptr, 3, 0, ChoiceTexts[11]),
    OptionRow("ASID", 1114, OptionType::kCheckOff16, nullptr, kAnyAsid,
              kOptKeywordTakesValue | kOptDependantsWhileChecked),
    OptionRow(nullptr, 1111, OptionType::kHex16, nullptr, 2),
    StaticRow(0, "", kOptEndOfDependants),
    OptionRow("SEQ", 101, OptionType::kCheck16, &ModeFlags, kModeSequential),
    OptionRow("IAND", 102, OptionType::kCheck16, &ModeFlags, kModeInstructionAnd),
    OptionRow("AAND", 103, OptionType::kCheck16, &ModeFlags, kModeDataAnd),
    CallbackRow(nullptr, kOptApplyControl, OptionType::kCallback, ApplyChannels),
};

void LoadChoiceTexts()
{
    // An empty first text means nothing has been loaded yet, so every later call returns at once.
    if (ChoiceTexts[0][0] != '\0')
        return;
    for (int i = 0; i < kChoiceTexts; ++i)
        LoadStringResource(kChoiceTextsString + i, ChoiceTexts[i], sizeof ChoiceTexts[i]);
}

// The channel rows point at the channel's working fields. An instruction
// channel has no data, kind or size, and inverts only its address.
void PointRows(int channel)
{
    SelectedChannel = channel;
    ChannelState& c = Channels[channel];
    // Rows 5 and 6 have no named index; they edit the address and the address mask.
    Rows[kRowEnable].data.variable = &c.enabled;
    Rows[kRowEnable + 1].data.variable = &c.address;
    Rows[kRowEnable + 2].data.variable = &c.addressMask;
    Rows[kRowData].data.variable = &c.data[0];
    Rows[kRowData].aux = AuxPointer(&c.data[1]);
    Rows[kRowDataMask].data.variable = &c.dataMask[0];
    Rows[kRowDataMask].aux = AuxPointer(&c.dataMask[1]);
    // All three kind rows share one variable, each storing its own value; the size and invert rows
    // are shared the same way.
    for (int i = kRowKind; i < kRowSize; ++i)
        Rows[i].data.variable = &c.kind;
    for (int i = kRowSize; i < kRowSizeEnd; ++i)
        Rows[i].data.variable = &c.size;
    for (int i = kRowInvert; i < kRowAsid; ++i)
        Rows[i].data.variable = &c.invert;
    Rows[kRowAsid].data.variable = &c.asid;
    // The ASID check row and the hex field after it both edit the same asid.
    Rows[kRowAsid + 1].data.variable = &c.asid;
    const bool data = IsDataChannel(channel);
    // The flags are reset to 0 for a data channel, not just left alone, because the rows are
    // shared and the previous channel may have been an instruction channel that disabled them.
    for (int i = kRowData; i < kRowSizeEnd; ++i)
        Rows[i].flags = data ? 0 : kOptDisabled;
    // The data inverts are no choice of an instruction channel: neither its
    // keyword nor its combo item.
    static const char* const kDataInverts[] = {"INVDATA", "INVBOTH"};
    // Rows 19 and 20 get their keyword and type back when a data channel is chosen, undoing what
    // an earlier instruction channel cleared.
    for (int i = kRowInvertData; i < kRowAsid; ++i) {
        Rows[i].keyword = data ? kDataInverts[i - kRowInvertData] : nullptr;
        Rows[i].type = data ? OptionType::kChoice16 : OptionType::kNone;
    }
}

// The dialog's controls that a change between an instruction and a data
// channel changes: the data fields, and the invert choices for data. (At
// set-up the rows give the choices and disable the fields.)
void ShowChannelKind(void* window)
{
    const bool data = IsDataChannel(SelectedChannel);
    // These four controls show the rows that PointRows disables for an instruction channel.
    for (int control : {kDataEdit, kDataMaskEdit, kKindCombo, kSizeCombo})
        EnableControl(window, control, data);
    // Items are trimmed from the end or appended from the rows' texts. This keeps the combo at
    // exactly 2 or 4 items however often the selection switches between channel kinds.
    const int invertItems = data ? 4 : 2;
    while (ControlItemCount(window, kInvertCombo) > invertItems)
        RemoveControlItem(window, kInvertCombo, ControlItemCount(window, kInvertCombo) - 1);
    for (int i = ControlItemCount(window, kInvertCombo); i < invertItems; ++i)
        AddControlItem(window, kInvertCombo, Rows[kRowInvert + i].text);
}

void FillChannelList(void* window)
{
    // The list is filled only when it is empty, so a repeated set-up only moves the selection.
    if (ControlItemCount(window, kChannelList) == 0)
        for (int i = 0; i < kHwBreakChannels; ++i)
            AddControlItem(window, kChannelList, Rows[i].keyword);
    SelectControlItem(window, kChannelList, SelectedChannel);
}

// A channel keyword selects its channel and, unless negated, switches it
// on; '!' switches it off. In the dialog the list box selects.
int SelectChannel(void* window, int control, int phase, intptr_t channel)
{
    // With no window the call comes from the command-line parser. The keyword points the rows at
    // its channel, so later keywords on the line edit that channel: "ABP1 WT" picks channel 2 and
    // sets its kind to 1. The old enabled value is noted before it is overwritten.
    if (!window) {
        PointRows(static_cast<int>(channel));
        NoteOptionWrite(&Channels[channel].enabled, sizeof Channels[channel].enabled);
        Channels[channel].enabled = OptionPositiveFlag;
        return 1;
    }
    if (phase == kOptPhaseSetUp) {
        // All four channel rows share the list box, so only the first one fills it.
        if (channel == 0)
            FillChannelList(window);
        return 1;
    }
    if (phase == kOptPhaseEvent) {
        const int chosen = SelectedControlItem(window, kChannelList);
        // No selection (-1) or an index out of range leaves the rows on their current channel.
        if (chosen < 0 || chosen >= kHwBreakChannels)
            return 1;
        PointRows(chosen);
        ShowChannelKind(window);
        return 0;   // the controls show the new channel
    }
    return 1;
}

void TakeRecord(const HwBreakRecord& record)
{
    for (int i = 0; i < kHwBreakChannels; ++i) {
        const ZxeHwBreakChannel& r = record.channel[i];
        ChannelState& c = Channels[i];
        // A record kind of 0 means the channel is off.
        c.enabled = r.kind != 0;
        // The record has no kind for a channel that is off: the channel
        // keeps the one it had, so that switching it on again restores it;
        // at the first read it breaks on any access.
        if (!IsDataChannel(i))
            c.kind = 0;
        else if (r.kind >= ZXE_ABP_READ && r.kind <= ZXE_ABP_ACCESS)
            c.kind = static_cast<uint16_t>(r.kind - ZXE_ABP_READ);
        else if (r.kind != 0 || !RecordRead)
            c.kind = kKindAccess;
        c.asid = r.asid;
        c.address = r.address;
        c.addressMask = r.addressMask;
        c.size = r.size;
        // The 64-bit values are split into halves: data 0x1122334455667788 gives data[0] =
        // 0x55667788 and data[1] = 0x11223344.
        const uint64_t data = r.data, mask = r.dataMask;
        c.data[0] = static_cast<uint32_t>(data);
        c.data[1] = static_cast<uint32_t>(data >> 32);
        c.dataMask[0] = static_cast<uint32_t>(mask);
        c.dataMask[1] = static_cast<uint32_t>(mask >> 32);
        c.invert = r.invert;
    }
    ModeFlags = static_cast<uint16_t>((record.seq ? kModeSequential : 0) | (record.iand ? kModeInstructionAnd : 0) |
                                      (record.aand ? kModeDataAnd : 0));
}

HwBreakRecord MakeRecord()
{
    // Starting from LastRecord keeps any field not set below as it was last read or written.
    HwBreakRecord record = LastRecord;
    record.seq = (ModeFlags & kModeSequential) != 0;
    record.iand = (ModeFlags & kModeInstructionAnd) != 0;
    record.aand = (ModeFlags & kModeDataAnd) != 0;
    for (int i = 0; i < kHwBreakChannels; ++i) {
        const ChannelState& c = Channels[i];
        ZxeHwBreakChannel& r = record.channel[i];
        if (IsDataChannel(i))
            r.kind = c.enabled ? static_cast<uint16_t>(c.kind + ZXE_ABP_READ) : 0;
        else
            r.kind = c.enabled ? ZXE_IBP_ON : 0;
        r.asid = c.asid;
        r.address = IsDataChannel(i) ? c.address : c.address & ~1u;   // instructions are even
        r.addressMask = c.addressMask;
        r.size = c.size;
        // The two halves are joined back into the 64-bit fields, the reverse of TakeRecord.
        r.data = (uint64_t{c.data[1]} << 32) | c.data[0];
        r.dataMask = (uint64_t{c.dataMask[1]} << 32) | c.dataMask[0];
        r.invert = c.invert;
    }
    return record;
}

int ReadRecord()
{
    HwBreakRecord record;
    // When the read fails, LastRecord, the channels and RecordRead all stay as they were.
    if (EmuCheck(ZxeBinding::GetDataEx(ZXE_DATA_HW_BREAK, &record, sizeof record)) != 0)
        return 1;
    LastRecord = record;
    TakeRecord(record);
    RecordRead = true;
    return 0;
}

int WriteRecord()
{
    // The instruction addresses are also made even in the working copy, not only in the record, so
    // the dialog and the listing show the address that was written.
    for (int i = 0; i < kFirstDataChannel; ++i)
        Channels[i].address &= ~1u;
    const HwBreakRecord record = MakeRecord();
    if (EmuCheck(ZxeBinding::SetDataEx(ZXE_DATA_HW_BREAK, &record, sizeof record)) != 0)
        return 1;
    // LastRecord changes only after the emulator has accepted the record.
    LastRecord = record;
    return 0;
}

// A refused write refuses the line or the OK; the option journal then puts
// the channels back as the emulator keeps them.
int ApplyChannels(void* window, int control, int phase, intptr_t aux)
{
    // Only the read phase, when values have been taken from the line or the dialog, writes the
    // record; every other phase returns 1. A write the emulator refuses returns 0.
    return phase != kOptPhaseRead || WriteRecord() == 0 ? 1 : 0;
}

void PrintData(const ChannelState& c)
{
    // Sizes 1, 2 and 4 and both dash forms print a column 23 characters wide, showing only the
    // bytes the size covers; for example, size 2 with data[0] = 0x12345678 prints 5678. The 8-byte
    // form is wider.
    switch (c.size) {
    case 1:
        ConsolePrintf("Byte        %02X/%02X      ", c.data[0] & 0xFF, c.dataMask[0] & 0xFF);
        return;
    case 2:
        ConsolePrintf("Hword     %04X/%04X    ", c.data[0] & 0xFFFF, c.dataMask[0] & 0xFFFF);
        return;
    case 4:
        ConsolePrintf("Word  %08X/%08X", c.data[0], c.dataMask[0]);
        return;
    case 8:
        ConsolePrintf("Dword %08X%08X/%08X%08X", c.data[1], c.data[0], c.dataMask[1], c.dataMask[0]);
        return;
    case kAnySize:
        ConPuts("All   --------/--------");
        return;
    default:
        ConPuts("----- --------/--------");
        return;
    }
}

void PrintChannel(int i)
{
    const ChannelState& c = Channels[i];
    const bool data = IsDataChannel(i);
    // Data channels are numbered from 1 again, so channel 3 prints as ABP2.
    ConsolePrintf(data ? "ABP%d " : "IBP%d ", (data ? i - kFirstDataChannel : i) + 1);
    if (!RecordRead || !c.enabled) {
        ConPuts("Disable\n");
        return;
    }
    static const char* const kKinds[] = {"RD ", "WR ", "ACC"};
    if (data)
        ConsolePrintf(" %s ", kKinds[c.kind < 3 ? c.kind : kKindAccess]);
    else
        ConPuts(" --  ");
    ConsolePrintf("%08X/%08X", c.address, c.addressMask);
    if (c.asid == kAnyAsid)
        ConPuts("  --  ");
    else
        ConsolePrintf("  %02X  ", c.asid & 0xFF);
    if (data)
        PrintData(c);
    else
        ConPuts("----- --------/--------");
    static const char* const kInverts[] = {"  None\n", "  ADDR\n", "  DATA\n", "  BOTH\n"};
    ConPuts(kInverts[c.invert < 4 ? c.invert : 0]);
}

void PrintHeading()
{
    // The mode lines are printed only while EngineInTaskFlag is set; otherwise the listing has
    // just the column titles. With sequential mode on, both the AND/OR modes print as "--".
    if (EngineInTaskFlag) {
        if (ModeFlags & kModeSequential) {
            ConPuts("\nSeqMode= Enable\n");
            ConPuts("IMode = --  AMode = --\n");
        } else {
            ConsolePrintf("\nIMode = %s  ", (ModeFlags & kModeInstructionAnd) ? "AND" : "OR");
            ConsolePrintf("AMode = %s\n", (ModeFlags & kModeDataAnd) ? "AND" : "OR");
        }
    }
    ConPuts("BP   Kind     Addr/Mask     ASID Size      Data/Mask     Invert\n");
}

// Mode 5: -1 the heading and every channel, 0 the heading, 1..4 a channel.
int PrintListing(intptr_t argument)
{
    if (argument <= 0)
        PrintHeading();
    // A positive argument above kHwBreakChannels prints nothing at all. The function always
    // returns 0.
    if (argument < 0)
        for (int i = 0; i < kHwBreakChannels; ++i)
            PrintChannel(i);
    else if (argument >= 1 && argument <= kHwBreakChannels)
        PrintChannel(static_cast<int>(argument) - 1);
    return 0;
}

int CommandLine()
{
    SkipBlanksAtCursor();
    // A bare BH only lists. When ParseOptionArgs returns 0, the command returns 1 without updating
    // or listing.
    if (*ParseCursor != '\0' && ParseOptionArgs(kRowCount, Rows) == 0)
        return 1;
    RequestBreakWindowUpdate(1);
    return PrintListing(-1);
}

int Dialog(int channel)
{
    // An id outside 0..3 opens the dialog on IBP1. Dialog returns 1 whatever the dialog's outcome.
    PointRows(channel >= 0 && channel < kHwBreakChannels ? channel : 0);
    RunOptDialog(kHwBreakDialog, kHwBreakDialogHelp, kRowCount, Rows);
    return 1;
}

// Mode 6, argument kHwBreakDisable: clears channels and writes the record.
int DisableChannels(int id)
{
    // Reading first makes the untouched channels get written back as the emulator holds them.
    if (!RecordRead && ReadRecord() != 0)
        return 1;
    for (int i = 0; i < kHwBreakChannels; ++i)
        if (id == kAllRows || id == i)
            Channels[i].enabled = 0;
    if (WriteRecord() != 0) {
        // When the write is refused, the working copy goes back to the record the emulator still
        // holds.
        TakeRecord(LastRecord);
        return 1;
    }
    return 0;
}

int QueryChannel(int id)
{
    // Returns 1 when the channel, or for kAllRows any channel, is on; before any read it returns
    // 0.
    if (!RecordRead)
        return 0;
    for (int i = 0; i < kHwBreakChannels; ++i)
        if ((id == kAllRows || id == i) && Channels[i].enabled)
            return 1;
    return 0;
}

}   // namespace

// The command and the dialog read afresh anyway. Clearing the flag affects the listing,
// QueryChannel and DisableChannels.
void ForgetHwBreakRecord() { RecordRead = false; }

int CmdHwBreak(void* context, int id, int mode, intptr_t argument)
{
    switch (mode) {
    case kModeCommand:
    case kModeDialog:
        LoadChoiceTexts();
        // The command and the dialog both start from a fresh read; if that read fails they return
        // 1 and change nothing.
        if (ReadRecord() != 0)
            return 1;
        // Options on a line that come before any channel keyword edit IBP1; Dialog then points the
        // rows at its own channel.
        PointRows(0);
        return mode == kModeCommand ? CommandLine() : Dialog(id);
    case kModePrint:
        return PrintListing(argument);
    case kModeChange:
        // For both change and cache, only kHwBreakDisable is handled; any other argument returns
        // 0.
        return argument == kHwBreakDisable ? DisableChannels(id) : 0;
    case kModeCache:
        return argument == kHwBreakDisable ? QueryChannel(id) : 0;
    default:
        return 0;
    }
}

void CmdBhCommand()
{
    // Runs the line at the parse cursor with no window and id 0.
    TellingEmuFailure([] { CmdHwBreak(nullptr, 0, kModeCommand, 0); });
}
