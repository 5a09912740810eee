// The window manager: run commands posted to the engine, windows activated,
// cycled and maximised by kind, the window hot keys, the stop of a running
// target, and the layout records that follow the windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "engine/handover.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/project_file.h"
#include "shell/window_layout.h"
#include "shell_test_main.h"
#include "target/run_control.h"

namespace {

struct RunCommandCase {
    uint16_t code;
    uint16_t keyCode, modifiers, character;
};

class PostRunCommandTest : public ::testing::TestWithParam<RunCommandCase> {
protected:
    void SetUp() override { TestFrame(); }
    void TearDown() override
    {
        EngineInputMailbox.EngineKeyCode = EngineInputMailbox.character = 0;
        EngineInputMailbox.KeyModifierBits = 0;
        PumpEvents();
    }
};

// What the mailbox holds when the call returns; the command itself runs at
// the code window's next timer message.
TEST_P(PostRunCommandTest, LeavesTheKeyOfTheRunCommandInTheMailbox)
{
    const RunCommandCase& c = GetParam();
    EngineInputMailbox = {};
    EngineInputMailbox.KeyModifierBits = 0x55;
    PostRunCommand(c.code);
    EXPECT_EQ(EngineInputMailbox.EngineKeyCode, c.keyCode);
    EXPECT_EQ(EngineInputMailbox.KeyModifierBits, c.modifiers);
    EXPECT_EQ(EngineInputMailbox.character, c.character);
}

INSTANTIATE_TEST_SUITE_P(Codes, PostRunCommandTest,
                         ::testing::Values(RunCommandCase{kRunStep, 0x6B, 0, 0},         // F10
                                           RunCommandCase{kRunTrace, 0x69, 0, 0},        // F8
                                           RunCommandCase{kRunGo, 0x66, 0, 0},           // F5
                                           RunCommandCase{kRunForceBreak, 0, 0, 0x1B},   // Esc
                                           RunCommandCase{kRunCome, 0x68, 0, 0},         // F7
                                           RunCommandCase{kRunReturn, 0x66, 0x10, 0},    // Ctrl+F5
                                           RunCommandCase{kRunBreakpoint, 0x6A, 0, 0},   // F9
                                           RunCommandCase{0, 0, 0, 0}, RunCommandCase{8, 0, 0, 0},
                                           RunCommandCase{0x8202, 0x8202, 0, 0}));   // an internal code as it is

TEST_F(PostRunCommandTest, ForceBreakOfARunningGoAsksForTheStop)
{
    ExecStateCode = ExecState::kGoRunning;
    PostRunCommand(kRunForceBreak);
    EXPECT_EQ(ExecStateCode, ExecState::kStopWanted);
    ExecStateCode = ExecState::kIdle;
}

class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        Restore(CommandWindow);
    }
    void TearDown() override
    {
        for (int kind = 0; kind < kDebugWindowCount; ++kind)
            if (DebugWindowTable[kind] && kind != KindHistory && DebugWindowTable[kind]->IsIconic())
                DebugWindowTable[kind]->Restore();
        Restore(CommandWindow);
    }
    static void Restore(TVDWindow* window)
    {
        window->Restore();
        window->BringToTop();
        PumpEvents();
    }
};

TEST_F(WindowManagerTest, ActivatingByKindRaisesRestoresOrMinimises)
{
    TVDWindow* watch = DebugWindowTable[KindWatch];
    ActivateWindowKind(KindWatch);   // another window: to the top
    PumpEvents();
    EXPECT_EQ(ActiveWindowKind, KindWatch);
    ActivateWindowKind(KindWatch);   // the active one: minimised
    PumpEvents();
    EXPECT_TRUE(watch->IsIconic());
    ActivateWindowKind(KindWatch);   // an icon: restored
    PumpEvents();
    EXPECT_FALSE(watch->IsIconic());
}

TEST_F(WindowManagerTest, CyclingSkipsIconsAndStopsAtInspectWindows)
{
    DebugWindowTable[KindCode]->Minimize();
    PumpEvents();
    Restore(CommandWindow);
    CycleDebuggerWindow(0);   // after 11 come 12 (an icon), then 13
    PumpEvents();
    EXPECT_EQ(ActiveWindowKind, KindCode1);
    CycleDebuggerWindow(1);
    PumpEvents();
    EXPECT_EQ(ActiveWindowKind, KindCommand);
    ActiveWindowKind = KindInspect;
    CycleDebuggerWindow(0);
    PumpEvents();
    EXPECT_EQ(CommandWindow->SubWindow(), MainFrameWindow->GetClientWindow()->activeSubWindow());
    ActiveWindowKind = KindCommand;
}

TEST_F(WindowManagerTest, MaximiseTogglesTheActiveWindow)
{
    ToggleMaximizeActive();
    PumpEvents();
    EXPECT_TRUE(CommandWindow->IsZoomed());
    ToggleMaximizeActive();
    PumpEvents();
    EXPECT_FALSE(CommandWindow->IsZoomed());
}

struct HotKeyCase {
    int qtKey;
    uint16_t kind;
};

class HotKeyTest : public WindowManagerTest, public ::testing::WithParamInterface<HotKeyCase> { };

TEST_P(HotKeyTest, CtrlAltKeyActivatesItsWindow)
{
    SendKey(CommandWindow, GetParam().qtKey, QString(), Qt::ControlModifier | Qt::AltModifier);
    PumpEvents();
    EXPECT_EQ(ActiveWindowKind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Keys, HotKeyTest,
                         ::testing::Values(HotKeyCase{Qt::Key_W, KindWatch}, HotKeyCase{Qt::Key_F4, KindMemory},
                                           HotKeyCase{Qt::Key_1, KindCode1}, HotKeyCase{Qt::Key_F1, KindCode}));

// The window hot keys go on after the active window became an icon, by its
// minimise box or by its own key: they reach whatever has the keyboard then.
TEST_F(WindowManagerTest, HotKeysActivateAfterTheActiveWindowIsMinimised)
{
    const struct {
        const char* how;
        void (*minimise)();
    } cases[] = {
        {"minimise box", [] { CommandWindow->SubWindow()->showMinimized(); }},
        {"own key", [] { SendKey(CommandWindow, Qt::Key_C, QString(), Qt::ControlModifier | Qt::AltModifier); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Restore(CommandWindow);
        c.minimise();
        PumpEvents();
        ASSERT_TRUE(CommandWindow->IsIconic());
        for (const auto& [key, kind] :
             {std::pair{Qt::Key_B, KindBreak}, std::pair{Qt::Key_R, KindRegister}, std::pair{Qt::Key_C, KindCommand}}) {
            QWidget* keyboard = QApplication::focusWidget();
            ASSERT_NE(keyboard, nullptr) << "nothing has the keyboard";
            SendKey(keyboard, key, QString(), Qt::ControlModifier | Qt::AltModifier);
            PumpEvents();
            EXPECT_EQ(ActiveWindowKind, kind) << key;
        }
        EXPECT_FALSE(CommandWindow->IsIconic()) << "its key restores the icon";
    }
}

TEST_F(WindowManagerTest, CtrlTabCyclesWithoutReachingTheEngine)
{
    EngineKeyEvent = KeyEvent{0x55, 0x55, 0x55};
    SendKey(CommandWindow, Qt::Key_Tab, QString("\t"), Qt::ControlModifier);
    PumpEvents();
    EXPECT_EQ(ActiveWindowKind, KindCode);
    EXPECT_NE(EngineKeyEvent.character, '\t');   // no character either
}

// Without a resume the engine cannot stop the target: the wait gives up at
// once instead of holding the interface for 10 s.
TEST_F(WindowManagerTest, WaitForARunningTargetEndsWhenTheEngineCannotBeResumed)
{
    uint16_t state = EngineWaitState;
    EngineWaitState |= 8;
    UiRequestCode = 99;   // a request being served further up
    EngineInputMailbox.character = 0;
    StatusPollHold = 1;
    WaitWhileTargetRuns();
    EXPECT_EQ(EngineInputMailbox.character, 0);   // no Esc was sent
    EXPECT_EQ(StatusPollHold, 0);
    UiRequestCode = 0;
    EngineWaitState = state;
}

TEST_F(WindowManagerTest, MovedWindowKeepsItsRectangleInItsRecord)
{
    TVDWindow& window = *DebugWindowTable[KindWatch];
    Restore(&window);
    window.MoveWindow(QRect(12, 34, 300, 200));
    PumpEvents();
    const WindowLayoutRecord& record = WindowLayoutTable[KindWatch];
    EXPECT_EQ(QRect(QPoint(record.left, record.top), QPoint(record.right - 1, record.bottom - 1)),
              QRect(12, 34, 300, 200));
    EXPECT_EQ(record.show, 0);
    EXPECT_EQ(record.zOrder, 13);   // the window activated last
    window.Minimize();
    PumpEvents();
    EXPECT_EQ(record.show, 1);
}

TEST_F(WindowManagerTest, WindowBackFromAnIconOutsideTheClientComesToItsUpperLeftQuarter)
{
    TVDWindow& window = *DebugWindowTable[KindWatch];
    window.Minimize();
    PumpEvents();
    WindowLayoutRecord& record = WindowLayoutTable[KindWatch];
    record.left = 5000;
    record.right = 5300;
    const WindowLayoutRecord& client = WindowLayoutTable[kClientLayoutKind];
    window.Restore();
    PumpEvents();
    EXPECT_EQ(window.WindowRect(), QRect(0, 0, (client.right - client.left) / 2, (client.bottom - client.top) / 2));
}

// Ctrl+0 re-places the windows from their records (the %SYS layout).
TEST_F(WindowManagerTest, LayoutReloadPlacesTheWindowsFromTheirRecords)
{
    TVDWindow& window = *DebugWindowTable[KindWatch];
    Restore(&window);
    QRect before = window.WindowRect();
    SaveLayoutRecord(KindWatch, QRect(7, 9, 400, 300));
    SendKey(CommandWindow, Qt::Key_0, QString("0"), Qt::ControlModifier);
    PumpEvents();
    EXPECT_EQ(window.WindowRect(), QRect(7, 9, 400, 300));
    window.MoveWindow(before);
    PumpEvents();
    WriteDefaultProjectFile();
}

// Windows that share a zOrder, as a section that names only some windows
// leaves them, are all placed again: a maximised one of them comes back.
TEST_F(WindowManagerTest, LayoutReloadPlacesWindowsOfEqualZOrder)
{
    TVDWindow& watch = *DebugWindowTable[KindWatch];
    TVDWindow& code = *DebugWindowTable[KindCode1];
    Restore(&watch);
    Restore(&code);
    const QRect before = code.WindowRect();
    code.Maximize();
    PumpEvents();
    ASSERT_TRUE(code.IsZoomed());
    WindowLayoutTable[KindCode1].zOrder = WindowLayoutTable[KindWatch].zOrder;
    SendKey(CommandWindow, Qt::Key_0, QString("0"), Qt::ControlModifier);
    PumpEvents();
    EXPECT_FALSE(code.IsZoomed());
    code.Restore();
    code.MoveWindow(before);
    PumpEvents();
}

}   // namespace
