// The register window's value dialogs against the simulator, answered
// through their controls: a general, CP0, TLB and FPU line changed with OK
// reaches the target; Cancel and a refused value change nothing; and the
// cache-flush dialog and command line.
#include <cstring>
#include <functional>

#include "engine/dialog_double.h"
#include "engine/option_table.h"
#include "resources/message_ids.h"
#include "run_target_fixture.h"
#include "target/register_window_lines.h"

using ::testing::HasSubstr;

namespace {

// Register numbers as the library counts them, two per register: R4 is 8, and EPC is CP0 register
// 14 at the same spacing past ZXE_REG_CP0.
constexpr uint32_t kR4 = 8, kEpc = ZXE_REG_CP0 + 2 * 14;
// Control ids of the value edit box and its label in the single-value dialog.
constexpr int kValueEdit = 135, kValueLabel = 136;

class RegisterDialogs : public TargetSession {
protected:
    void SetUp() override
    {
        TargetSession::SetUp();
        SetTargetRegister(kR4, 0x10);
        // Makes the cache match the target, since the tests compare RegisterCache and
        // TargetRegister.
        ReloadRegisterCache(0);
    }
    // Runs the line's change with the answer; its result.
    int Change(int line, std::function<void(DialogDouble&)> answer)
    {
        // The layout is computed first, so that line numbers map onto the sections chosen by the
        // RegisterWindowFlags each test sets.
        RegWinLayout();
        dialog.answer = std::move(answer);
        // Returns 1 once a dialog has run, even after Cancel, and 0 for lines that open none, such
        // as R0.
        return RegWinLineAction(nullptr, kRegWinChange, line);
    }
    // Skips the first two characters of the loaded message, which EmuErrorText does not carry.
    static std::string StatusText(unsigned n) { return LoadMessageText(n) + 2; }
    // Answers whatever dialog the window opens, and records its resource and how many times it
    // ran.
    DialogDouble dialog;
};

TEST_F(RegisterDialogs, AGeneralRegisterChangedWithOkReachesTheTarget)
{
    EXPECT_EQ(Change(4,
                     [](DialogDouble& d) {
                         // Under the default 32-bit display the edit opens with eight hex digits,
                         // and the label gives the register's number and name.
                         EXPECT_EQ(d.Text(kValueEdit), "00000010");
                         EXPECT_EQ(d.Text(kValueLabel), "R4(a0)");
                         d.SetText(kValueEdit, "8000ABCD");
                         d.Press(kOptOkButton);
                         // An accepted value closes the dialog.
                         EXPECT_FALSE(d.Open());
                     }),
              1);
    // The general value dialog; the TLB and cache dialogs below report other resources.
    EXPECT_EQ(dialog.resource, 110);
    // Under the 32-bit display the upper word is the sign extension.
    EXPECT_EQ(TargetRegister(kR4), 0xFFFFFFFF8000ABCDu);
    EXPECT_EQ(RegisterCache.low[4], 0x8000ABCDu);
}

TEST_F(RegisterDialogs, TheSixtyFourBitDisplayEditsBothWords)
{
    // The 64-bit display shows and takes sixteen digits and writes both words with no sign
    // extension.
    RegisterWindowFlags = kRegisterFlag64Bit;
    Change(4, [](DialogDouble& d) {
        EXPECT_EQ(d.Text(kValueEdit), "0000000000000010");
        d.SetText(kValueEdit, "123456789ABCDEF0");
        d.Press(kOptOkButton);
    });
    EXPECT_EQ(TargetRegister(kR4), 0x123456789ABCDEF0u);
}

TEST_F(RegisterDialogs, CancelAndARefusedValueLeaveTheRegister)
{
    EXPECT_EQ(Change(4,
                     [](DialogDouble& d) {
                         // A non-hex digit, seventeen digits and "P:1+1" are each refused as bad
                         // data, and the dialog stays open for another try.
                         for (const char* bad : {"12G", "11112222333344445", "P:1+1"}) {
                             d.SetText(kValueEdit, bad);
                             d.Press(kOptOkButton);
                             EXPECT_TRUE(d.Open()) << bad;
                             EXPECT_EQ(EmuErrorText, StatusText(kMessageBadData)) << bad;
                         }
                         // Thirty-two characters are too many for the edit, which gives a
                         // different message from bad data.
                         d.SetText(kValueEdit, std::string(32, '1'));
                         d.Press(kOptOkButton);
                         EXPECT_EQ(EmuErrorText, StatusText(kMessageEditTooLong));
                         d.SetText(kValueEdit, "20");
                         // Cancel writes nothing, even with a good value in the edit.
                         d.Press(kOptCancelButton);
                     }),
              1);
    EXPECT_EQ(TargetRegister(kR4), 0x10u);
    EXPECT_EQ(RegisterCache.low[4], 0x10u);
}

TEST_F(RegisterDialogs, R0IsNotEdited)
{
    EXPECT_EQ(Change(0, [](DialogDouble&) { ADD_FAILURE() << "no dialog for R0"; }), 0);
    EXPECT_EQ(dialog.runs, 0);
}

TEST_F(RegisterDialogs, ACp0LineChangesItsRegister)
{
    RegisterWindowFlags = kRegisterFlagCp0;
    const int epcLine = 36 + 14;   // the section's blank line, then INDEX.. in table order
    Change(epcLine, [](DialogDouble& d) {
        EXPECT_EQ(d.Text(kValueLabel), "EPC(14)");
        d.SetText(kValueEdit, "80001234");
        d.Press(kOptOkButton);
    });
    // Only the low word is compared.
    EXPECT_EQ(static_cast<uint32_t>(TargetRegister(kEpc)), 0x80001234u);
}

TEST_F(RegisterDialogs, ATlbLineWritesItsEntryOnOkOnly)
{
    RegisterWindowFlags = kRegisterFlagTlb;
    Command(CmdTlbCommand, "3=1800,80000005,1F,3F");
    const std::string before = Command(CmdTlbCommand, "3");
    Change(36 + 3, [](DialogDouble& d) {
        d.SetText(101, "1234");
        d.Press(kOptCancelButton);
    });
    EXPECT_EQ(Command(CmdTlbCommand, "3"), before);
    Change(36 + 3, [](DialogDouble& d) {
        // The TLB dialog's edits 100, 101 and 102 hold the mask, HI and L0 of the entry.
        EXPECT_EQ(d.Text(100), "00001800");
        EXPECT_EQ(d.Text(101), "80000005");
        d.SetText(102, "7C1");   // G stays set in both halves
        d.Press(kOptOkButton);
    });
    EXPECT_EQ(dialog.resource, 120);
    // L0 7C1 still gives 1F000, because bit 0 is dropped by the shift.
    EXPECT_THAT(Command(CmdTlbCommand, "3"), HasSubstr(" HI:80000005(ASID:05) L0:000007C1(00001F000) L1:0000003F"));
}

TEST_F(RegisterDialogs, AnFpuLineStoresItsValueOnOkOnly)
{
    RegisterWindowFlags = kRegisterFlagFpu;
    RegisterCache.fcr31 = 0;
    Change(36, [](DialogDouble& d) {
        d.SetText(kValueEdit, "00000007");
        d.Press(kOptCancelButton);
    });
    EXPECT_EQ(RegisterCache.fcr31, 0u);
    Change(36, [](DialogDouble& d) {   // FCR31
        EXPECT_EQ(d.Text(kValueLabel), "FCR31");
        d.SetText(kValueEdit, "00000003");
        d.Press(kOptOkButton);
    });
    EXPECT_EQ(RegisterCache.fcr31, 3u);
    Change(36 + 1 + 2, [](DialogDouble& d) {   // F2, single view
        EXPECT_EQ(d.Text(kValueLabel), "F2  ");
        d.SetText(kValueEdit, "1.5");
        d.Press(kOptOkButton);
    });
    float f2;
    // The register slot holds raw bits, so it is copied into a float before comparing.
    std::memcpy(&f2, &RegisterCache.fgr[2][0], sizeof f2);
    EXPECT_EQ(f2, 1.5f);
}

TEST_F(RegisterDialogs, TheCacheFlushDialogFlushesOnOk)
{
    // Sets the remembered range, which the dialog then opens with.
    const std::string before = Command(CmdCacheCommand, "80001000,100");
    dialog.answer = [](DialogDouble& d) {
        EXPECT_EQ(d.Text(101), "80001000");
        EXPECT_EQ(d.Text(102), "00000100");
        d.SetText(101, "80002000");
        d.Press(kOptCancelButton);
    };
    // Cancel returns 0 and leaves the remembered range unchanged, even though the start edit was
    // changed.
    EXPECT_EQ(CmdCacheFlush(nullptr, 0, kModeDialog, 0), 0);
    EXPECT_EQ(dialog.resource, 223);
    EXPECT_EQ(Command(CmdCacheCommand, ""), before);   // the same range again
    dialog.answer = [](DialogDouble& d) {
        d.SetText(101, "80002000");
        d.SetText(102, "40");
        d.Press(kOptOkButton);
    };
    // OK returns 1, and the new range becomes the one an empty CACHE line repeats.
    EXPECT_EQ(CmdCacheFlush(nullptr, 0, kModeDialog, 0), 1);
    EXPECT_THAT(Command(CmdCacheCommand, ""), HasSubstr("Start Address = 80002000\nLength        = 00000040\n"));
}

// A refused command line leaves what the earlier ones set.
TEST_F(RegisterDialogs, RefusedCacheAndAccessLinesKeepTheirSettings)
{
    const std::string before = Command(CmdCacheCommand, "80001000,100");
    // A bad length refuses the whole line, so the start given on it is not kept either.
    EXPECT_THAT(Command(CmdCacheCommand, "80002000,GARBAGE"), HasSubstr(LoadMessageText(kMessageBadData) + 1));
    EXPECT_EQ(Command(CmdCacheCommand, ""), before);
    BlockAccessWidth = 8;
    // Trailing junk after a valid size refuses the line and keeps the earlier width.
    Command(CmdAccsCommand, "16 X");
    EXPECT_EQ(BlockAccessWidth, 8);
}

}   // namespace
