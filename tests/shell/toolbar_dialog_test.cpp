// The tool-bar dialog answered in place of the user: its editing buttons
// and keys on the two lists, the bar rebuilt after OK and kept after
// Cancel, the limit of the bar's room, and the bar in the project file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/system/string_resource.h"
#include "shell/bars.h"
#include "shell/command_ids.h"
#include "shell/dialog_base.h"
#include "shell/frame.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell/project_file.h"
#include "shell/sjis_text.h"
#include "shell/toolbar_dialog.h"
#include "shell_test_main.h"

namespace {

using Layout = std::vector<int32_t>;

// Reads the global ToolbarLayout up to its -2 end mark, or up to kToolbarLayoutSize entries if no
// mark comes first, and keeps the separators (-1). For example, {kCmLoadProgram, -1, kCmGo, -2,
// ...} gives three entries.
Layout CurrentLayout()
{
    Layout layout;
    for (int i = 0; i < kToolbarLayoutSize && ToolbarLayout[i] != -2; ++i)
        layout.push_back(ToolbarLayout[i]);
    return layout;
}

void SetLayout(const Layout& layout)
{
    std::copy(layout.begin(), layout.end(), ToolbarLayout);
    // The end mark must follow the copied entries. Without it, CurrentLayout would keep reading
    // older entries past the new end. An empty layout writes -2 at index 0, so the bar reads as
    // empty.
    ToolbarLayout[layout.size()] = -2;
}

// The tool-bar layout as the test found it, back when it ends.
struct KeptLayout {
    // The comma operator calls TestFrame() before CurrentLayout(), so the frame exists before the
    // layout is read. Only the layout is kept.
    KeptLayout()
        : Saved((TestFrame(), CurrentLayout()))
    {
    }
    // Restores both the array and the bar on screen, so the next test starts from the same layout
    // whatever this one left. The rebuild is skipped when the application is not a TMDIApp or has
    // no tool bar.
    ~KeptLayout()
    {
        SetLayout(Saved);
        if (auto* app = dynamic_cast<TMDIApp*>(&TestApplication()); app && app->ToolBar)
            RebuildToolBar(app->ToolBar);
    }
    Layout Saved;
};

// Looks the child up by its object name; findChild gives null when there is no such child.
QListWidget* List(QDialog& dialog, const char* name) { return dialog.findChild<QListWidget*>(name); }

// Reads the command id stored under Qt::UserRole in each row. As the tests expect, a separator row
// holds -1.
Layout ListCommands(QListWidget* list)
{
    Layout commands;
    for (int row = 0; row < list->count(); ++row)
        commands.push_back(list->item(row)->data(Qt::UserRole).toInt());
    return commands;
}

// The list gains the focus, as a click into it gives it.
void Focus(QWidget* list)
{
    // sendEvent delivers the focus-in synchronously, so the dialog has already reacted to the
    // focus change when Focus returns.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(list, &in);
}

// A click on the button; a disabled one takes none.
void Press(QDialog& dialog, const char* button) { dialog.findChild<QPushButton*>(button)->click(); }

void Key(QWidget* list, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The list is focused first, so the key reaches it as the list that has the focus.
    Focus(list);
    SendKey(list, key, QString(), modifiers);
}

// Runs the dialog through the tool-bar settings command; the body acts on
// the open dialog.
void RunDialog(const std::function<void(QDialog&)>& body)
{
    // The frame is made before the answer is set, so the dialog opened by the command is the first
    // one the answer meets.
    TestFrame();
    // The answer must be in place before ProcessCommand, because the dialog opens and closes
    // within that call.
    DialogAnswer answer(body);
    TestFrame().ProcessCommand(kCmToolBarSettings);
}

Layout BarCommands()
{
    Layout commands;
    auto& app = dynamic_cast<TMDIApp&>(TestApplication());
    // Compares the bar as it was built, not only the array: a separator action counts as -1, and
    // any other action counts as the id in its data.
    for (QAction* action : app.ToolBar->actions())
        commands.push_back(action->isSeparator() ? -1 : action->data().toInt());
    return commands;
}

TEST(ToolbarDialogTest, EditsReachTheBarOnOkOnly)
{
    KeptLayout kept;
    // Starts with a separator between two buttons, so the moves below carry the separator along.
    SetLayout({kCmLoadProgram, -1, kCmGo});
    RunDialog([](QDialog& dialog) {
        QListWidget* buttons = List(dialog, "list101");
        QListWidget* bar = List(dialog, "list102");
        EXPECT_EQ(ListCommands(bar), (Layout{kCmLoadProgram, -1, kCmGo}));
        EXPECT_EQ(ListCommands(buttons).front(), -1);   // the separator heads the buttons on offer
        EXPECT_EQ(buttons->count(), 29);
        buttons->setCurrentRow(3);   // kCmGo, the same button a second time
        bar->setCurrentRow(0);
        Focus(buttons);
        // The add inserts after the selected bar row and selects the new row. Inserting after row
        // 0 gives {Load, Go, -1, Go} with row 1 selected.
        Press(dialog, "button104");
        EXPECT_EQ(ListCommands(bar), (Layout{kCmLoadProgram, kCmGo, -1, kCmGo}));
        EXPECT_EQ(bar->currentRow(), 1);
        Focus(bar);
        // Down swaps rows 1 and 2 and follows the item to row 2. The two presses of up then carry
        // it from row 2 to row 0.
        Press(dialog, "button107");   // down
        EXPECT_EQ(ListCommands(bar), (Layout{kCmLoadProgram, -1, kCmGo, kCmGo}));
        Press(dialog, "button106");   // up twice
        Press(dialog, "button106");
        EXPECT_EQ(ListCommands(bar), (Layout{kCmGo, kCmLoadProgram, -1, kCmGo}));
        Press(dialog, "button106");   // on the first item: nothing
        EXPECT_EQ(ListCommands(bar), (Layout{kCmGo, kCmLoadProgram, -1, kCmGo}));
        bar->setCurrentRow(3);
        Press(dialog, "button107");   // on the last item: nothing
        // Row 3 is selected; it is removed and the selection falls back to row 2.
        Press(dialog, "button105");   // the last item goes, the one before is selected
        EXPECT_EQ(ListCommands(bar), (Layout{kCmGo, kCmLoadProgram, -1}));
        EXPECT_EQ(bar->currentRow(), 2);
        EXPECT_FALSE(dialog.findChild<QPushButton*>("button107")->isEnabled()) << "down, on the new last item";
        EXPECT_TRUE(dialog.findChild<QPushButton*>("button106")->isEnabled());
        PressDialogButton(dialog, "ok");
    });
    // OK writes the dialog's list into the array and rebuilds the bar; the next line checks the
    // rebuilt bar.
    EXPECT_EQ(CurrentLayout(), (Layout{kCmGo, kCmLoadProgram, -1}));
    EXPECT_EQ(BarCommands(), (Layout{kCmGo, kCmLoadProgram, -1}));
}

TEST(ToolbarDialogTest, ResetThenCancelLeavesTheBar)
{
    KeptLayout kept;
    SetLayout({kCmLoadProgram, kCmReloadProgram});
    Layout defaults;
    // DefaultToolbarLayout is read up to its own -2 mark, in the same way CurrentLayout reads the
    // live array.
    for (const int32_t* entry = DefaultToolbarLayout; *entry != -2; ++entry)
        defaults.push_back(*entry);
    RunDialog([&](QDialog& dialog) {
        // The reset replaces only the dialog's bar list. The cancel then drops that change, so the
        // array keeps its two entries.
        Press(dialog, "button103");
        EXPECT_EQ(ListCommands(List(dialog, "list102")), defaults);
        PressDialogButton(dialog, "cancel");
    });
    EXPECT_EQ(CurrentLayout(), (Layout{kCmLoadProgram, kCmReloadProgram}));
}

TEST(ToolbarDialogTest, LastItemCannotBeDeletedByButtonOrKey)
{
    KeptLayout kept;
    SetLayout({kCmForceBreak});
    RunDialog([](QDialog& dialog) {
        QListWidget* bar = List(dialog, "list102");
        Focus(bar);
        // With a single item the delete button stays enabled. The refusal happens when the press
        // comes, not by disabling the button.
        EXPECT_TRUE(dialog.findChild<QPushButton*>("button105")->isEnabled());
        Press(dialog, "button105");
        Key(bar, Qt::Key_Delete);
        // Both the Delete key and Ctrl+G are tried on the bar list; none of the three attempts
        // removes the one item.
        Key(bar, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(ListCommands(bar), (Layout{kCmForceBreak}));
        QListWidget* buttons = List(dialog, "list101");
        Key(buttons, Qt::Key_G, Qt::ControlModifier);   // nothing in the button list either
        EXPECT_EQ(buttons->count(), 29);
        PressDialogButton(dialog, "ok");
    });
    EXPECT_EQ(CurrentLayout(), (Layout{kCmForceBreak}));
}

TEST(ToolbarDialogTest, EmptyBarTakesTheFirstAddedButton)
{
    KeptLayout kept;
    SetLayout({});
    RunDialog([](QDialog& dialog) {
        QListWidget* bar = List(dialog, "list102");
        // An empty bar list has no current row.
        EXPECT_EQ(bar->currentRow(), -1);
        // Row 1 is used because row 0 of the button list is the separator. With no bar row
        // selected, the add puts the button at row 0 and selects it.
        List(dialog, "list101")->setCurrentRow(1);
        Focus(List(dialog, "list101"));
        Press(dialog, "button104");
        EXPECT_EQ(ListCommands(bar), (Layout{kCmLoadProgram}));
        EXPECT_EQ(bar->currentRow(), 0);
        PressDialogButton(dialog, "ok");
    });
    EXPECT_EQ(CurrentLayout(), (Layout{kCmLoadProgram}));
}

// A command the offered buttons lack keeps its place and its caption string.
TEST(ToolbarDialogTest, CommandTheTableLacksIsListedAndKept)
{
    KeptLayout kept;
    // kCmOptionSettings is not among the offered buttons, yet it must stay at row 0 through the
    // dialog and OK.
    SetLayout({kCmOptionSettings, kCmLoadProgram});
    RunDialog([](QDialog& dialog) {
        QListWidget* bar = List(dialog, "list102");
        EXPECT_EQ(ListCommands(bar), (Layout{kCmOptionSettings, kCmLoadProgram}));
        EXPECT_TRUE(bar->item(0)->text().isEmpty());   // string 1404 does not exist
        // grab() renders the list off screen, which runs the item painting for the command the
        // table lacks without showing the dialog.
        bar->grab();                                   // drawn with the first button's glyph
        PressDialogButton(dialog, "ok");
    });
    EXPECT_EQ(CurrentLayout(), (Layout{kCmOptionSettings, kCmLoadProgram}));
}

// The bar holds 63 items: the 64th is refused with a box that says why.
TEST(ToolbarDialogTest, SixtyFourthItemIsRefused)
{
    KeptLayout kept;
    SetLayout({kCmLoadProgram});
    int boxes = LastBox.count;
    RunDialog([&](QDialog& dialog) {
        // Row 0 is the separator, so every add below inserts a separator. The limit counts
        // separators as items.
        List(dialog, "list101")->setCurrentRow(0);
        Focus(List(dialog, "list101"));
        // One item plus 62 adds reaches 63, the limit, and no box appears on the way.
        for (int i = 0; i < 62; ++i)
            Press(dialog, "button104");
        EXPECT_EQ(LastBox.count, boxes);
        EXPECT_EQ(List(dialog, "list102")->count(), kToolbarItemLimit);
        Press(dialog, "button104");
        EXPECT_EQ(List(dialog, "list102")->count(), kToolbarItemLimit);
        EXPECT_EQ(LastBox.count, boxes + 1);
        EXPECT_NE(LastBox.text.find("63"), std::string::npos);
        PressDialogButton(dialog, "ok");
    });
    Layout layout = CurrentLayout();
    EXPECT_EQ(layout.size(), 63u);
    // The end mark lands right after the 63 items.
    EXPECT_EQ(ToolbarLayout[63], -2);
}

TEST(ToolbarDialogTest, ControlKeysMoveInEitherList)
{
    KeptLayout kept;
    // Sixteen commands give the bar list more rows than one page, so the page keys move by whole
    // pages in both lists.
    SetLayout({kCmLoadProgram, kCmReloadProgram, kCmGo, kCmTrace, kCmStep, kCmReturn, kCmForceBreak, kCmAddWatch,
               kCmInspect, kCmHints, kCmToolBarPosition, kCmWindowColours, kCmDisplayFont, kCmFind, kCmFindNext,
               kCmModule});
    RunDialog([](QDialog& dialog) {
        for (const char* name : {"list101", "list102"}) {
            auto* list = dialog.findChild<QListWidget*>(name);
            // Page is the number of rows that fit in the viewport. For example, a 160-pixel
            // viewport with 16-pixel rows gives 10, so Ctrl+C from row 0 lands on row 10.
            int page = list->viewport()->height() / list->sizeHintForRow(0);
            ASSERT_GE(page, 2) << name;
            list->setCurrentRow(0);
            Key(list, Qt::Key_X, Qt::ControlModifier);
            EXPECT_EQ(list->currentRow(), 1) << name;
            Key(list, Qt::Key_E, Qt::ControlModifier);
            EXPECT_EQ(list->currentRow(), 0) << name;
            Key(list, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(list->currentRow(), page) << name;
            // Twenty page-downs reach the last row whatever the list's length, because the
            // movement stops there.
            for (int i = 0; i < 20; ++i)
                Key(list, Qt::Key_PageDown);
            EXPECT_EQ(list->currentRow(), list->count() - 1) << name;
            Key(list, Qt::Key_R, Qt::ControlModifier);
            // From the last row, Ctrl+R moves up one page.
            EXPECT_EQ(list->currentRow(), list->count() - 1 - page) << name;
            for (int i = 0; i < 20; ++i)
                Key(list, Qt::Key_PageUp);
            EXPECT_EQ(list->currentRow(), 0) << name;
        }
        PressDialogButton(dialog, "cancel");
    });
}

// The description line shows the selection's command text; the buttons
// follow the list that has the focus.
TEST(ToolbarDialogTest, DescriptionAndButtonsFollowTheLists)
{
    KeptLayout kept;
    SetLayout({kCmLoadProgram, kCmReloadProgram});
    RunDialog([](QDialog& dialog) {
        auto* description = dialog.findChild<QLabel*>("static100");
        QListWidget* buttons = List(dialog, "list101");
        QListWidget* bar = List(dialog, "list102");
        char text[1024];
        // The command id doubles as the string resource id. The text is Shift-JIS, so it is
        // converted before the compare.
        LoadStringResource(kCmGo, text, sizeof text);
        Focus(buttons);
        // Focus comes before the selection, so the description and the button states react to the
        // button list.
        buttons->setCurrentRow(3);
        EXPECT_EQ(description->text(), SjisToQString(text));
        EXPECT_TRUE(dialog.findChild<QPushButton*>("button104")->isEnabled());
        EXPECT_FALSE(dialog.findChild<QPushButton*>("button105")->isEnabled());
        Focus(bar);
        // Moving the focus to the bar list swaps which of add and delete is enabled.
        EXPECT_FALSE(dialog.findChild<QPushButton*>("button104")->isEnabled());
        EXPECT_TRUE(dialog.findChild<QPushButton*>("button105")->isEnabled());
        bar->setCurrentRow(1);
        // Row 1 is the last of two rows, so up is enabled and down is not.
        EXPECT_TRUE(dialog.findChild<QPushButton*>("button106")->isEnabled());
        EXPECT_FALSE(dialog.findChild<QPushButton*>("button107")->isEnabled());
        PressDialogButton(dialog, "cancel");
    });
}

// The new bar is what the project file keeps.
TEST(ToolbarDialogTest, NewBarIsSavedInTheProjectFile)
{
    KeptLayout kept;
    SetLayout({kCmLoadProgram, kCmReloadProgram});
    RunDialog([](QDialog& dialog) {
        List(dialog, "list101")->setCurrentRow(0);
        List(dialog, "list102")->setCurrentRow(1);
        Focus(List(dialog, "list101"));
        // The separator from row 0 goes after bar row 1, giving {Load, Reload, -1}.
        Press(dialog, "button104");
        PressDialogButton(dialog, "ok");
    });
    // Writes the layout section to ProjectLayoutFile, which is read back below.
    SaveLayoutSection(SectionSys);
    std::ifstream in(ProjectLayoutFile, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file keeps the command ids as numbers.
    EXPECT_NE(text.find(",406,407,-1\r\n"), std::string::npos) << text.substr(0, 400);
    // Rewrites the default project file, so later tests do not read this changed bar.
    WriteDefaultProjectFile();
}

}   // namespace
