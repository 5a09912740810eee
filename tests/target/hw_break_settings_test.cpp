// BH and its dialog against the simulator: command lines as tables of text
// and the record the emulator then holds, the listing, the break window's
// lines, the queries and deletes of the break window, and the dialog
// answered through its controls.
#include <cstring>

#include "engine/breakpoints.h"
#include "engine/code_events.h"
#include "engine/option_table.h"
#include "engine/dialog_double.h"
#include "resources/message_ids.h"
#include "run_target_fixture.h"
#include "target/cpu_settings.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr const char* kHeading = "BP   Kind     Addr/Mask     ASID Size      Data/Mask     Invert";

class HwBreakSettings : public TargetSession {
protected:
    // As at target initialisation: nothing read from the emulator yet.
    void SetUp() override
    {
        TargetSession::SetUp();
        LoadRomProbeInfo();
    }
    static bool SameRecord(const HwBreakRecord& a, const HwBreakRecord& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    static HwBreakRecord Record()
    {
        HwBreakRecord record{};
        EXPECT_EQ(ZxeBinding::GetDataEx(ZXE_DATA_HW_BREAK, &record, sizeof record), ZXE_OK);
        return record;
    }
    // The listing's line of one channel (0..3), without its line feed.
    std::string ChannelLine(int channel)
    {
        char text[256];
        FormatBreakListRow(SoftwareBreakpointTable.count + 2 + static_cast<uint32_t>(channel), text, sizeof text);
        return text;
    }
    std::string Bh(const std::string& arguments) { return Command(CmdBhCommand, arguments); }
    std::string BadData() { return LoadMessageText(kMessageBadData) + 1; }
};

TEST_F(HwBreakSettings, ListingBeforeAnyChannelIsSet)
{
    EXPECT_EQ(Bh(""),
              std::string("\nIMode = OR  AMode = OR\n") + kHeading +
                  "\nIBP1 Disable\nIBP2 Disable\nABP1 Disable\nABP2 Disable\n");
}

struct LineCase {
    const char* arguments;
    int channel;
    const char* line;   // the channel's listing line afterwards
};

TEST_F(HwBreakSettings, CommandLinesSetTheChannels)
{
    const LineCase cases[] = {
        // A channel keyword selects the channel and switches it on; an odd
        // instruction address is written even.
        {"IBP1 80001001", 0, "IBP1  --  80001000/00000000  --  ----- --------/--------  None"},
        {"IBP2 80001000 FFF", 1, "IBP2  --  80001000/00000FFF  --  ----- --------/--------  None"},
        {"ABP1 WT /W 80002000 0 1234 0", 2, "ABP1  WR  80002000/00000000  --  Hword     1234/0000      None"},
        {"ABP2 ACC /A 80003000 ASID 5 INVADDR", 3, "ABP2  ACC 80003000/00000000  05  All   --------/--------  ADDR"},
        {"ABP2 RD /Q 80003000 0 123456789ABCDEF0 FF INVBOTH", 3,
         "ABP2  RD  80003000/00000000  05  Dword 123456789ABCDEF0/00000000000000FF  BOTH"},
        {"ABP1 !ASID /D 80002000 0 55", 2, "ABP1  WR  80002000/00000000  --  Word  00000055/00000000  None"},
        {"!IBP2", 1, "IBP2 Disable"},
    };
    for (const LineCase& c : cases) {
        const std::string out = Bh(c.arguments);
        EXPECT_THAT(out, HasSubstr(std::string("\n") + c.line + "\n")) << c.arguments;
        EXPECT_EQ(ChannelLine(c.channel), c.line) << c.arguments;
    }
    const HwBreakRecord r = Record();
    EXPECT_EQ(+r.channel[0].kind, ZXE_IBP_ON);
    EXPECT_EQ(+r.channel[0].address, 0x80001000u);
    EXPECT_EQ(+r.channel[1].kind, 0);
    EXPECT_EQ(+r.channel[2].kind, ZXE_ABP_WRITE);
    EXPECT_EQ(+r.channel[2].size, 4);
    EXPECT_EQ(+r.channel[2].asid, 0xFFFF);
    EXPECT_EQ(+r.channel[3].kind, ZXE_ABP_READ);
    EXPECT_EQ(+r.channel[3].data, 0x123456789ABCDEF0u);
    EXPECT_EQ(+r.channel[3].invert, 3);
}

TEST_F(HwBreakSettings, TheAndModesAreKeptApart)
{
    struct Case {
        const char* arguments;
        uint16_t seq, iand, aand;
        const char* modes;
    } cases[] = {
        {"AAND", 0, 0, 1, "\nIMode = OR  AMode = AND\n"},
        {"IAND !AAND", 0, 1, 0, "\nIMode = AND  AMode = OR\n"},
        {"SEQ", 1, 1, 0, "\nSeqMode= Enable\nIMode = --  AMode = --\n"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(Bh(c.arguments), HasSubstr(c.modes)) << c.arguments;
        const HwBreakRecord r = Record();
        EXPECT_EQ(r.seq, c.seq) << c.arguments;
        EXPECT_EQ(r.iand, c.iand) << c.arguments;
        EXPECT_EQ(r.aand, c.aand) << c.arguments;
    }
}

TEST_F(HwBreakSettings, ARefusedLineLeavesTheChannelsAsTheEmulatorHasThem)
{
    Bh("ABP1 WT /D 80002000");
    const HwBreakRecord before = Record();
    // An instruction channel has no data, kind or size: their rows are
    // disabled, as in the dialog.
    for (const char* arguments :
         {"IBP1 80001000 0 GARBAGE", "IBP1 INVDATA", "ABP1 RD /X", "IBP1 /B", "IBP1 RD", "IBP1 80001000 0 1234"}) {
        const std::string out = Bh(arguments);
        EXPECT_THAT(out, HasSubstr(BadData())) << arguments;
        EXPECT_THAT(out, Not(HasSubstr(kHeading))) << arguments;
        EXPECT_TRUE(SameRecord(before, Record())) << arguments;
        EXPECT_EQ(ChannelLine(0), "IBP1 Disable") << arguments;
        EXPECT_THAT(ChannelLine(2), HasSubstr("ABP1  WR  80002000")) << arguments;
    }
}

// The record holds no kind for a data channel that is off: switching it
// off and on again keeps the kind it was given.
TEST_F(HwBreakSettings, ADataChannelSwitchedOffAndOnKeepsItsKind)
{
    Bh("ABP1 WT /W 80002000");
    for (const char* off : {"ABP1 !ABP1", "!ABP1"}) {
        Bh(off);
        EXPECT_EQ(+Record().channel[2].kind, 0) << off;
        EXPECT_THAT(Bh("ABP1"), HasSubstr("\nABP1  WR  80002000/")) << off;
        EXPECT_EQ(+Record().channel[2].kind, ZXE_ABP_WRITE) << off;
    }
    // A channel never given a kind breaks on any access.
    EXPECT_THAT(Bh("ABP2 80003000"), HasSubstr("\nABP2  ACC 80003000/"));
}

TEST_F(HwBreakSettings, BreakWindowLinesQueriesAndDeletes)
{
    const uint32_t software = SoftwareBreakpointTable.count;
    EXPECT_EQ(CountBreakListRows(), software + 6);
    char text[256];
    FormatBreakListRow(software + 1, text, sizeof text);
    EXPECT_EQ(std::string(text), kHeading);
    EXPECT_EQ(CmdHwBreak(nullptr, kAllRows, kModeCache, kHwBreakDisable), 0);   // never read
    Bh("IBP2 80001000");
    Bh("ABP2 RD /B 80002000");
    EXPECT_EQ(CmdHwBreak(nullptr, 0, kModeCache, kHwBreakDisable), 0);
    EXPECT_EQ(CmdHwBreak(nullptr, 1, kModeCache, kHwBreakDisable), 1);
    EXPECT_EQ(CmdHwBreak(nullptr, 1, kModeCache, kHwBreakToggle), 0);   // toggling is never offered
    EXPECT_EQ(CmdHwBreak(nullptr, kAllRows, kModeCache, kHwBreakDisable), 1);
    EXPECT_EQ(CmdHwBreak(nullptr, 1, kModeChange, kHwBreakDisable), 0);
    EXPECT_EQ(+Record().channel[1].kind, 0);
    EXPECT_EQ(+Record().channel[3].kind, ZXE_ABP_READ);
    EXPECT_EQ(CmdHwBreak(nullptr, 3, kModeChange, kHwBreakToggle), 0);   // the go hook: nothing
    EXPECT_EQ(+Record().channel[3].kind, ZXE_ABP_READ);
    EXPECT_EQ(CmdHwBreak(nullptr, kAllRows, kModeChange, kHwBreakDisable), 0);
    EXPECT_EQ(+Record().channel[3].kind, 0);
    EXPECT_EQ(CmdHwBreak(nullptr, kAllRows, kModeCache, kHwBreakDisable), 0);
    EXPECT_EQ(ChannelLine(3), "ABP2 Disable");
}

// The break window's operations on the hardware lines, as the engine runs
// them for its internal key: a delete clears the channel of its line, the
// delete of everything every channel, a toggle nothing.
TEST_F(HwBreakSettings, BreakWindowOperationsOnTheChannelLines)
{
    const uint32_t ibp2Line = SoftwareBreakpointTable.count + 2 + 1;
    Bh("IBP2 80001000");
    Bh("ABP1 RD /B 80002000");
    InTask([&] { BreakWindowOperation(0x0000 | ibp2Line); });   // toggle: nothing
    EXPECT_EQ(+Record().channel[1].kind, ZXE_IBP_ON);
    InTask([&] { BreakWindowOperation(0x4000 | ibp2Line); });
    EXPECT_EQ(+Record().channel[1].kind, 0);
    EXPECT_EQ(+Record().channel[2].kind, ZXE_ABP_READ);
    InTask([] { BreakWindowOperation(0x8000); });
    EXPECT_EQ(+Record().channel[2].kind, 0);
    EXPECT_EQ(ChannelLine(2), "ABP1 Disable");
}

class HwBreakDialog : public HwBreakSettings {
protected:
    static constexpr int kList = 107, kEnable = 108, kAddress = 111, kData = 112, kKind = 109, kSize = 114,
                         kInvert = 115, kAsidBox = 1114, kAsid = 1111;
    DialogDouble dialog;
};

TEST_F(HwBreakDialog, OpensOnTheChannelAndWritesOnOk)
{
    Bh("ABP1 WT /D 80002000");
    dialog.answer = [](DialogDouble& d) {
        EXPECT_EQ(d.Items(kList), (std::vector<std::string>{"IBP1", "IBP2", "ABP1", "ABP2"}));
        EXPECT_EQ(d.Selected(kList), 2);
        EXPECT_TRUE(d.Checked(kEnable));
        EXPECT_EQ(d.Text(kAddress), "80002000");
        EXPECT_EQ(d.Items(kKind).size(), 3u);
        EXPECT_EQ(d.Selected(kKind), 1);
        EXPECT_EQ(d.Selected(kSize), 2);
        EXPECT_EQ(d.Items(kInvert).size(), 4u);
        EXPECT_TRUE(d.Enabled(kData));
        d.SetText(kAddress, "80002100");
        d.Choose(kKind, 2);
        d.Press(kOptOkButton);
        EXPECT_FALSE(d.Open());
    };
    EXPECT_EQ(CmdHwBreak(nullptr, 2, kModeDialog, 0), 1);
    EXPECT_EQ(dialog.resource, 130);
    const HwBreakRecord r = Record();
    EXPECT_EQ(+r.channel[2].kind, ZXE_ABP_ACCESS);
    EXPECT_EQ(+r.channel[2].address, 0x80002100u);
}

// Each channel keeps what was typed for it while the list moves between
// them; an instruction channel offers no data, kind, size or data invert.
TEST_F(HwBreakDialog, TheChannelListMovesBetweenChannels)
{
    dialog.answer = [](DialogDouble& d) {
        EXPECT_EQ(d.Selected(kList), 0);
        EXPECT_FALSE(d.Enabled(kData));
        EXPECT_FALSE(d.Enabled(kKind));
        EXPECT_EQ(d.Items(kInvert).size(), 2u);
        d.SetChecked(kEnable, true);
        d.SetText(kAddress, "80001003");
        d.Choose(kList, 3);
        EXPECT_TRUE(d.Enabled(kData));
        EXPECT_EQ(d.Items(kInvert).size(), 4u);
        EXPECT_FALSE(d.Checked(kEnable));
        d.SetChecked(kEnable, true);
        d.SetText(kAddress, "80002000");
        d.Choose(kInvert, 3);
        d.Click(kAsidBox);
        EXPECT_TRUE(d.Enabled(kAsid));
        d.SetText(kAsid, "3C");
        d.Choose(kList, 0);
        EXPECT_EQ(d.Text(kAddress), "80001003");
        EXPECT_EQ(d.Items(kInvert).size(), 2u);
        d.Press(kOptOkButton);
    };
    CmdHwBreak(nullptr, 0, kModeDialog, 0);
    const HwBreakRecord r = Record();
    EXPECT_EQ(+r.channel[0].kind, ZXE_IBP_ON);
    EXPECT_EQ(+r.channel[0].address, 0x80001002u);
    EXPECT_EQ(+r.channel[3].address, 0x80002000u);
    EXPECT_EQ(+r.channel[3].invert, 3);
    EXPECT_EQ(+r.channel[3].asid, 0x3C);
}

TEST_F(HwBreakDialog, CancelChangesNothing)
{
    Bh("ABP1 WT /D 80002000");
    const HwBreakRecord before = Record();
    dialog.answer = [](DialogDouble& d) {
        d.SetChecked(kEnable, false);
        d.SetText(kAddress, "GARBAGE");
        d.Press(kOptOkButton);   // refused: the dialog stays
        EXPECT_TRUE(d.Open());
        d.SetText(kAddress, "80003000");
        d.Choose(kList, 3);   // reads the controls into the working channels
        d.SetChecked(kEnable, true);
        d.Press(kOptCancelButton);
    };
    EXPECT_EQ(CmdHwBreak(nullptr, 2, kModeDialog, 0), 1);
    EXPECT_TRUE(SameRecord(before, Record()));
    EXPECT_THAT(ChannelLine(2), HasSubstr("ABP1  WR  80002000"));
    EXPECT_EQ(ChannelLine(3), "ABP2 Disable");
    EXPECT_EQ(CmdHwBreak(nullptr, 3, kModeCache, kHwBreakDisable), 0);
}

}   // namespace
