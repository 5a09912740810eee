// ENV and its dialog (134): the CPU environment of the emulator (automatic
// run, verify mode, JTAG clock, the BKTGIO_L pin mode and the masked target
// signals), listed with what is known of the probe.
#include <iterator>

#include "engine/console.h"
#include "engine/interpreter.h"
#include "engine/option_table.h"
#include "target/config_file.h"
#include "target/cpu_settings.h"
#include "target/cpu_settings_internal.h"
#include "target/emulator_calls.h"

namespace {

constexpr int kEnvDialog = 134;
constexpr int16_t kEnvDialogHelp = 86;

// The record as the emulator gave it (its other bytes go back unchanged),
// and aligned copies of the fields the rows edit.
EmuEnvRecord Env{};
// Each field the rows edit, held apart from Env; WriteEnvironment copies them back into a copy of
// Env.
uint16_t AutoRun, Verify, JtagClock, SignalMask, NmiMask, ColdResetMask, ResetMask, BktgioMode;

// keyword is the command-line word, text is the printed speed, and index is the value stored in
// JtagClock; for example JTAG25 stores 1.
struct JtagClockName {
    const char* keyword;
    const char* text;
    uint16_t index;
};
// In the order of the rows; the legacy probe offers the first two only.
constexpr JtagClockName kJtagClocks[] = {
    {"JTAG25", "25MHz", 1}, {"JTAG12", "12.5MHz", 0},  {"JTAG5M", "5MHz", 2},     {"JTAG2M", "2.5MHz", 3},
    {"JTAG1M", "1MHz", 4},  {"JTAG500K", "500KHz", 5}, {"JTAG250K", "250KHz", 6}, {"JTAG100K", "100KHz", 7},
};
constexpr int kLegacyJtagClocks = 2;
// BktgioMode is an index into this table; the rows and PrintEnvironment both use that index.
const char* const kBktgioModes[] = {"Disable", "Break OUT", "Break IN", "Trigger OUT", "Trigger IN"};

// Rows 2 to 9 are the clocks, row 15 is an empty separator, and rows 16 to 24 are the signal
// masks.
constexpr int kRowJtag = 2, kRowSignals = 16, kRowCount = 25;

OptionDescriptor JtagRow(int n)
{
    return OptionRow(kJtagClocks[n].keyword, 109, OptionType::kChoice16, &JtagClock, kJtagClocks[n].index, 0,
                     kJtagClocks[n].text);
}
// All five rows share BktgioMode, and choosing one stores its mode number.
OptionDescriptor BktgioRow(const char* keyword, int mode)
{
    return OptionRow(keyword, 127, OptionType::kChoice16, &BktgioMode, mode, 0, kBktgioModes[mode]);
}

OptionDescriptor Rows[kRowCount] = {
    OptionRow("AUTO", 111, OptionType::kCheck16, &AutoRun, 1),
    OptionRow("VERIFY", 115, OptionType::kCheck16, &Verify, 1),
    JtagRow(0),
    JtagRow(1),
    JtagRow(2),
    JtagRow(3),
    JtagRow(4),
    JtagRow(5),
    JtagRow(6),
    JtagRow(7),
    BktgioRow("DISABLE", 0),
    BktgioRow("BRKOUT", 1),
    BktgioRow("BRKIN", 2),
    BktgioRow("TRGOUT", 3),
    BktgioRow("TRGIN", 4),
    OptionRow(nullptr, 0, OptionType::kNone, nullptr),
    OptionRow("INT0", 105, OptionType::kCheck16, &SignalMask, 0x01),
    OptionRow("INT1", 106, OptionType::kCheck16, &SignalMask, 0x02),
    OptionRow("INT2", 107, OptionType::kCheck16, &SignalMask, 0x04),
    OptionRow("INT3", 108, OptionType::kCheck16, &SignalMask, 0x08),
    OptionRow("INT4", 120, OptionType::kCheck16, &SignalMask, 0x10),
    OptionRow("INTT", 121, OptionType::kCheck16, &SignalMask, 0x20),
    OptionRow("NMI", 114, OptionType::kCheck16, &NmiMask, 1),
    OptionRow("CRESET", 116, OptionType::kCheck16, &ColdResetMask, 1),
    OptionRow("RESET", 113, OptionType::kCheck16, &ResetMask, 1),
};

// The legacy probe offers only the two fastest clocks.
void OfferJtagClocks()
{
    // Run before every command or dialog, so the rows follow the current probe. On the legacy
    // probe rows 2 and 3 stay, and rows 4 to 9 get a null keyword and type kNone.
    const int offered = ProbeUnitType == 0 ? kLegacyJtagClocks : static_cast<int>(std::size(kJtagClocks));
    for (int n = 0; n < static_cast<int>(std::size(kJtagClocks)); ++n) {
        OptionDescriptor& row = Rows[kRowJtag + n];
        row.keyword = n < offered ? kJtagClocks[n].keyword : nullptr;
        row.type = n < offered ? OptionType::kChoice16 : OptionType::kNone;
    }
}

// Env keeps the whole record, so WriteEnvironment can send back bytes that no row edits.
int ReadEnvironment()
{
    EmuInfoRecord info;
    if (EmuCheck(ZxeBinding::GetEnv(&info, &Env)) != 0)
        return 1;
    AutoRun = Env.autoRun;
    Verify = Env.verify;
    JtagClock = Env.jtagClock;
    SignalMask = Env.signalMask;
    NmiMask = Env.nmiMask;
    ColdResetMask = Env.coldResetMask;
    ResetMask = Env.resetMask;
    BktgioMode = Env.bktgioMode;
    return 0;
}

// Env is replaced only after the emulator accepts the new record; after a failure the old record
// stays.
int WriteEnvironment()
{
    EmuEnvRecord env = Env;
    env.autoRun = AutoRun;
    env.verify = Verify;
    env.jtagClock = JtagClock;
    env.signalMask = SignalMask;
    env.nmiMask = NmiMask;
    env.coldResetMask = ColdResetMask;
    env.resetMask = ResetMask;
    env.bktgioMode = BktgioMode;
    if (EmuCheck(ZxeBinding::SetEnv(&env)) != 0)
        return 1;
    Env = env;
    return 0;
}

// Only bit 0 of the word is tested.
const char* OnOff(uint16_t word, const char* on, const char* off) { return (word & 1) ? on : off; }

// The offered clock of the index, or null for an index the emulator gave
// that no row offers.
const JtagClockName* OfferedClock(uint16_t index)
{
    // Only rows that still have a keyword count, so on the legacy probe an index of 2 prints as
    // Unknown.
    for (int n = 0; n < static_cast<int>(std::size(kJtagClocks)); ++n)
        if (Rows[kRowJtag + n].keyword && kJtagClocks[n].index == index)
            return &kJtagClocks[n];
    return nullptr;
}

void PrintProbe()
{
    ConPuts("Probe Information:\n");
    if (ProbeUnitType == kProbeZxe2000)
        ConPuts(" Unit type\t= ZXE-2000-TK\n");
    else
        ConsolePrintf(" Unit type\t= %s\n", ProbeUnitType == 0 ? "Legacy type" : "ZXE-1000-TK");
    // With no emulation memory units, the table is replaced by a single "None" line.
    const unsigned units = EmemUnitCount();
    if (units == 0) {
        ConPuts(" ROM probe\t= None\n");
        return;
    }
    static const char* const kSizes[] = {" 0", " 4", " 8", "16", "24", "32"};
    ConPuts(" EMEM No. EMEM Size  ROM Probe\n");
    for (unsigned i = 0; i < units; ++i) {
        const ZxeRomUnit& u = RomProbeInfo.unit[i];
        const uint16_t sizeIndex = u.sizeIndex, flags = u.flags;
        ConsolePrintf("   %2d     %sMbytes   ", i + 1, sizeIndex < std::size(kSizes) ? kSizes[sizeIndex] : "??");
        if (flags & 0x40)
            ConPuts("Extend-2K\n");
        else if (flags & 0x80)
            ConPuts("Extend\n");
        else
            ConPuts("Normal\n");
    }
}

void PrintEnvironment()
{
    ConPuts("\nCPU Settings:\n");
    ConsolePrintf(" Auto Run\t= %s\n", OnOff(AutoRun, "ON (AUTO)", "OFF (!AUTO)"));
    const JtagClockName* clock = OfferedClock(JtagClock);
    ConsolePrintf(" JTAGCLOCK\t= %s (%s)\n", clock ? clock->text : "Unknown", clock ? clock->keyword : "-");
    ConsolePrintf(" Verify Mode\t= %s\n", OnOff(Verify, "ON (VERIFY)", "OFF (!VERIFY)"));
    ConsolePrintf(" BKTGIO_L Mode\t= %s\n",
                  BktgioMode < std::size(kBktgioModes) ? kBktgioModes[BktgioMode] : "Unknown");
    ConPuts("Signals Mask:\n");
    // A disabled row is skipped. Otherwise a row reads as masked when its aux bit is set in its
    // word. With SignalMask 0x05, INT0 and INT2 print "MASK   (INT0)" and "MASK   (INT2)", and
    // INT1 prints "NO MASK (!INT1)".
    for (int i = kRowSignals; i < kRowCount; ++i) {
        const OptionDescriptor& row = Rows[i];
        if (row.flags & kOptDisabled)
            continue;
        const bool masked = (*static_cast<const uint16_t*>(row.data.variable) & row.aux) != 0;
        ConsolePrintf(" %s\t\t= %s%s)\n", row.keyword, masked ? "MASK   (" : "NO MASK (!", row.keyword);
    }
    PrintProbe();
}

}   // namespace

// Modes other than command and dialog return 0 at once. The dialog always returns 1, and it writes
// only when RunOptDialog returns 1.
int CmdCpuEnvironment(void* context, int id, int mode, intptr_t argument)
{
    if (mode != kModeCommand && mode != kModeDialog)
        return 0;
    OfferJtagClocks();
    if (ReadEnvironment() != 0)
        return 1;
    if (mode == kModeDialog) {
        if (RunOptDialog(kEnvDialog, kEnvDialogHelp, kRowCount, Rows) == 1)
            WriteEnvironment();
        return 1;
    }
    SkipBlanksAtCursor();
    // With arguments, a parse that returns 0 or a refused write returns 1 without printing. With
    // no arguments, the settings are only listed.
    if (*ParseCursor != '\0' && (ParseOptionArgs(kRowCount, Rows) == 0 || WriteEnvironment() != 0))
        return 1;
    PrintEnvironment();
    return 0;
}

void CmdEnvCommand()
{
    TellingEmuFailure([] { CmdCpuEnvironment(nullptr, 0, kModeCommand, 0); });
}
