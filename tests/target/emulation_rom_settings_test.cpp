// ROM and its dialog against the simulator: the listing of the entries,
// command lines as text and the entry the emulator then holds, the ROM
// numbers and write enable of each kind of probe, and the dialog whose
// "設定" writes the entry and stays open.
#include <cstring>

#include "engine/dialog_double.h"
#include "engine/option_table.h"
#include "resources/message_ids.h"
#include "probe_session.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class RomSession : public ProbeSession {
protected:
    using ProbeSession::ProbeSession;
    static ZxeRomEntry Entry(uint16_t number)
    {
        ZxeRomEntry entry{};
        entry.romNumber = number;
        EXPECT_EQ(ZxeBinding::GetDataEx(ZXE_DATA_ROM_ENTRY, &entry, sizeof entry), ZXE_OK);
        return entry;
    }
};

class Zxe2000Rom : public RomSession {
protected:
    Zxe2000Rom()
        : RomSession("", 2)
    {
    }
};
class Zxe1000Rom : public RomSession {
protected:
    Zxe1000Rom()
        : RomSession("probe=1000", 1)
    {
    }
};

TEST_F(Zxe2000Rom, CommandLinesWriteAnEntryAndListThemAll)
{
    const std::string heading = "\n No   Addr    Length  Kind  Size    BusSize Endian Write\n";
    EXPECT_EQ(Command(CmdRomCommand, ""),
              heading +
                  "  1 00000000 00000000  8bit 512Kbit  8bit   Big    Disable\n"
                  "  2 00000000 00000000  8bit 512Kbit  8bit   Big    Disable\n");
    EXPECT_EQ(Command(CmdRomCommand, "1 BFC00000 100000 8M ROM16 BUS16 /L WREN"),
              heading +
                  "  1 BFC00000 00100000 16bit 8Mbit   16bit   Little Enable\n"
                  "  2 00000000 00000000  8bit 512Kbit  8bit   Big    Disable\n");
    const ZxeRomEntry e = Entry(1);
    EXPECT_EQ(e.start, 0xBFC00000u);
    EXPECT_EQ(e.length, 0x100000u);
    EXPECT_EQ(e.sizeIndex, 4);
    EXPECT_EQ(e.type, 0x1 | 0x40 | 0x80);
    EXPECT_EQ(e.busWidth, 1);
    // A later line changes only what it names.
    Command(CmdRomCommand, "1 BFC00000 80000 !WREN /B");
    EXPECT_EQ(Entry(1).length, 0x80000u);
    EXPECT_EQ(Entry(1).type, 0x1);
    EXPECT_EQ(Entry(1).start, 0xBFC00000u);
}

TEST_F(Zxe2000Rom, RefusedNumbersAndLinesWriteNothing)
{
    Command(CmdRomCommand, "1 BFC00000 100000");
    const ZxeRomEntry before = Entry(1);
    // A 32-bit bus is offered to odd ROMs only, a 64-bit one to ROM1 and
    // ROM5: the dialog disables the others, and so does the command line.
    for (const char* line : {"9", "0", "1 BFC00000 100000 5", "1 4M JUNK_NOT_A_SYMBOL", "2 B0000000 100000 BUS32",
                             "2 B0000000 100000 BUS64"}) {
        const std::string out = Command(CmdRomCommand, line);
        EXPECT_THAT(out, HasSubstr(BadData())) << line;
        EXPECT_THAT(out, Not(HasSubstr(" No   Addr"))) << line;
        const ZxeRomEntry after = Entry(1);
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << line;
    }
    // The simulator has two EMEM units: ROM3 is the emulator's refusal, and
    // so is an entry over the board's RAM. Its reason is told on the console.
    for (const char* line : {"3", "2 A0100000 100000"}) {
        EmuErrorText[0] = '\0';
        const std::string out = Command(CmdRomCommand, line);
        EXPECT_THAT(out, Not(HasSubstr(" No   Addr"))) << line;
        ASSERT_NE(EmuErrorText[0], '\0') << line;
        EXPECT_EQ(out, std::string("\n ") + EmuErrorText) << line;
    }
    EXPECT_EQ(Entry(2).length, 0u);
}

// An entry whose size, width or bus the listing has no name for shows
// dashes, never a text read past its table.
int StrangeEntry(EmulatorHandle, uint32_t id, void* buffer, uint32_t)
{
    if (id == ZXE_DATA_ROM_PROBE) {
        ZxeRomProbeInfo info{};
        info.count = 1;
        std::memcpy(buffer, &info, sizeof info);
        return ZXE_OK;
    }
    ZxeRomEntry entry{};
    entry.romNumber = 1;
    entry.sizeIndex = 12;
    entry.type = 5;
    entry.busWidth = 7;
    std::memcpy(buffer, &entry, sizeof entry);
    return ZXE_OK;
}

TEST_F(Zxe2000Rom, EntryValuesWithoutANameAreBoundsChecked)
{
    ZxeLibrary.GetDataEx = StrangeEntry;
    LoadRomProbeInfo();
    EXPECT_THAT(Command(CmdRomCommand, ""),
                HasSubstr("\n  1 00000000 00000000 --bit ------- --bit   Big    Disable\n"));
}

TEST_F(Zxe1000Rom, HasROM1AloneAndNoWriteEnable)
{
    const std::string listing = Command(CmdRomCommand, "");
    EXPECT_EQ(listing,
              "\n No   Addr    Length  Kind  Size    BusSize Endian\n"
              "  1 00000000 00000000  8bit 512Kbit  8bit   Big   \n");
    EXPECT_THAT(Command(CmdRomCommand, "2"), HasSubstr(BadData()));
    EXPECT_THAT(Command(CmdRomCommand, "1 BFC00000 1000 WREN"), HasSubstr(BadData()));
    EXPECT_EQ(Entry(1).length, 0u);
}

TEST_F(Zxe2000Rom, TheDialogWritesWithItsSetButtonAndStaysOpen)
{
    DialogDouble dialog;
    dialog.answer = [](DialogDouble& d) {
        EXPECT_EQ(d.Items(120), (std::vector<std::string>{"ROM1", "ROM2"}));
        EXPECT_EQ(d.Selected(120), 0);
        EXPECT_FALSE(d.Checked(121));   // ROM1 is not used
        EXPECT_FALSE(d.Enabled(122));
        d.Click(121);
        EXPECT_TRUE(d.Enabled(122));
        EXPECT_TRUE(d.Enabled(118));   // ROM1 may have a 64-bit bus
        d.SetText(122, "BFC00000");
        d.SetText(123, "200000");
        d.SetChecked(101, false);
        d.SetChecked(104, true);   // 4M
        d.SetChecked(109, false);
        d.SetChecked(111, true);   // BUS32
        d.Press(kOptOkButton);
        EXPECT_TRUE(d.Open());
        EXPECT_EQ(Entry(1).length, 0x200000u);
        d.Choose(120, 1);   // ROM2: no 32- or 64-bit bus
        EXPECT_FALSE(d.Checked(121));
        d.Click(121);
        EXPECT_FALSE(d.Enabled(111));
        EXPECT_FALSE(d.Enabled(118));
        EXPECT_TRUE(d.Enabled(110));
        d.SetText(123, "GARBAGE");
        d.Press(kOptOkButton);   // refused, nothing written
        EXPECT_TRUE(d.Open());
        d.Press(kOptCancelButton);
    };
    EXPECT_EQ(CmdEmulationRom(nullptr, 0, kModeDialog, 0), 1);
    EXPECT_EQ(dialog.resource, 137);
    const ZxeRomEntry one = Entry(1);
    EXPECT_EQ(one.start, 0xBFC00000u);
    EXPECT_EQ(one.sizeIndex, 3);
    EXPECT_EQ(one.busWidth, 2);
    EXPECT_EQ(Entry(2).length, 0u);
}

}   // namespace
