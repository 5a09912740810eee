// Every kind of debugger window, the I/O window among them, maximised,
// changed by a key and brought back through the frame's own ways: its key,
// Tile and a layout reload. The window survives with its scroll bar inside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QScrollBar>

#include "iowindow/store/io_def_store.h"
#include "iowindow/window/io_window.h"
#include "shell/command_ids.h"
#include "shell/frame.h"
#include "shell/vdwindow.h"
#include "shell/window_layout.h"
#include "shell_test_main.h"

namespace {

const bool kInstalled = (InstallIoWindow(), true);

enum class Way { MaximiseKey, Tile, LayoutKey };

struct RestoreCase {
    uint16_t kind;
    Way way;
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << "kind " << c.kind << " way " << int(c.way); }

// A key where the window system sends it: to the widget with the keyboard
// (the memo's editor in the memo window), else to the frame.
void Key(int qtKey, Qt::KeyboardModifiers modifiers)
{
    QWidget* keyboard = QApplication::focusWidget();
    SendKey(keyboard ? keyboard : MainFrameWindow, qtKey, QString(), modifiers);
    PumpEvents();
}

class MaximiseRestoreTest : public ::testing::TestWithParam<RestoreCase> {
protected:
    // The I/O window with the shipped definitions: a tree to move in.
    static void SetUpTestSuite()
    {
        TestFrame();
        SetIoDefinitionDirectory(VELDRIN_BIN_DIR);
        static_cast<TIOWindow*>(DebugWindowTable[KindIo])->CmReload();
    }
    void TearDown() override
    {
        // The layout the frame started with, icons and all.
        Key(Qt::Key_0, Qt::ControlModifier);
    }
};

TEST_P(MaximiseRestoreTest, TheChangedWindowComesBackWhole)
{
    const RestoreCase& c = GetParam();
    // The window bar's button; on the active window it would minimise it.
    if (ActiveWindowKind != c.kind) {
        ASSERT_TRUE(MainFrameWindow->ProcessCommand(static_cast<uint16_t>(kCmActivateWatch + c.kind)));
    }
    PumpEvents();
    TVDWindow* window = DebugWindowTable[c.kind];
    ASSERT_NE(window, nullptr);
    Key(Qt::Key_F1, Qt::ControlModifier);
    ASSERT_TRUE(window->IsZoomed());
    Key(Qt::Key_Down, Qt::NoModifier);
    switch (c.way) {
    case Way::MaximiseKey:
        Key(Qt::Key_F1, Qt::ControlModifier);
        break;
    case Way::Tile:
        MainFrameWindow->ProcessCommand(kCmTile);
        PumpEvents();
        break;
    case Way::LayoutKey:
        Key(Qt::Key_0, Qt::ControlModifier);
        break;
    }
    window = DebugWindowTable[c.kind];
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsZoomed());
    for (QScrollBar* bar : window->SubWindow()->findChildren<QScrollBar*>()) {
        if (bar->isVisible()) {
            EXPECT_TRUE(window->SubWindow()->rect().contains(bar->mapTo(window->SubWindow(), bar->rect().center())));
        }
    }
}

std::vector<RestoreCase> AllCases()
{
    std::vector<RestoreCase> cases;
    for (uint16_t kind = 0; kind < kDebugWindowCount; ++kind)
        if (kind != KindInspect)
            for (Way way : {Way::MaximiseKey, Way::Tile, Way::LayoutKey})
                cases.push_back({kind, way});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, MaximiseRestoreTest, ::testing::ValuesIn(AllCases()));

}   // namespace
