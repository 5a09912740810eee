// ENV and its dialog against the simulator with each kind of probe: the
// listing, command lines as text and the environment the emulator then
// holds, the clocks a legacy probe has, values the listing has no name for,
// and the dialog answered through its controls.
#include <cstring>

#include "engine/dialog_double.h"
#include "engine/option_table.h"
#include "resources/message_ids.h"
#include "probe_session.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class EnvSession : public ProbeSession {
protected:
    using ProbeSession::ProbeSession;
    // Reads the environment straight from the binding, so tests see what the emulator holds rather
    // than what the engine printed.
    static EmuEnvRecord Env()
    {
        EmuEnvRecord env{};
        EXPECT_EQ(ZxeBinding::GetEnv(nullptr, &env), ZXE_OK);
        return env;
    }
};

class Zxe2000Env : public EnvSession {
protected:
    Zxe2000Env()
        : EnvSession("", 2)
    {
    }
};
class LegacyEnv : public EnvSession {
protected:
    LegacyEnv()
        : EnvSession("probe=legacy", 0)
    {
    }
};

TEST_F(Zxe2000Env, ListsTheSettingsAndTheProbe)
{
    // With no arguments ENV only lists. Each setting shows the word that selects it, and a !
    // prefix marks the off form.
    EXPECT_EQ(Command(CmdEnvCommand, ""),
              "\nCPU Settings:\n"
              " Auto Run\t= OFF (!AUTO)\n"
              " JTAGCLOCK\t= 12.5MHz (JTAG12)\n"
              " Verify Mode\t= OFF (!VERIFY)\n"
              " BKTGIO_L Mode\t= Disable\n"
              "Signals Mask:\n"
              " INT0\t\t= NO MASK (!INT0)\n INT1\t\t= NO MASK (!INT1)\n INT2\t\t= NO MASK (!INT2)\n"
              " INT3\t\t= NO MASK (!INT3)\n INT4\t\t= NO MASK (!INT4)\n INTT\t\t= NO MASK (!INTT)\n"
              " NMI\t\t= NO MASK (!NMI)\n CRESET\t\t= NO MASK (!CRESET)\n RESET\t\t= NO MASK (!RESET)\n"
              "Probe Information:\n"
              " Unit type\t= ZXE-2000-TK\n"
              " EMEM No. EMEM Size  ROM Probe\n"
              "    1      4Mbytes   Normal\n"
              "    2      4Mbytes   Normal\n");
}

TEST_F(Zxe2000Env, CommandLinesSetTheEnvironment)
{
    // One line can set several items, and the listing follows the change.
    const std::string out = Command(CmdEnvCommand, "AUTO VERIFY JTAG100K TRGIN INT0 INTT NMI");
    EXPECT_THAT(out, HasSubstr(" Auto Run\t= ON (AUTO)\n"));
    EXPECT_THAT(out, HasSubstr(" JTAGCLOCK\t= 100KHz (JTAG100K)\n"));
    EXPECT_THAT(out, HasSubstr(" BKTGIO_L Mode\t= Trigger IN\n"));
    EXPECT_THAT(out, HasSubstr(" INT0\t\t= MASK   (INT0)\n"));
    EXPECT_THAT(out, HasSubstr(" INT1\t\t= NO MASK (!INT1)\n"));
    EmuEnvRecord env = Env();
    EXPECT_EQ(env.autoRun, 1);
    EXPECT_EQ(env.verify, 1);
    // JTAG100K is stored as 7 and TRGIN as bktgioMode 4. INT0 gives mask bit 0x01 and INTT gives
    // 0x20, so the mask is 0x21; NMI has its own field.
    EXPECT_EQ(env.jtagClock, 7);
    EXPECT_EQ(env.bktgioMode, 4);
    EXPECT_EQ(env.signalMask, 0x21);
    EXPECT_EQ(env.nmiMask, 1);
    // Only the named items change: !INT0 clears 0x01, INTT's 0x20 stays, and JTAG25 is stored as
    // 1.
    Command(CmdEnvCommand, "!AUTO !INT0 JTAG25");
    env = Env();
    EXPECT_EQ(env.autoRun, 0);
    EXPECT_EQ(env.signalMask, 0x20);
    EXPECT_EQ(env.jtagClock, 1);
}

TEST_F(Zxe2000Env, ARefusedLineWritesNothing)
{
    Command(CmdEnvCommand, "VERIFY");
    const EmuEnvRecord before = Env();
    // JTAG99 is not a known word, so the whole line is refused even though AUTO is valid. The
    // environment is compared byte for byte.
    const std::string out = Command(CmdEnvCommand, "AUTO JTAG99");
    EXPECT_THAT(out, HasSubstr(BadData()));
    EXPECT_THAT(out, Not(HasSubstr("CPU Settings")));
    const EmuEnvRecord after = Env();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(LegacyEnv, OffersTheTwoFastClocksOnly)
{
    EXPECT_THAT(Command(CmdEnvCommand, ""),
                HasSubstr(" Unit type\t= Legacy type\n EMEM No. EMEM Size  ROM Probe\n"
                          "    1      4Mbytes   Normal\n"));
    // The legacy probe refuses clocks other than its two fast ones.
    EXPECT_THAT(Command(CmdEnvCommand, "JTAG5M"), HasSubstr(BadData()));
    EXPECT_THAT(Command(CmdEnvCommand, "JTAG25"), HasSubstr(" JTAGCLOCK\t= 25MHz (JTAG25)\n"));
    DialogDouble dialog;
    dialog.answer = [](DialogDouble& d) {
        // Control 109 is the clock list, which holds only the two clocks the legacy probe offers.
        EXPECT_EQ(d.Items(109), (std::vector<std::string>{"25MHz", "12.5MHz"}));
        EXPECT_EQ(d.Selected(109), 0);   // JTAG25, as the line before set it
    };
    CmdCpuEnvironment(nullptr, 0, kModeDialog, 0);
    // The legacy probe brings up the dialog with resource 134.
    EXPECT_EQ(dialog.resource, 134);
}

// What the emulator gives beyond the names the listing has is shown as
// unknown, never read past a table.
int StrangeEnv(EmulatorHandle, EmuInfoRecord* info, EmuEnvRecord* env)
{
    // The info record is cleared only when the caller passed one.
    if (info)
        *info = {};
    *env = {};
    // Both values lie past the names the listing has.
    env->jtagClock = 9;
    env->bktgioMode = 7;
    return ZXE_OK;
}
int StrangeProbe(EmulatorHandle, uint32_t id, void* buffer, uint32_t)
{
    if (id != ZXE_DATA_ROM_PROBE)
        return ZXE_ERR_DATA_ID;
    ZxeRomProbeInfo info{};
    // Twelve units are reported, and every one has values outside the tables. The listing below
    // stops at 8 rows.
    info.count = 12;
    for (ZxeRomUnit& u : info.unit)
        u = {9, 0x40};
    std::memcpy(buffer, &info, sizeof info);
    return ZXE_OK;
}

TEST_F(Zxe2000Env, ValuesWithoutANameAreBoundsChecked)
{
    ZxeLibrary.GetEnv = StrangeEnv;
    ZxeLibrary.GetDataEx = StrangeProbe;
    // LoadRomProbeInfo reads the fake probe data before ENV lists it.
    LoadRomProbeInfo();
    const std::string out = Command(CmdEnvCommand, "");
    EXPECT_THAT(out, HasSubstr(" JTAGCLOCK\t= Unknown (-)\n"));
    EXPECT_THAT(out, HasSubstr(" BKTGIO_L Mode\t= Unknown\n"));
    EXPECT_THAT(out, HasSubstr("    8     ??Mbytes   Extend-2K\n"));
    EXPECT_THAT(out, Not(HasSubstr("    9 ")));
}

TEST_F(Zxe2000Env, TheDialogWritesOnOkOnly)
{
    DialogDouble dialog;
    // Cancel runs first and must leave the zero environment in place. Then OK, given the same
    // choices, must write them.
    for (int button : {kOptCancelButton, kOptOkButton}) {
        dialog.answer = [button](DialogDouble& d) {
            EXPECT_FALSE(d.Checked(111));
            EXPECT_EQ(d.Items(109).size(), 8u);
            EXPECT_EQ(d.Items(127).size(), 5u);
            d.SetChecked(111, true);
            d.Choose(109, 2);          // 5MHz
            d.Choose(127, 1);          // Break OUT
            d.SetChecked(121, true);   // INTT
            d.Press(button);
        };
        CmdCpuEnvironment(nullptr, 0, kModeDialog, 0);
        const EmuEnvRecord env = Env();
        const bool ok = button == kOptOkButton;
        EXPECT_EQ(env.autoRun, ok ? 1 : 0);
        // Clock entry 2 is stored as 2, Break OUT as bktgioMode 1, and INTT as mask bit 0x20.
        EXPECT_EQ(env.jtagClock, ok ? 2 : 0);
        EXPECT_EQ(env.bktgioMode, ok ? 1 : 0);
        EXPECT_EQ(env.signalMask, ok ? 0x20 : 0);
    }
}

}   // namespace
