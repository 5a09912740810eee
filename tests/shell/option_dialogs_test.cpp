// The settings dialogs as the user meets them, answered through their Qt
// controls: the hardware-break dialog from the break window's F7 and the
// menu's item, the CPU environment, the emulation ROM and the cache flush;
// OK changes the emulator's settings, Cancel nothing.
// Each dialog's picture is kept in build/screenshots.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <cstring>
#include <functional>
#include <string>

#include "engine/option_table.h"
#include "shell/break_window.h"
#include "shell/command_ids.h"
#include "shell/dialog_base.h"
#include "shell/frame.h"
#include "shell/vdwindow.h"
#include "shell_test_main.h"
#include "target/cpu_settings.h"
#include "target/emulator_calls.h"

namespace {

// Looks a child widget up by its object name; EXPECT_NE records a failure that carries the name
// but does not stop the test, and the pointer is returned either way.
template <class Widget> Widget* Field(QDialog& dialog, const char* name)
{
    Widget* widget = dialog.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Fills a named line edit through setText, so a missing name is reported by Field.
void SetEdit(QDialog& dialog, const char* name, const char* text) { Field<QLineEdit>(dialog, name)->setText(text); }

// Reads the emulator's whole hardware-break record by GetDataEx and checks the call answered
// ZXE_OK; the record starts zeroed.
HwBreakRecord Record()
{
    HwBreakRecord record{};
    EXPECT_EQ(ZxeBinding::GetDataEx(ZXE_DATA_HW_BREAK, &record, sizeof record), ZXE_OK);
    return record;
}

// The break window is taken from DebugWindowTable's KindBreak slot, which the frame fills, so
// TestFrame must have run first.
TBreakWindow& Breaks() { return *static_cast<TBreakWindow*>(DebugWindowTable[KindBreak]); }

// Renders one line of the break window into a buffer of kLineWorkSize, passing kNoCursorRow, and
// returns the text as a string.
std::string BreakLine(uint32_t line)
{
    char text[kLineWorkSize];
    Breaks().GetLine(kNoCursorRow, line, text, sizeof text);
    return text;
}

// The ABP1 line after the software breakpoints and the hardware heading.
uint32_t Abp1Line() { return Breaks().RowCount - kHwBreakChannels + 2; }

TEST(OptionDialogsTest, HardwareBreaksFromTheBreakWindowAndTheMenu)
{
    VD_Frame& frame = TestFrame();
    SettleEngine();
    // Every channel is disabled first, so the kind 0 checked after Cancel can only mean that
    // Cancel stored nothing.
    CmdHwBreak(nullptr, kAllRows, kModeChange, kHwBreakDisable);
    // No line of the window selected, whatever an earlier test selected.
    Breaks().CursorRow = kNoCursorRow;
    // The painted highlight is reset with the cursor row, so the window does not paint a row an
    // earlier test left.
    Breaks().PaintedCursorRow = 0;
    ASSERT_TRUE(frame.IsCommandEnabled(kCmHardwareBreak));
    {
        // The Cancel answer makes the same changes as the OK answer below; its block ends before
        // the OK answer is made.
        DialogAnswer cancel([](QDialog& dialog) {
            Field<QListWidget>(dialog, "list107")->setCurrentRow(2);
            Field<QCheckBox>(dialog, "check108")->click();
            SetEdit(dialog, "edit111", "80002000");
            PressDialogButton(dialog, "cancel");
        });
        Breaks().KeyF7();
    }
    // Channel 2 is ABP1, the list row chosen in both answers.
    EXPECT_EQ(Record().channel[2].kind, 0);
    // First the answer checks the opening state: four channels with the first chosen, no data
    // field and two sizes for it; choosing ABP1 enables the data field and offers four sizes.
    DialogAnswer ok([](QDialog& dialog) {
        QListWidget* list = Field<QListWidget>(dialog, "list107");
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_FALSE(Field<QLineEdit>(dialog, "edit112")->isEnabled());   // no data for an instruction
        EXPECT_EQ(Field<QComboBox>(dialog, "combo115")->count(), 2);
        list->setCurrentRow(2);   // ABP1
        EXPECT_TRUE(Field<QLineEdit>(dialog, "edit112")->isEnabled());
        EXPECT_EQ(Field<QComboBox>(dialog, "combo115")->count(), 4);
        Field<QCheckBox>(dialog, "check108")->click();
        SetEdit(dialog, "edit111", "80002000");
        Field<QComboBox>(dialog, "combo109")->setCurrentIndex(1);   // write
        Field<QComboBox>(dialog, "combo114")->setCurrentIndex(2);   // word
        SettledPicture(dialog, "hw_break_dialog.png");
        PressDialogButton(dialog, "ok");
        EXPECT_FALSE(dialog.isVisible());
    });
    // The highlight on IBP1's line, wherever an earlier test left it.
    Breaks().PaintedCursorRow = static_cast<uint16_t>(Abp1Line() - 2 - Breaks().TopLine + 1);
    frame.ProcessCommand(kCmHardwareBreak);
    const HwBreakRecord r = Record();
    // Unary + turns each field into a plain value before EXPECT_EQ takes it by reference.
    EXPECT_EQ(+r.channel[2].kind, ZXE_ABP_WRITE);
    EXPECT_EQ(+r.channel[2].address, 0x80002000u);
    // The "word" entry at index 2 is stored as a size of 4.
    EXPECT_EQ(+r.channel[2].size, 4);
    // The first 28 characters hold the channel, the access, and the address followed by the mask.
    EXPECT_EQ(BreakLine(Abp1Line()).substr(0, 28), "ABP1  WR  80002000/00000000 ");
    // Disables the channels again and repaints the window, so later tests see no hardware break.
    CmdHwBreak(nullptr, kAllRows, kModeChange, kHwBreakDisable);
    Breaks().Update(1);
}

TEST(OptionDialogsTest, CpuEnvironmentFromTheMenu)
{
    VD_Frame& frame = TestFrame();
    ASSERT_TRUE(frame.IsCommandEnabled(kCmCpuEnvironment));
    // The settings before the dialog are the reference for Cancel, the base for the toggled bit
    // and what is restored at the end.
    EmuEnvRecord before{};
    ZxeBinding::GetEnv(nullptr, &before);
    // Cancel runs first, so its check compares against settings that nothing has changed yet.
    for (const char* button : {"cancel", "ok"}) {
        DialogAnswer answer([button](QDialog& dialog) {
            QComboBox* clock = Field<QComboBox>(dialog, "combo109");
            EXPECT_EQ(clock->count(), 8);
            EXPECT_EQ(Field<QComboBox>(dialog, "combo127")->count(), 5);
            clock->setCurrentIndex(2);                       // 5MHz
            // The click toggles the box, so OK flips bit 0x20 of the signal mask, whatever its
            // state was before.
            Field<QCheckBox>(dialog, "check121")->click();   // INTT masked
            // The picture is taken only on the OK pass, so it is written once.
            if (std::strcmp(button, "ok") == 0)
                SettledPicture(dialog, "cpu_environment_dialog.png");
            PressDialogButton(dialog, button);
        });
        frame.ProcessCommand(kCmCpuEnvironment);
        EmuEnvRecord env{};
        ZxeBinding::GetEnv(nullptr, &env);
        const bool ok = std::strcmp(button, "ok") == 0;
        EXPECT_EQ(env.jtagClock, ok ? 2 : before.jtagClock) << button;
        EXPECT_EQ(env.signalMask, ok ? (before.signalMask ^ 0x20) : before.signalMask) << button;
    }
    // Restores the environment the test found.
    ZxeBinding::SetEnv(&before);
}

// 設定 writes the entry and the dialog stays; 終了 ends it.
TEST(OptionDialogsTest, EmulationRomFromTheMenu)
{
    VD_Frame& frame = TestFrame();
    ASSERT_TRUE(frame.IsCommandEnabled(kCmEmulationRom));
    DialogAnswer answer([](QDialog& dialog) {
        EXPECT_EQ(Field<QComboBox>(dialog, "combo120")->count(), 2);
        // The start-address field is enabled only while check121 is ticked.
        EXPECT_FALSE(Field<QLineEdit>(dialog, "edit122")->isEnabled());
        Field<QCheckBox>(dialog, "check121")->click();
        EXPECT_TRUE(Field<QLineEdit>(dialog, "edit122")->isEnabled());
        SetEdit(dialog, "edit122", "BFC00000");
        SetEdit(dialog, "edit123", "100000");
        Field<QRadioButton>(dialog, "radio104")->click();   // 4M
        Field<QRadioButton>(dialog, "radio110")->click();   // 16-bit bus
        SettledPicture(dialog, "emulation_rom_dialog.png");
        // OK writes the entry but leaves the dialog open, as the next check shows.
        PressDialogButton(dialog, "ok");
        EXPECT_TRUE(dialog.isVisible());
        Field<QComboBox>(dialog, "combo120")->setCurrentIndex(1);
        // The other entry shows the box unticked, so the tick belongs to the entry and not to the
        // dialog.
        EXPECT_FALSE(Field<QCheckBox>(dialog, "check121")->isChecked());
        PressDialogButton(dialog, "cancel");
        EXPECT_FALSE(dialog.isVisible());
    });
    frame.ProcessCommand(kCmEmulationRom);
    ZxeRomEntry entry{};
    entry.romNumber = 1;
    // The values written through the dialog are read back from ROM entry 1.
    ASSERT_EQ(ZxeBinding::GetDataEx(ZXE_DATA_ROM_ENTRY, &entry, sizeof entry), ZXE_OK);
    EXPECT_EQ(entry.start, 0xBFC00000u);
    EXPECT_EQ(entry.length, 0x100000u);
    // The 4M radio button is stored as sizeIndex 3 and the 16-bit bus as busWidth 1.
    EXPECT_EQ(entry.sizeIndex, 3);
    EXPECT_EQ(entry.busWidth, 1);
    // The entry is written back with length 0.
    entry.length = 0;
    ZxeBinding::SetDataEx(ZXE_DATA_ROM_ENTRY, &entry, sizeof entry);
}

TEST(OptionDialogsTest, CacheFlushFromTheMenu)
{
    VD_Frame& frame = TestFrame();
    ASSERT_TRUE(frame.IsCommandEnabled(kCmCacheFlush));
    bool shown = false;
    // shown proves that the menu command opened the dialog at all.
    DialogAnswer answer([&shown](QDialog& dialog) {
        shown = true;
        EXPECT_FALSE(Field<QLabel>(dialog, "text1201")->text().isEmpty());
        SetEdit(dialog, "edit101", "80001000");
        SetEdit(dialog, "edit102", "100");
        PressDialogButton(dialog, "ok");
        EXPECT_FALSE(dialog.isVisible());
    });
    frame.ProcessCommand(kCmCacheFlush);
    EXPECT_TRUE(shown);
}

}   // namespace
