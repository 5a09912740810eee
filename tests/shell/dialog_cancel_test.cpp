// Cancel after a text has been typed into a dialog: the window's operation
// is never called, and neither the result nor the histories change.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "engine/breakpoints.h"
#include "shell/combo_history.h"
#include "shell/data_dialogs.h"
#include "shell/dialog_base.h"
#include "shell/dialog_data.h"
#include "shell/load_program_file.h"
#include "shell/message_boxes.h"
#include "shell_test_main.h"

namespace {

// Types each named field's text, then presses Cancel.
void TypeAndCancel(QDialog& dialog, const std::vector<std::pair<const char*, const char*>>& fields)
{
    // Each name is tried as a combo box first, then as a line edit. A name that matches neither is
    // recorded as a failure, but the loop goes on, so the other fields are still filled and Cancel
    // is still pressed.
    for (const auto& [name, text] : fields) {
        if (auto* combo = dialog.findChild<QComboBox*>(name))
            combo->setEditText(text);
        else if (auto* edit = dialog.findChild<QLineEdit*>(name))
            edit->setText(text);
        else
            ADD_FAILURE() << "no field " << name;
    }
    // Cancel comes only after every field holds its text, so each case covers text that was typed
    // but never taken.
    PressDialogButton(dialog, "cancel");
}

// One dialog under test: its label for failure messages, the fields to type into, and how to open
// it.
struct CancelCase {
    const char* dialog;
    std::vector<std::pair<const char*, const char*>> fields;
    // Opens the dialog; counts the calls of the window's operation.
    std::function<int(int& calls)> open;
};

// Histories for the memory dialogs, shared by every case; the test compares only their sizes
// before and after each one.
TComboBoxData Addresses, Data;

const CancelCase kCases[] = {
    {"inspect range",
     {{"combo100", "0,3"}},
     [](int& calls) { return InsRngDialog(nullptr, [&](const std::string&) { return ++calls, 1; }); }},
    {"inspect value",
     {{"combo100", "12"}},
     [](int& calls) { return InsChgDialog(nullptr, [&](const std::string&) { return ++calls, 1; }); }},
    {"memory address",
     {{"combo100", "80001000"}, {"edit101", "8"}},
     [](int& calls) { return MemAdrDialog(nullptr, Addresses, 16, [&](uint32_t, uint32_t) { return ++calls, 1; }); }},
    {"memory entry",
     {{"combo100", "80001000"}, {"combo102", "34"}},
     [](int& calls) {
         return MemEnterDialog(nullptr, Addresses, Data,
                               [&](uint32_t, std::string&, std::string&) { return ++calls, 0; });
     }},
    {"trace frame",
     {{"edit100", "12"}},
     [](int& calls) {
         // The trace-frame dialog takes no operation, so a changed frame counts as its call: 7 is
         // offered, and any other value afterwards adds one to calls.
         uint32_t frame = 7;
         int answer = HistFadrDialog(nullptr, &frame);
         calls += frame != 7;
         return answer;
     }},
};

TEST(DialogCancelTest, TypedTextThenCancelChangesNothing)
{
    TestFrame();
    for (const CancelCase& c : kCases) {
        // The histories are copied before the dialog opens, so any entry the cancelled dialog
        // added or reordered shows up as a difference.
        std::vector<std::string> ranges = InspectRangeHistory->Strings, changes = InspectChangeHistory->Strings;
        size_t addresses = Addresses.Strings.size(), data = Data.Strings.size();
        // The hook must be set before open() and cleared right after, so that a dialog opened
        // later is not answered with this case's fields.
        DialogTestHook = [&c](QDialog& dialog) { TypeAndCancel(dialog, c.fields); };
        int calls = 0;
        EXPECT_EQ(c.open(calls), IDCANCEL) << c.dialog;
        DialogTestHook = nullptr;
        EXPECT_EQ(calls, 0) << c.dialog;
        EXPECT_EQ(InspectRangeHistory->Strings, ranges) << c.dialog;
        EXPECT_EQ(InspectChangeHistory->Strings, changes) << c.dialog;
        EXPECT_EQ(Addresses.Strings.size(), addresses) << c.dialog;
        EXPECT_EQ(Data.Strings.size(), data) << c.dialog;
    }
}

// A breakpoint typed in full and cancelled is not set.
TEST(DialogCancelTest, CancelledBreakpointIsNotSet)
{
    TestFrame();
    ASSERT_TRUE(LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false));
    // The table count and history size are taken after the program is loaded, so only what the
    // cancelled dialog might add is measured.
    uint16_t count = SoftwareBreakpointTable.count;
    size_t history = BreakpointHistory->Strings.size();
    DialogTestHook = [](QDialog& dialog) {
        // All three fields are filled (address, pass count, command), so Cancel is tested against
        // a breakpoint that OK could have set.
        TypeAndCancel(dialog, {{"combo100", "Proc2"}, {"edit101", "3"}, {"edit102", "R"}});
    };
    EXPECT_EQ(BreakPointDialog(nullptr), IDCANCEL);
    DialogTestHook = nullptr;
    EXPECT_EQ(SoftwareBreakpointTable.count, count);
    EXPECT_EQ(BreakpointHistory->Strings.size(), history);
}

}   // namespace
