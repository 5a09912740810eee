// Keys of the text windows: what reaches the engine's key event, and what
// never does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "engine/handover.h"
#include "shell/cmdwindow.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell_test_main.h"

namespace {

// Only the press: the release resumes the engine once more with the
// modifier bits alone, which clears the engine's copy of the key.
void PressKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(CommandWindow, &press);
}

void MarkKeyEvent() { EngineKeyEvent = KeyEvent{0x55, 0x55, 0x55}; }

struct KeyCase {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    uint8_t keyCode, character, flags;
};

class WindowKeysTest : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override { TestFrame(); }
};

TEST_P(WindowKeysTest, KeyReachesTheEngineAsItsCode)
{
    const KeyCase& key = GetParam();
    MarkKeyEvent();
    PressKey(key.qtKey, key.modifiers, key.character ? QString(QChar(key.character)) : QString());
    EXPECT_EQ(EngineKeyEvent.keyCode, key.keyCode);
    EXPECT_EQ(EngineKeyEvent.character, key.character);
    EXPECT_EQ(EngineKeyEvent.flags, key.flags);
    SendKey(CommandWindow, Qt::Key_Escape, QString(QChar(0x1B)), Qt::NoModifier);   // clear the line
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowKeysTest,
                         ::testing::Values(KeyCase{Qt::Key_PageDown, Qt::NoModifier, 0x36, 0, 0},
                                           KeyCase{Qt::Key_PageUp, Qt::NoModifier, 0x37, 0, 0},
                                           KeyCase{Qt::Key_Insert, Qt::NoModifier, 0x38, 0, 0},
                                           KeyCase{Qt::Key_Delete, Qt::NoModifier, 0x39, 0, 0},
                                           KeyCase{Qt::Key_Up, Qt::NoModifier, 0x3A, 0, 0},
                                           KeyCase{Qt::Key_Left, Qt::ShiftModifier, 0x3B, 0, 1},
                                           KeyCase{Qt::Key_Right, Qt::ControlModifier, 0x3C, 0, 0x10},
                                           KeyCase{Qt::Key_Down, Qt::NoModifier, 0x3D, 0, 0},
                                           KeyCase{Qt::Key_Home, Qt::NoModifier, 0x3E, 0, 0},
                                           KeyCase{Qt::Key_End, Qt::NoModifier, 0x3F, 0, 0},
                                           KeyCase{Qt::Key_A, Qt::NoModifier, 0, 'a', 0}));

class WindowKeysDroppedTest : public ::testing::Test {
protected:
    void SetUp() override { TestFrame(); }
};

TEST_F(WindowKeysDroppedTest, CtrlAltKeysNeverReachTheEngineAndShowTheirLegend)
{
    MarkKeyEvent();
    PressKey(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, "c");
    EXPECT_EQ(EngineKeyEvent.keyCode, 0x55);
    EXPECT_EQ(EngineKeyEvent.character, 0x55);
    EXPECT_EQ(KeyBarIndex, 0x400E);
    // Ctrl+Alt+C asked for the command window, which was active: it went to an
    // icon. Bring it back for the tests after this one.
    CommandWindow->Restore();
    CommandWindow->BringToTop();
    PumpEvents();
}

TEST_F(WindowKeysDroppedTest, KeyCancelsTypedAheadTextAndIsLost)
{
    static const char typedAhead[] = "abc";
    TypedInputQueue = typedAhead;
    MarkKeyEvent();
    PressKey(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(TypedInputQueue, nullptr);
    EXPECT_EQ(EngineKeyEvent.keyCode, 0x55);
}

// A shortcut is offered to the focused window first: the text windows take
// their keys (Ctrl+W would close the window as the frame's shortcut), and
// leave Alt keys to the menus.
TEST(WindowKeysShortcutTest, TextWindowsTakeTheirKeysBeforeShortcuts)
{
    TestFrame();
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool taken;
    } cases[] = {{Qt::ControlModifier, true}, {Qt::NoModifier, true}, {Qt::AltModifier, false}};
    for (const Case& c : cases) {
        QKeyEvent offer(QEvent::ShortcutOverride, Qt::Key_W, c.modifiers);
        offer.ignore();   // as the shortcut map offers it
        QApplication::sendEvent(CommandWindow, &offer);
        EXPECT_EQ(offer.isAccepted(), c.taken) << c.modifiers;
    }
}

}   // namespace
