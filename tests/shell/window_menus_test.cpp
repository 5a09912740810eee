// The active window's own menu in the frame's menu bar: its pop-up menu
// stands after the Container group (the memo window's Edit menus in place
// of the frame's), changes with the active window, and shows the texts and
// greying that the pop-up shows.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <string>
#include <vector>

#include "shell/command_ids.h"
#include "shell/frame.h"
#include "shell/menus.h"
#include "shell/register_window.h"
#include "shell/vdwindow.h"
#include "shell_test_main.h"

namespace {

constexpr int kObjectPlace = 5;   // File 1, Edit 2, Container 2 before it

std::vector<QMenu*> BarMenus()
{
    std::vector<QMenu*> menus;
    for (QAction* action : TestFrame().menuBar()->actions())
        menus.push_back(action->menu());
    return menus;
}

// The menu's items as it opens: text, and '-' before the text of a greyed one.
std::vector<std::string> OpenedItems(QMenu* menu)
{
    emit menu->aboutToShow();
    std::vector<std::string> items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            items.push_back((action->isEnabled() ? "" : "-") + action->text().toStdString());
    return items;
}

// The key letter of a menu title ("&X"), upper-cased; 0 without one.
char KeyLetter(const QString& title)
{
    const qsizetype at = title.indexOf('&');
    return at >= 0 && at + 1 < title.size() ? static_cast<char>(title[at + 1].toUpper().toLatin1()) : 0;
}

bool Holds(QMenu* menu, uint16_t id)
{
    for (QAction* action : menu->actions())
        if (action->data().toUInt() == id)
            return true;
    return false;
}

TEST(WindowMenusTest, TheActiveWindowsMenuStandsInTheBarAndChangesWithIt)
{
    TestFrame();
    const std::vector<QMenu*> frameOnly = [] {
        ActivateWindowKind(KindCommand);
        PumpEvents();
        std::vector<QMenu*> menus = BarMenus();
        menus.erase(menus.begin() + kObjectPlace);
        return menus;
    }();
    for (uint16_t kind : {KindRegister, KindBreak, KindHistory, KindCommand, KindCode, KindMemory}) {
        ActivateWindowKind(kind);
        PumpEvents();
        std::vector<QMenu*> menus = BarMenus();
        ASSERT_EQ(menus.size(), frameOnly.size() + 1) << kind;
        EXPECT_EQ(menus[kObjectPlace], WindowPopupMenu(kind)) << kind;
        std::string letters;
        for (const QMenu* menu : menus)
            letters += KeyLetter(menu->title());
        std::string sorted = letters;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
            << kind << ": Alt and a letter opens one menu of the bar, " << letters;
        menus.erase(menus.begin() + kObjectPlace);
        EXPECT_EQ(menus, frameOnly) << kind;
    }
    ActivateWindowKind(KindMemo);
    PumpEvents();
    const std::vector<QMenu*> memo = BarMenus();
    ASSERT_EQ(memo.size(), frameOnly.size() + 1);
    EXPECT_EQ(memo[kObjectPlace], WindowPopupMenu(KindMemo));
    EXPECT_TRUE(Holds(memo[1], kCmEditUndo) && Holds(memo[2], kCmFind)) << "the memo's own Edit group";
    EXPECT_NE(memo[1], frameOnly[1]);
    ActivateWindowKind(KindCommand);
    PumpEvents();
    // The frame's other tests find the history as the start leaves it.
    DebugWindowTable[KindHistory]->Minimize();
    DebugWindowTable[KindHistory]->Hide();
}

// Opened from the bar, the menu reads as the pop-up does: the items the
// window's state greys, and the texts that say what an item does now.
TEST(WindowMenusTest, TheBarsMenuHasThePopupsTextsAndGreying)
{
    TestFrame();
    ActivateWindowKind(KindRegister);
    PumpEvents();
    QMenu* inBar = TestFrame().menuBar()->actions()[kObjectPlace]->menu();
    ASSERT_NE(inBar, nullptr);
    const uint16_t flags = RegisterWindowFlags;
    for (bool doubled : {true, false}) {
        RegisterWindowFlags = doubled ? (flags | kRegisterFlagDouble) : (flags & ~kRegisterFlagDouble);
        const std::vector<std::string> items = OpenedItems(inBar);
        EXPECT_NE(std::find(items.begin(), items.end(), doubled ? "-単精度切替(&X)" : "-倍精度切替(&X)"), items.end())
            << "the precision item names the one it switches to, greyed while the FPU view is not shown";
    }
    RegisterWindowFlags = flags;
    ActivateWindowKind(KindCommand);
    PumpEvents();
}

}   // namespace
