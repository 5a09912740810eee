// The data-window dialogs answered by a test in place of the user: OK does
// what the dialog is for, Cancel leaves everything as it was, and the
// fields' checks and limits hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/breakpoints.h"
#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/task.h"
#include "engine/textscreen.h"
#include "program/name_pool.h"
#include "program/symbols.h"
#include "shell/cmdwindow.h"
#include "shell/colorref.h"
#include "shell/combo_history.h"
#include "shell/command_ids.h"
#include "shell/data_dialogs.h"
#include "shell/dialog_base.h"
#include "shell/dialog_data.h"
#include "shell/frame.h"
#include "shell/help_window.h"
#include "shell/layout_keys.h"
#include "shell/load_program_file.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell/sjis_text.h"
#include "shell/status_bar.h"
#include "shell/vdwindow.h"
#include "shell/window_layout.h"
#include "shell_test_main.h"

namespace {

// The hook answers the dialogs opened inside the scope, and goes with it.
struct Answer {
    // The hook stays set for the whole scope, so every dialog opened meanwhile gets it; the
    // destructor clears it so that no later dialog reaches a lambda whose captured locals are
    // gone.
    explicit Answer(std::function<void(QDialog&)> hook) { DialogTestHook = std::move(hook); }
    ~Answer() { DialogTestHook = nullptr; }
};

// The dialog shown again as the user has it: modal, over the frame.
void MakeModal(QDialog& dialog)
{
    // The modality takes effect only on a hidden window, so the dialog is hidden, made modal and
    // shown again; PumpEvents lets the show be handled before the test goes on.
    dialog.hide();
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    PumpEvents();
}

template <class Widget> Widget* Field(QDialog& dialog, const char* name)
{
    // A missing widget is recorded as a failure under its name, and the null is still returned.
    Widget* widget = dialog.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void SetCombo(QDialog& dialog, const char* name, const char* text)
{
    Field<QComboBox>(dialog, name)->setEditText(text);
}

void SetEdit(QDialog& dialog, const char* name, const std::string& text)
{
    Field<QLineEdit>(dialog, name)->setText(QString::fromStdString(text));
}

void LoadDry()
{
    TestFrame();
    // The static makes the load happen once per process; later calls reuse its result.
    static bool loaded = LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false);
    ASSERT_TRUE(loaded);
}

TEST(DialogsTest, CentredOverTheFrameAndKeptOnTheScreen)
{
    // Expected positions, for a 300 x 200 dialog on 1280 x 800: (100 + (801-300)/2, 100 +
    // (601-200)/2) = (350, 300); -500+50 and -400+50 go below zero and become (0, 0); 1100+50 =
    // 1150 and 700+50 = 750 become 1280-300 = 980 and 800-200 = 600.
    const QSize screen(1280, 800), window(300, 200);
    struct Case {
        QRect frame;
        QPoint expected;
    } cases[] = {
        {QRect(100, 100, 801, 601), QPoint(350, 300)},    // half the difference, toward zero
        {QRect(-500, -400, 400, 300), QPoint(0, 0)},      // past the left and top edges
        {QRect(1100, 700, 400, 300), QPoint(980, 600)},   // past the right and bottom edges
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenteredPosition(window, c.frame, screen), c.expected) << c.frame.x();
}

TEST(DialogsTest, StateSettingsStoreTheCaseCheckOnOkOnly)
{
    VD_Frame& frame = TestFrame();
    ASSERT_TRUE(frame.IsCommandEnabled(kCmOptionSettings));
    // Saved here and restored at the end so the setting does not leak into later tests.
    uint16_t saved = CaseSensitiveNames;
    CaseSensitiveNames = 0;
    // Cancel runs first: if OK ran first, the flag would already be 1 and a Cancel that wrongly
    // stored it would go unseen.
    for (const char* button : {"cancel", "ok"}) {
        Answer answer([button](QDialog& dialog) {
            // radio102 is expected to be disabled in the state settings dialog.
            EXPECT_FALSE(Field<QRadioButton>(dialog, "radio102")->isEnabled());
            Field<QCheckBox>(dialog, "check105")->setChecked(true);
            PressDialogButton(dialog, button);
        });
        frame.ProcessCommand(kCmOptionSettings);
        // The comparison yields 0 for "cancel" and 1 for "ok", which is what the flag must hold
        // after each.
        EXPECT_EQ(CaseSensitiveNames, std::strcmp(button, "ok") == 0) << button;
    }
    CaseSensitiveNames = saved;
}

// Opened from the second code window, the dialog edits the code window's
// colours; its highlight goes to the windows that share it.
TEST(DialogsTest, WindowColoursEditTheCodeWindowsHighlight)
{
    VD_Frame& frame = TestFrame();
    ASSERT_TRUE(frame.IsCommandEnabled(kCmWindowColours));
    uint16_t savedKind = ActiveWindowKind;
    WindowLayoutRecord saved[kWindowKindCount];
    // The whole table is saved and then restored at the end, since the test writes colours into
    // it.
    std::memcpy(saved, WindowLayoutTable, sizeof saved);
    // The highlight red is set to 250, so one page step up is expected to stop at 255.
    WindowLayoutTable[KindCode].colours[2] = MakeColorRef(250, 0, 0);
    WindowLayoutRecord before[kWindowKindCount];
    // The "before" copy includes the 250, so the cancel pass can compare the whole table byte for
    // byte.
    std::memcpy(before, WindowLayoutTable, sizeof before);
    for (const char* button : {"cancel", "ok"}) {
        // Set on every pass, because the dialog is opened from the second code window each time.
        ActiveWindowKind = KindCode1;
        Answer answer([button](QDialog& dialog) {
            QListWidget* list = Field<QListWidget>(dialog, "list103");
            // The list is expected to open on row 2 * KindCode, the code window's background
            // entry, even though the active window is KindCode1.
            EXPECT_EQ(list->currentRow(), 2 * KindCode);
            list->setCurrentRow(list->count() - 1);   // "Code Line No."
            QScrollBar* red = Field<QScrollBar>(dialog, "bar100");
            EXPECT_EQ(red->value(), 250);
            red->triggerAction(QAbstractSlider::SliderPageStepAdd);
            EXPECT_EQ(red->value(), 255);
            PressDialogButton(dialog, button);
        });
        frame.ProcessCommand(kCmWindowColours);
        if (std::strcmp(button, "cancel") == 0) {
            // After Cancel the table must be byte-identical; continue skips the OK checks.
            EXPECT_EQ(std::memcmp(before, WindowLayoutTable, sizeof before), 0);
            continue;
        }
        // Once OK is pressed, the new highlight is expected in each window sharing it: both code
        // windows, the history and the command window.
        for (uint16_t kind : {KindCode, KindCode1, KindHistory, KindCommand})
            EXPECT_EQ(+WindowLayoutTable[kind].colours[2], MakeColorRef(255, 0, 0)) << kind;
        // The background entry was not touched, so only the chosen entry may change.
        EXPECT_EQ(+WindowLayoutTable[KindCode].colours[0], +before[KindCode].colours[0]);
    }
    std::memcpy(WindowLayoutTable, saved, sizeof saved);
    ActiveWindowKind = savedKind;
}

// The dialog opens on the active window's background entry, its bars on
// that window's colour; both code windows share the first one's entries.
TEST(DialogsTest, WindowColoursOpenOnTheActiveWindowsEntry)
{
    VD_Frame& frame = TestFrame();
    uint16_t savedKind = ActiveWindowKind;
    const uint16_t kinds[] = {KindWatch, KindMemory, KindRegister, KindCommand, KindCode1};
    for (uint16_t kind : kinds) {
        ActiveWindowKind = kind;
        // The second code window shares the first one's entries, so its dialog shows KindCode's.
        uint16_t shown = kind == KindCode1 ? uint16_t(KindCode) : kind;
        Answer answer([shown](QDialog& dialog) {
            QListWidget* list = Field<QListWidget>(dialog, "list103");
            ASSERT_NE(list->currentItem(), nullptr);
            EXPECT_EQ(list->currentItem()->text(), QString(LayoutKeyTexts[shown])) << shown;
            COLORREF background = WindowLayoutTable[shown].colours[0];
            // The COLORREF holds red in its low byte and blue in bits 16 to 23: for 0x00102030,
            // bar100 (red) should read 0x30 and bar102 (blue) 0x10.
            EXPECT_EQ(Field<QScrollBar>(dialog, "bar100")->value(), int(background & 0xFF)) << shown;
            EXPECT_EQ(Field<QScrollBar>(dialog, "bar102")->value(), int(background >> 16 & 0xFF)) << shown;
            PressDialogButton(dialog, "cancel");
        });
        frame.ProcessCommand(kCmWindowColours);
    }
    ActiveWindowKind = savedKind;
}

// The list request's entries, handed over one fetch at a time.
struct ListRequest {
    // Static, so that Fetch, handed over as a plain function with no captures, can reach the
    // entries.
    static inline std::vector<std::string> entries;
    static inline size_t next;
    static inline char buffer[1024];
    // Each call copies the next entry into the shared buffer, cut to 1023 characters plus the
    // terminator, and moves on one.
    static void Fetch() { std::snprintf(buffer, sizeof buffer, "%s", entries[next++].c_str()); }

    ListRequest(uintptr_t mode, std::vector<std::string> given)
    {
        entries = std::move(given);
        next = 0;
        // The request is cleared first, then given the mode, the number of entries and the
        // buffer's address; the dialog's answer is read back through a3.
        UiRequestArgs = {};
        UiRequestArgs.a1 = mode;
        UiRequestArgs.a2 = entries.size();
        UiRequestArgs.a3 = reinterpret_cast<uintptr_t>(buffer);
        FetchListEntry = Fetch;
    }
    // The engine's own fetch is put back, so later tests do not call into this request's entries.
    ~ListRequest() { FetchListEntry = ResumeDebuggerTask; }
};

// The history comes newest first; it shows oldest at the top, numbered in
// that order past 999 too, and the newest is chosen first.
TEST(DialogsTest, HistoryListKeepsTheOrderItWasTypedIn)
{
    TestApplication();
    std::vector<std::string> newestFirst;
    // Entries are built newest first: cmd1002 down to cmd1.
    for (int i = 1002; i >= 1; --i)
        newestFirst.push_back("cmd" + std::to_string(i));
    // Mode 1 is the history list; mode 0, used below, is the symbol list.
    ListRequest request(1, newestFirst);
    Answer answer([](QDialog& dialog) {
        QListWidget* list = Field<QListWidget>(dialog, "list100");
        ASSERT_EQ(list->count(), 1002);
        // Numbers are padded to three places, "  1:"; 1002 is wider and is shown in full, not cut.
        EXPECT_EQ(list->item(0)->text(), "  1: cmd1");
        EXPECT_EQ(list->item(998)->text(), "999: cmd999");
        EXPECT_EQ(list->item(1001)->text(), "1002: cmd1002");
        // The last row, 1001, holds the newest entry and is expected to be chosen when the list
        // opens.
        EXPECT_EQ(list->currentRow(), 1001);
        // Row 999 holds cmd1000, which OK must hand back through the buffer.
        list->setCurrentRow(999);
        PressDialogButton(dialog, "ok");
    });
    HistSymExtDialog(nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(UiRequestArgs.a3), "cmd1000");
}

TEST(DialogsTest, SymbolListIsSortedAndCancelLeavesNoText)
{
    TestApplication();
    ListRequest request(0, {"main", "Add", "disp"});
    Answer answer([](QDialog& dialog) {
        QListWidget* list = Field<QListWidget>(dialog, "list100");
        // The entries are given as main, Add, disp, so Add at the top shows that the list was
        // sorted.
        EXPECT_EQ(list->item(0)->text(), "Add");
        EXPECT_EQ(list->currentRow(), 0);
        PressDialogButton(dialog, "cancel");
    });
    HistSymExtDialog(nullptr);
    // After Cancel, a3 is zeroed, so no buffer is handed back.
    EXPECT_EQ(UiRequestArgs.a3, 0u);
}

// Esc (the dialog's reject) cancels as the Cancel button does.
TEST(DialogsTest, EscCancelsTheSymbolListAsCancelDoes)
{
    TestApplication();
    ListRequest request(0, {"main", "Add"});
    Answer answer([](QDialog& dialog) { dialog.reject(); });
    HistSymExtDialog(nullptr);
    EXPECT_EQ(UiRequestArgs.a3, 0u);
}

TEST(DialogsTest, ModuleListAnswersTheChosenPositionOrNone)
{
    LoadDry();
    // Row 0 holds position 1 and row 1 holds position 0; the list is expected to open on row 1.
    uint16_t positions[] = {1, 0}, modules[] = {0, 0};
    for (int row : {-1, 1}) {
        // Reset on each pass, since the dialog writes its answer into a1.
        UiRequestArgs = {};
        // The low half, 2, is the entry count, and the high half, 1, is the position asked for.
        UiRequestArgs.a1 = 2 | 1u << 16;
        UiRequestArgs.a2 = reinterpret_cast<uintptr_t>(positions);
        UiRequestArgs.a3 = reinterpret_cast<uintptr_t>(modules);
        Answer answer([row](QDialog& dialog) {
            QListWidget* list = Field<QListWidget>(dialog, "list100");
            EXPECT_EQ(list->currentRow(), 1);
            EXPECT_FALSE(list->item(0)->text().isEmpty());
            if (row < 0)
                return PressDialogButton(dialog, "cancel");
            list->setCurrentRow(0);
            PressDialogButton(dialog, "ok");
        });
        ModuleDialog(nullptr);
        // Cancel is expected to leave 0xFFFF in the high half, giving 0xFFFF0002; choosing row 0
        // gives 0x00000002. The count of 2 is kept either way.
        EXPECT_EQ(UiRequestArgs.a1, (row < 0 ? 0xFFFFu : 0u) << 16 | 2) << row;
    }
}

// The direction follows the window's find flags; they change only when a
// search is asked for.
TEST(DialogsTest, FindTakesTheDirectionAndCancelKeepsTheFlags)
{
    TestFrame();
    TVDWindow& window = *DebugWindowTable[KindCommand];
    struct Case {
        uint16_t flags;
        const char *text, *button;
        int result;
        bool upwardEnabled;
        uint16_t flagsAfter;
    } cases[] = {
        {0x8001, "abc", "ok", IDOK, false, 1},
        {0x0000, "abc", "ok", IDOK, true, 0},
        {0x8001, "abc", "cancel", IDCANCEL, false, 0x8001},
        {0x0001, "", "ok", IDCANCEL, true, 1},
    };
    for (const Case& c : cases) {
        window.FindFlags = c.flags;
        Answer answer([&c](QDialog& dialog) {
            EXPECT_EQ(Field<QRadioButton>(dialog, "radio102")->isEnabled(), c.upwardEnabled) << c.flags;
            EXPECT_EQ(Field<QRadioButton>(dialog, "radio103")->isChecked(), (c.flags & 1) != 0);
            SetCombo(dialog, "combo100", c.text);
            PressDialogButton(dialog, c.button);
        });
        // The text starts as "old", so the test can see that it is replaced on OK and emptied on
        // every other answer.
        std::string text = "old";
        EXPECT_EQ(FindDialog(window, text), c.result) << c.flags << c.button;
        EXPECT_EQ(window.FindFlags, c.flagsAfter) << c.flags << c.button;
        EXPECT_EQ(text, c.result == IDOK ? c.text : "");
    }
    // Put back to 1, so later uses of the command window do not see a case's flags.
    window.FindFlags = 1;
}

// The symbol is turned into an address by the engine, which answers in a1; the table is then
// searched in order, and null is returned if parsing fails or no entry holds that address.
SoftwareBreakpoint* BreakpointAt(const char* symbol)
{
    uint32_t address = 0;
    if (RunEngineAction(symbol, ActionParseAddress) != 0)
        return nullptr;
    address = static_cast<uint32_t>(UiRequestArgs.a1);
    for (uint16_t i = 0; i < SoftwareBreakpointTable.count; ++i)
        if (SoftwareBreakpointTable.entries[i].address == address)
            return &SoftwareBreakpointTable.entries[i];
    return nullptr;
}

// The engine gets "address,pass[,command]" with every part whole.
TEST(DialogsTest, BreakpointTakesAddressPassCountAndTheWholeCommand)
{
    LoadDry();
    // 2 + 125 = 127 characters: the command must reach the breakpoint whole, not cut short.
    const std::string longCommand = "D " + std::string(125, 'x');
    struct Case {
        const char* address;
        std::string command;
        uint16_t pass;
    } cases[] = {{"main", "", 3}, {"Proc1", longCommand, 2}};
    for (const Case& c : cases) {
        Answer answer([&c](QDialog& dialog) {
            // The pass field is expected to open at 1 each time, not at the last count taken.
            EXPECT_EQ(Field<QLineEdit>(dialog, "edit101")->text(), "1");
            SetCombo(dialog, "combo100", c.address);
            SetEdit(dialog, "edit101", std::to_string(c.pass));
            SetEdit(dialog, "edit102", c.command);
            PressDialogButton(dialog, "ok");
        });
        ASSERT_EQ(BreakPointDialog(nullptr), IDOK) << c.address;
        SoftwareBreakpoint* breakpoint = BreakpointAt(c.address);
        ASSERT_NE(breakpoint, nullptr) << c.address;
        EXPECT_EQ(breakpoint->pass, c.pass);
        // Left empty when the breakpoint has no command, so the first case compares against "".
        char command[256] = "";
        if (breakpoint->command)
            GetNameText(breakpoint->command, command);
        EXPECT_EQ(command, c.command) << c.address;
        // The address text OK took becomes the history's selection.
        EXPECT_EQ(BreakpointHistory->Selection, c.address);
    }
    uint16_t count = SoftwareBreakpointTable.count;
    Answer refused([](QDialog& dialog) {
        SetCombo(dialog, "combo100", "no_such_symbol");
        PressDialogButton(dialog, "ok");
        // The engine refused an unknown symbol, so the dialog must still be open.
        EXPECT_TRUE(dialog.isVisible());   // the engine refused: it stays
        PressDialogButton(dialog, "cancel");
    });
    EXPECT_EQ(BreakPointDialog(nullptr), IDCANCEL);
    EXPECT_EQ(SoftwareBreakpointTable.count, count);
    RunEngineAction("", ActionBreakpointCommand);
}

// The field the engine refused takes the keyboard, its text selected,
// whichever had it when OK was pressed.
TEST(DialogsTest, RefusedBreakpointFieldTakesTheKeyboard)
{
    TestFrame();
    const struct {
        const char* address;
        const char* pass;
        const char* refused;
    } cases[] = {{"80000404", "zz", "edit101"}, {"no_such_symbol", "1", "combo100"}};
    for (const auto& c : cases) {
        Answer answer([&c](QDialog& dialog) {
            SetCombo(dialog, "combo100", c.address);
            SetEdit(dialog, "edit101", c.pass);
            // The focus is put on OK first, as a mouse click would leave it, so the test shows
            // that the refused field takes the focus back.
            dialog.findChild<QWidget*>("ok")->setFocus();   // as a click on OK leaves it
            PressDialogButton(dialog, "ok");
            ASSERT_TRUE(dialog.isVisible()) << c.address;
            QWidget* field = dialog.findChild<QWidget*>(c.refused);
            QWidget* focus = dialog.focusWidget();
            // The focus may be on the combo box's own line edit, a child of it, so the parent is
            // accepted too.
            EXPECT_TRUE(focus == field || (focus && focus->parentWidget() == field)) << c.address;
            auto* combo = qobject_cast<QComboBox*>(focus);
            auto* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(focus);
            ASSERT_NE(edit, nullptr);
            // The whole text must be selected, so that the next keystroke replaces it.
            EXPECT_EQ(edit->selectedText(), edit->text()) << "typing replaces it";
            PressDialogButton(dialog, "cancel");
        });
        EXPECT_EQ(BreakPointDialog(nullptr), IDCANCEL);
    }
    RunEngineAction("", ActionBreakpointCommand);
}

TEST(DialogsTest, ExpressionGoesToTheResultAndTheHistory)
{
    TestFrame();
    for (const char* button : {"ok", "cancel"}) {
        char result[1024] = "old";
        size_t entries = ExpressionHistory->Strings.size();
        Answer answer([button](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "ｳｫｯﾁ設定");
            SetCombo(dialog, "combo101", "Int_Glob");
            PressDialogButton(dialog, button);
        });
        bool ok = std::strcmp(button, "ok") == 0;
        // The result gets the text on OK and is emptied on Cancel, even though it started as
        // "old".
        EXPECT_EQ(InsWatchString(nullptr, 0, result), ok ? IDOK : IDCANCEL);
        EXPECT_STREQ(result, ok ? "Int_Glob" : "");
        if (ok)
            EXPECT_EQ(ExpressionHistory->Strings.front(), "Int_Glob");
        else
            EXPECT_EQ(ExpressionHistory->Strings.size(), entries);
    }
}

// The last text comes selected, so that typing replaces it: a watch on
// IntGlob, then one on *PtrGlb, watches *PtrGlb.
TEST(DialogsTest, ExpressionTypedAfterTheLastOneReplacesIt)
{
    TestFrame();
    char result[1024];
    for (const char* typed : {"IntGlob", "*PtrGlb"}) {
        Answer answer([typed](QDialog& dialog) {
            PumpEvents();
            // The previous answer is expected to be preselected in full, so TypeText replaces it
            // instead of adding to it.
            QLineEdit* edit = Field<QComboBox>(dialog, "combo101")->lineEdit();
            EXPECT_EQ(edit->selectedText(), edit->text());
            TypeText(edit, typed);
            PressDialogButton(dialog, "ok");
        });
        ASSERT_EQ(InsWatchString(nullptr, 0, result), IDOK);
        EXPECT_STREQ(result, typed);
    }
}

// Every history dialog opens with the focus in its first combo, on the
// current text, selected.
TEST(DialogsTest, HistoryCombosOpenWithTheirTextSelected)
{
    TestFrame();
    TComboBoxData addresses{{"80001000"}, "80001000"}, data{{"12"}, "12"};
    // Both histories are replaced by one entry each, so that every combo opens with a text to
    // select; the saved copies are restored at the end.
    const TComboBoxData kept[] = {*FindHistory, *BreakpointHistory};
    *FindHistory = {{"Proc1"}, "Proc1"};
    *BreakpointHistory = {{"main"}, "main"};
    // Never called: every case is cancelled.
    auto noEntry = [](uint32_t, std::string&, std::string&) { return 1; };
    auto noRegion = [](uint32_t, uint32_t) { return 0; };
    struct Case {
        const char* what;
        // The memory entry dialog is expected to put the focus on its data combo, not its address
        // combo.
        const char* combo;   // the one with the focus
        std::function<void()> open;
    } cases[] = {
        {"memory entry", "combo102", [&] { MemEnterDialog(nullptr, addresses, data, noEntry); }},
        {"memory address", "combo100", [&] { MemAdrDialog(nullptr, addresses, 16, noRegion); }},
        {"find", "combo100",
         [] {
             std::string text;
             FindDialog(*DebugWindowTable[KindCommand], text);
         }},
        {"breakpoint", "combo100", [] { BreakPointDialog(nullptr); }},
    };
    for (const Case& c : cases) {
        Answer answer([&c](QDialog& dialog) {
            PumpEvents();
            QComboBox* combo = Field<QComboBox>(dialog, c.combo);
            EXPECT_EQ(QApplication::focusWidget(), combo) << c.what;
            EXPECT_FALSE(combo->currentText().isEmpty()) << c.what;
            EXPECT_EQ(combo->lineEdit()->selectedText(), combo->currentText()) << c.what;
            PressDialogButton(dialog, "cancel");
        });
        c.open();
    }
    *FindHistory = kept[0];
    *BreakpointHistory = kept[1];
}

// Enter presses OK with the text as typed; the history's completion is
// taken only by the keys that take it. The text OK took is the history's
// newest entry afterwards, in every dialog with a history.
TEST(DialogsTest, EnterTakesTheTypedTextAndRightOrEndTheCompletion)
{
    TestFrame();
    const TComboBoxData kept[] = {*FindHistory, *BreakpointHistory, *ExpressionHistory};
    TComboBoxData addresses;
    char result[1024];
    // Here the region is accepted (1), so OK can close the memory address dialog.
    auto noRegion = [](uint32_t, uint32_t) { return 1; };
    struct Dialog {
        const char* what;
        const char* combo;
        TComboBoxData* history;
        const char *completion, *typed;
        std::function<void()> open;
    } dialogs[] = {
        {"watch", "combo101", ExpressionHistory, "channels[0]", "channels",
         [&] { InsWatchString(nullptr, 0, result); }},
        {"find", "combo100", FindHistory, "chan_10", "chan_1",
         [] {
             std::string text;
             FindDialog(*DebugWindowTable[KindCommand], text);
         }},
        {"breakpoint", "combo100", BreakpointHistory, "chan_10", "chan_1", [] { BreakPointDialog(nullptr); }},
        {"memory address", "combo100", &addresses, "80001000", "8000",
         [&] { MemAdrDialog(nullptr, addresses, 16, noRegion); }},
    };
    const struct {
        Qt::Key key;   // pressed before Enter; 0 none
        bool completed;
    } keys[] = {{Qt::Key(0), false}, {Qt::Key_Right, true}, {Qt::Key_End, true}};
    for (const Dialog& d : dialogs)
        for (const auto& k : keys) {
            *d.history = {{d.completion}, ""};
            Answer answer([&](QDialog& dialog) {
                PumpEvents();
                // The keys go where the window system sends them: to the combo box.
                auto* combo = Field<QComboBox>(dialog, d.combo);
                TypeText(combo, d.typed);
                // For example, "chan_1" typed is expected to show "chan_10" from the history.
                EXPECT_EQ(combo->currentText(), d.completion) << d.what << ": the completion is offered";
                if (k.key)
                    SendKey(combo, k.key, QString(), Qt::NoModifier);
                SendKey(combo, Qt::Key_Return, "\r", Qt::NoModifier);
                // A dialog still open after Enter, as when the engine refuses a symbol, is
                // cancelled so the loop can go on; the history is checked in either case.
                if (dialog.isVisible())
                    PressDialogButton(dialog, "cancel");
            });
            d.open();
            // Enter alone is expected to store the typed prefix; Right or End before Enter first
            // accepts the completion, which is then stored.
            EXPECT_EQ(d.history->Strings.front(), k.completed ? d.completion : d.typed) << d.what << " " << k.key;
        }
    *FindHistory = kept[0];
    *BreakpointHistory = kept[1];
    *ExpressionHistory = kept[2];
}

// Help from a modal dialog is readable while the dialog waits: the window
// system's keys reach the help window and scroll it.
TEST(DialogsTest, HelpFromAModalDialogTakesTheKeysWhileTheDialogWaits)
{
    TestFrame();
    // A contents page of the test's own, longer than the window.
    std::filesystem::create_directories("modalhelp/help");
    // 200 unbroken characters and 100 lines make the page longer than the 240 x 120 viewer, so the
    // scroll bar has room to move.
    std::ofstream("modalhelp/help/index.html") << "<html><body>" << std::string(200, 'x') << "<p>"
                                               << QString("line<br>").repeated(100).toStdString() << "</body></html>";
    char* const savedPath = HelpFilePath;
    // Only help/index.html under the directory is written; the path names the help file the
    // dialog's Help button looks for.
    std::string path = QDir::current().absoluteFilePath("modalhelp/RVDVR4120T.HLP").toStdString();
    // The string must outlive its use here, so the old pointer is put back before path goes out of
    // scope.
    HelpFilePath = path.data();
    Answer answer([](QDialog& dialog) {
        MakeModal(dialog);
        PressDialogButton(dialog, "help");
        PumpEvents();
        QTextBrowser* viewer = HelpViewer();
        ASSERT_NE(viewer, nullptr);
        viewer->resize(240, 120);
        PumpEvents();
        QScrollBar* bar = viewer->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(0);
        // The key is sent to the viewer's window handle, so it goes through the window system as a
        // real key press would, rather than straight to the widget.
        QTest::keyClick(viewer->windowHandle(), Qt::Key_End);
        PumpEvents();
        EXPECT_EQ(bar->value(), bar->maximum());
        // The viewer is closed first, so that Cancel reaches the dialog and ends BreakPointDialog.
        viewer->close();
        PressDialogButton(dialog, "cancel");
    });
    BreakPointDialog(nullptr);
    HelpFilePath = savedPath;
    std::filesystem::remove_all("modalhelp");
}

// A refused breakpoint is told in the status bar for as long as the dialog
// waits, and the breakpoint then taken ends the message.
TEST(DialogsTest, RefusalStaysToldWhileTheDialogWaitsAndAGoodValueEndsIt)
{
    LoadDry();
    EngineTimerHold hold;
    QString refusal, afterRefusal, afterGood;
    Answer answer([&](QDialog& dialog) {
        MakeModal(dialog);
        // The first address is refused and keeps the dialog open; the second is taken and closes
        // it with IDOK.
        for (const char* address : {"nosuchfn", "Proc3"}) {
            SetCombo(dialog, "combo100", address);
            PressDialogButton(dialog, "ok");
            // The message is captured only after the first, refused address: once one tick later,
            // then again after 80 more ticks, well past its normal display time.
            if (refusal.isEmpty()) {
                RunTick();
                refusal = MainStatusBar->MessageText();
                for (int i = 0; i < 80; ++i)
                    RunTick();
                afterRefusal = MainStatusBar->MessageText();
            }
        }
        // One tick after the accepted address is enough for the message to be replaced.
        RunTick();
        afterGood = MainStatusBar->MessageText();
    });
    ASSERT_EQ(BreakPointDialog(nullptr), IDOK);
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(afterRefusal, refusal) << "still told after the message's time";
    EXPECT_NE(afterGood, refusal) << "the good value ended it";
}

// Empty input does nothing; text the engine refuses keeps the dialog open.
TEST(DialogsTest, LineAndFrameDialogsCloseOnlyOnAnAcceptedText)
{
    LoadDry();
    // An address, not a line, is asked for. The accepted address leaves the
    // pane in the disassembly there, which the mode then says.
    CodePane.paneMode = kPaneDisasm;
    struct Case {
        const char* text;
        bool closes;
    } cases[] = {{"", false}, {"no_such_symbol", false}, {"main", true}};
    for (const Case& c : cases) {
        Answer answer([&c](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "ｱﾄﾞﾚｽ指定");
            SetEdit(dialog, "edit101", c.text);
            PressDialogButton(dialog, "ok");
            EXPECT_EQ(dialog.isVisible(), !c.closes) << c.text;
            if (dialog.isVisible())
                PressDialogButton(dialog, "cancel");
        });
        EXPECT_EQ(CodeLineDialog(nullptr), c.closes ? IDOK : IDCANCEL) << c.text;
    }
    // The accepted address puts its label at the top row of the code region.
    EXPECT_EQ(ScreenRowText(ScreenRegions[kRegionCode].topRow), "main:");
    uint32_t frame = 7;
    Answer empty([](QDialog& dialog) {
        // The frame passed in, 7, is offered as the field's starting text.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("edit100")->text(), "7") << "the frame offered";
        SetEdit(dialog, "edit100", "");
        PressDialogButton(dialog, "ok");
        // An empty field with OK leaves the dialog open; the next text, 12, is taken and written
        // back to frame.
        EXPECT_TRUE(dialog.isVisible());
        SetEdit(dialog, "edit100", "12");
        PressDialogButton(dialog, "ok");
    });
    EXPECT_EQ(HistFadrDialog(nullptr, &frame), IDOK);
    EXPECT_EQ(frame, 12u);
}

// The inspect window's range closes the dialog only once it is taken.
TEST(DialogsTest, InspectRangeStaysUntilTheWindowTakesIt)
{
    TestFrame();
    std::vector<std::string> offered;
    // 0 refuses the range and 1 takes it; the hook switches it between the two presses of OK.
    int answer = 0;
    auto setRange = [&](const std::string& text) {
        offered.push_back(text);
        return answer;
    };
    Answer hook([&](QDialog& dialog) {
        SetCombo(dialog, "combo100", "0,3");
        PressDialogButton(dialog, "ok");
        EXPECT_TRUE(dialog.isVisible());
        answer = 1;
        PressDialogButton(dialog, "ok");
    });
    EXPECT_EQ(InsRngDialog(nullptr, setRange), IDOK);
    // Both presses offer the same text; the history gets it once the window takes it.
    EXPECT_EQ(offered, (std::vector<std::string>{"0,3", "0,3"}));
    EXPECT_EQ(InspectRangeHistory->Strings.front(), "0,3");
}

TEST(DialogsTest, MemoryAddressGivesAddressAndItemsToTheWindow)
{
    TestFrame();
    TComboBoxData history;
    uint32_t address = 0, items = 0;
    Answer hook([](QDialog& dialog) {
        // The item count is expected to open at 16, the value passed in.
        EXPECT_EQ(Field<QLineEdit>(dialog, "edit101")->text(), "16");
        SetCombo(dialog, "combo100", "80001000");
        SetEdit(dialog, "edit101", "8");
        PressDialogButton(dialog, "ok");
    });
    // The window records the address and count and returns 1, which closes the dialog with IDOK.
    auto setRegion = [&](uint32_t a, uint32_t n) { return address = a, items = n, 1; };
    EXPECT_EQ(MemAdrDialog(nullptr, history, 16, setRegion), IDOK);
    EXPECT_EQ(address, 0x80001000u);
    EXPECT_EQ(items, 8u);
    // The history keeps the address as typed, while the window receives the parsed 0x80001000.
    EXPECT_EQ(history.Selection, "80001000");
}

// After each value written the dialog offers the next field; Cancel ends.
TEST(DialogsTest, MemoryEntryStaysOpenForTheNextField)
{
    TestFrame();
    TComboBoxData addresses, data;
    addresses.Selection = "80001000", data.Selection = "12";
    std::vector<uint32_t> written;
    // Each write records the address and sets the next address and a cleared value; returning 0
    // keeps the dialog open, showing those new texts.
    auto enter = [&](uint32_t address, std::string& addressText, std::string& dataText) {
        written.push_back(address);
        addressText = "80001004", dataText = "00";
        return 0;
    };
    Answer hook([](QDialog& dialog) {
        // The first OK writes the preset texts, 80001000 and 12; the dialog then shows the address
        // the callback gave it.
        PressDialogButton(dialog, "ok");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Field<QComboBox>(dialog, "combo100")->currentText(), "80001004");
        SetCombo(dialog, "combo102", "34");
        // The second OK writes 34 at 80001004; only Cancel then closes the dialog, so its result
        // is IDCANCEL.
        PressDialogButton(dialog, "ok");
        PressDialogButton(dialog, "cancel");
    });
    EXPECT_EQ(MemEnterDialog(nullptr, addresses, data, enter), IDCANCEL);
    EXPECT_EQ(written, (std::vector<uint32_t>{0x80001000u, 0x80001004u}));
    // The newest data entry is the 34 typed for the second write.
    EXPECT_TRUE(addresses.Strings.empty() == false && data.Strings.front() == "34");
}

}   // namespace
