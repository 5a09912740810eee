// The status bar's fields, colours and hints, and the tool bar and window
// bar: their buttons from the layout, the enable pass and the hints.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QToolBar>
#include <algorithm>
#include <memory>

#include "platform/system/string_resource.h"
#include "shell/bars.h"
#include "shell/command_ids.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/mdiapp.h"
#include "shell/sjis_text.h"
#include "shell/status_bar.h"
#include "shell/vdwindow.h"
#include "shell/window_icons.h"
#include "shell/window_layout.h"
#include "shell_test_main.h"

namespace {

// The colour painted in the middle of a field's right end, where no text is.
QColor FieldBackground(TVDText* field)
{
    // Grabs the field as an image and samples just inside the right end of its contents at
    // mid-height, where short text leaves the background showing.
    QImage image = field->grab().toImage();
    QRect inner = field->contentsRect();
    return image.pixelColor(inner.right() - 1, inner.center().y());
}

bool PaintsColour(QWidget* widget, QColor colour)
{
    // Checks every pixel of the grabbed widget for an exact colour; the tests use it to tell
    // whether the red message background is on screen.
    QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application has to exist before any widget is made.
        TestApplication();
        Bar = std::make_unique<TVDStatusBar>();
        Bar->resize(500, 24);
        Bar->setAttribute(Qt::WA_DontShowOnScreen);   // laid out, but the frame stays active
        Bar->show();
        // Lets the show and layout events run so that sizes and positions are final.
        PumpEvents();
    }
    std::unique_ptr<TVDStatusBar> Bar;
};

struct ColourCase {
    int mode;
    const char* text;
    QColor textColour, background;   // invalid: the button colours
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << "mode " << c.mode << " '" << c.text << "'"; }

class StatusColourTest : public StatusBarTest, public ::testing::WithParamInterface<ColourCase> { };

TEST_P(StatusColourTest, MessageFieldByModePcFieldBlackOnWhite)
{
    const ColourCase& c = GetParam();
    // Button colours apart from the window's, so that mode 0 shows which it took.
    QPalette buttons = Bar->palette();
    buttons.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    buttons.setColor(QPalette::ButtonText, QColor(0x10, 0x20, 0x30));
    buttons.setColor(QPalette::Window, QColor(0xF0, 0xE0, 0xD0));
    Bar->setPalette(buttons);
    Bar->SetPcText("BFC00380");
    Bar->SetStatusText(c.text, c.mode);
    PumpEvents();
    QPalette palette = Bar->MessageGadget->palette();
    // The case gives its own colours, or for invalid ones the message field's button colours are
    // expected; the PC field must be black on white in every mode.
    QColor text = c.textColour.isValid() ? c.textColour : palette.color(QPalette::ButtonText);
    QColor background = c.background.isValid() ? c.background : palette.color(QPalette::Button);
    EXPECT_EQ(Bar->MessageGadget->TextColour(), text);
    EXPECT_EQ(FieldBackground(Bar->MessageGadget), background);
    EXPECT_EQ(Bar->PcTextGadget->TextColour(), QColor(Qt::black));
    EXPECT_EQ(FieldBackground(Bar->PcTextGadget), QColor(Qt::white));
}

// Mode 1 shows white on red and mode 2 blue on yellow; mode 0, and mode 1 with empty text, fall
// back to the button colours.
INSTANTIATE_TEST_SUITE_P(Modes, StatusColourTest,
                         ::testing::Values(ColourCase{1, "stopped", QColor(255, 255, 255), QColor(255, 0, 0)},
                                           ColourCase{2, "look", QColor(0, 0, 255), QColor(255, 255, 0)},
                                           ColourCase{0, "F1:help", QColor(), QColor()},
                                           ColourCase{1, "", QColor(), QColor()}));

TEST_F(StatusBarTest, PcFieldComesFirstAndHoldsEightDigits)
{
    Bar->SetPcText("BFC00380");
    PumpEvents();
    // The PC field lies left of the message field and is wide enough for eight hex digits.
    EXPECT_LT(Bar->PcTextGadget->x(), Bar->MessageGadget->x());
    QFontMetrics metrics(Bar->PcTextGadget->font());
    EXPECT_GE(Bar->PcTextGadget->contentsRect().width(), metrics.horizontalAdvance("BFC00380"));
}

TEST_F(StatusBarTest, HintCoversTheMessageUpToItsLineFeed)
{
    // Mode 1 paints the message field red, which lets PaintsColour show whether the hint covers
    // it.
    Bar->SetStatusText("stopped", 1);
    Bar->SetHintText("Loads a program\nLoad");
    PumpEvents();
    EXPECT_TRUE(Bar->HintShown());
    EXPECT_EQ(Bar->ShownHint(), "Loads a program");
    EXPECT_FALSE(PaintsColour(Bar.get(), QColor(255, 0, 0)));
    QImage cut = Bar->grab().toImage();
    Bar->SetHintText("Loads a program");
    // Setting the hint without its tail paints an identical image, so the text after the line feed
    // is never drawn.
    EXPECT_EQ(Bar->grab().toImage(), cut);
    Bar->SetHintText("whole hint");
    EXPECT_EQ(Bar->ShownHint(), "whole hint");
    // A null hint removes it, and the red message is painted again.
    Bar->SetHintText(nullptr);
    PumpEvents();
    EXPECT_FALSE(Bar->HintShown());
    EXPECT_TRUE(PaintsColour(Bar.get(), QColor(255, 0, 0)));
}

TEST_F(StatusBarTest, HintForgetsOnlyAMessageFromTheBuffer)
{
    // A message word with 0x8000 set survives a hint, while one with 0x2000 set is cleared to 0 by
    // it. Each hint is removed before the next step.
    ShownMessageWord = 0x8000 | 22;
    Bar->SetHintText("hint");
    EXPECT_EQ(ShownMessageWord, 0x8000 | 22);
    Bar->SetHintText(nullptr);
    ShownMessageWord = 0x2000 | 5;
    Bar->SetHintText("hint");
    EXPECT_EQ(ShownMessageWord, 0);
    Bar->SetHintText(nullptr);
}

std::vector<int> CommandsOf(QToolBar* bar)
{
    // Separators come back as -1, matching the layout's separator entry, and buttons come back as
    // the command id kept in the action's data.
    std::vector<int> ids;
    for (QAction* action : bar->actions())
        ids.push_back(action->isSeparator() ? -1 : action->data().toInt());
    return ids;
}

class ToolBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        // The layout is a global array, so SetUp saves it and TearDown restores it. TearDown also
        // deletes any bar a test built, sets HintMode back to 2 and clears a hint left on the main
        // status bar.
        std::copy(ToolbarLayout, ToolbarLayout + kToolbarLayoutSize, Saved);
    }
    void TearDown() override
    {
        std::copy(Saved, Saved + kToolbarLayoutSize, ToolbarLayout);
        delete Bar;
        auto& app = TestApplication();
        app.HintMode = 2;
        if (MainStatusBar)
            MainStatusBar->SetHintText(nullptr);
        PumpEvents();
    }
    // Overwrites only the start of the layout with the given entries; a -2 among them ends the
    // list, so anything after it is ignored.
    void SetLayout(std::initializer_list<int32_t> layout) { std::copy(layout.begin(), layout.end(), ToolbarLayout); }
    QToolBar* Bar = nullptr;
    int32_t Saved[kToolbarLayoutSize];
};

TEST_F(ToolBarTest, ButtonsAndSeparatorsFollowTheLayoutDisabledUntilEnabled)
{
    SetLayout({kCmLoadProgram, -1, kCmGo, kCmTile, -2, kCmReloadProgram});
    Bar = BuildToolBar(MainFrameWindow, false);
    // Reload, after the -2, is left out.
    EXPECT_EQ(CommandsOf(Bar), (std::vector<int>{kCmLoadProgram, -1, kCmGo, kCmTile}));
    EXPECT_EQ(Bar->objectName(), QString::number(kToolBarId));
    for (QAction* action : Bar->actions()) {
        if (action->isSeparator())
            continue;
        // Built buttons start disabled, but each already has an icon.
        EXPECT_FALSE(action->isEnabled());
        EXPECT_FALSE(action->icon().isNull()) << action->data().toInt();
    }
    MainFrameWindow->addToolBar(Bar);
    Bar->show();   // the enable pass: Tile is answered by the client
    // The fourth action, Tile, is enabled by the pass that runs when the bar is shown.
    EXPECT_TRUE(Bar->actions()[3]->isEnabled());
    SetLayout({kCmCascade, -1, -2});
    // Rebuilding replaces the actions from the new layout; on a shown bar they come back already
    // enabled.
    RebuildToolBar(Bar);
    EXPECT_EQ(CommandsOf(Bar), (std::vector<int>{kCmCascade, -1}));
    EXPECT_TRUE(Bar->actions()[0]->isEnabled());
}

TEST_F(ToolBarTest, AnEmptyLayoutGivesAnEmptyBarThatStillShowsAndHides)
{
    SetLayout({-2});
    // Passing true builds the bar vertical, for the right-hand area; an empty layout still gives a
    // bar that shows and hides.
    Bar = BuildToolBar(MainFrameWindow, true);
    MainFrameWindow->addToolBar(Qt::RightToolBarArea, Bar);
    EXPECT_TRUE(Bar->actions().isEmpty());
    EXPECT_EQ(Bar->orientation(), Qt::Vertical);
    Bar->show();
    EXPECT_TRUE(Bar->isVisible());
    Bar->hide();
    EXPECT_FALSE(Bar->isVisible());
}

TEST_F(ToolBarTest, WindowBarHasItsFixedButtonsInOrder)
{
    // The window bar ignores ToolbarLayout. It always has the position button, a separator, one
    // button per window kind, and a last button after a second separator, in a 10-point font.
    Bar = BuildWindowBar(MainFrameWindow, false);
    EXPECT_EQ(CommandsOf(Bar),
              (std::vector<int>{kCmWindowBarPosition, -1, kCmActivateCode, kCmActivateCommand, kCmActivateWatch,
                                kCmActivateWatch + 1, kCmActivateWatch + 2, kCmActivateWatch + 3, kCmActivateWatch + 4,
                                kCmActivateWatch + 5, kCmActivateWatch + 6, kCmActivateWatch + 7, kCmActivateHistory,
                                kCmActivateIo, -1, kCmActivateCode1}));
    EXPECT_EQ(Bar->objectName(), QString::number(kWindowBarId));
    EXPECT_EQ(Bar->font().pointSize(), 10);
    // The first button shows the tool-bar position image.
    QImage first = Bar->actions()[0]->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(first, DebuggerIcon(kCmToolBarPosition).pixmap(16, 16).toImage());
}

// Each window button brings its window forward; the history button is
// enabled, since the simulated probe records a trace (its window stays
// hidden for the other tests of the frame).
TEST_F(ToolBarTest, WindowBarButtonsActivateTheirWindows)
{
    Bar = BuildWindowBar(MainFrameWindow, false);
    MainFrameWindow->addToolBar(Qt::TopToolBarArea, Bar);
    Bar->show();
    // Runs the enable pass once, so that every button the loop triggers is enabled.
    UpdateBarButtons(Bar);
    // Pairs each button's command with the window kind it should bring forward; the history button
    // has no kind here, so it is only checked for being enabled.
    const std::pair<int, uint16_t> kButtons[] = {{kCmActivateCode, KindCode},
                                                 {kCmActivateCommand, KindCommand},
                                                 {kCmActivateWatch, KindWatch},
                                                 {kCmActivateWatch + 1, KindMemory},
                                                 {kCmActivateWatch + 2, KindRegister},
                                                 {kCmActivateWatch + 3, KindStack},
                                                 {kCmActivateWatch + 4, KindLocal},
                                                 {kCmActivateWatch + 5, KindBacktrace},
                                                 {kCmActivateWatch + 6, KindBreak},
                                                 {kCmActivateWatch + 7, KindMemo},
                                                 {kCmActivateIo, KindIo},
                                                 {kCmActivateCode1, KindCode1}};
    for (QAction* action : Bar->actions()) {
        int command = action->data().toInt();
        if (command == kCmActivateHistory) {
            EXPECT_TRUE(action->isEnabled());
        }
        for (auto [id, kind] : kButtons) {
            if (id != command)
                continue;
            // Another window is made active first, so the trigger itself must bring the button's
            // window forward.
            ActivateWindowKind(kind == KindCommand ? KindCode : KindCommand);
            ASSERT_TRUE(action->isEnabled()) << id;
            action->trigger();
            PumpEvents();
            EXPECT_EQ(ActiveWindowKind, kind) << id;
        }
    }
    // Leaves the command window active for the tests that follow.
    ActivateWindowKind(KindCommand);
}

// A button's hint is its command's string; 700 stands for any command text.
TEST_F(ToolBarTest, HintModeSaysWhenAButtonShowsItsHint)
{
    SetLayout({700, -2});
    Bar = BuildToolBar(MainFrameWindow, false);
    MainFrameWindow->addToolBar(Bar);
    Bar->show();
    QWidget* button = Bar->widgetForAction(Bar->actions()[0]);
    char text[512];
    LoadStringResource(700, text, sizeof text);
    // Every event targets the point (2, 2) inside the button, in button and in global coordinates.
    QPointF inside(2, 2);
    QEnterEvent enter(inside, inside, button->mapToGlobal(inside));
    QEvent leave(QEvent::Leave);
    QMouseEvent press(QEvent::MouseButtonPress, inside, button->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, button->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    TMDIApp& app = TestApplication();
    // Mode 2 shows the hint on entering and clears it on leaving; mode 1 ignores entering and
    // shows the hint only while the mouse button is held.
    app.HintMode = 2;
    QApplication::sendEvent(button, &enter);
    // The resource bytes go through SjisToQString before they are compared with the shown hint.
    EXPECT_EQ(MainStatusBar->ShownHint(), SjisToQString(text));
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(MainStatusBar->HintShown());
    app.HintMode = 1;
    QApplication::sendEvent(button, &enter);
    EXPECT_FALSE(MainStatusBar->HintShown());
    QApplication::sendEvent(button, &press);
    EXPECT_EQ(MainStatusBar->ShownHint(), SjisToQString(text));
    QApplication::sendEvent(button, &release);
    EXPECT_FALSE(MainStatusBar->HintShown());
}

}   // namespace

namespace {

// A key or a click is followed by the application's idle pass, which runs
// the enable pass of the frame's shown bars.
TEST_F(ToolBarTest, AnInputMessageIsFollowedByTheBarsEnablePass)
{
    TMDIApp& app = TestApplication();
    // The window bar's visibility is saved and put back at the end, since the frame is shared with
    // other tests.
    bool shown = app.WindowBar->isVisible();
    app.WindowBar->show();
    PumpEvents();
    QAction* code = nullptr;
    for (QAction* action : app.WindowBar->actions())
        if (action->data().toInt() == kCmActivateCode)
            code = action;
    ASSERT_NE(code, nullptr);
    ASSERT_TRUE(code->isEnabled());
    // The Code button is disabled by hand, so only the idle pass after the key release can enable
    // it again.
    code->setEnabled(false);
    // A shift-key release sent to the frame stands for any input message.
    QKeyEvent key(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(MainFrameWindow, &key);
    PumpEvents();
    EXPECT_TRUE(code->isEnabled());
    app.WindowBar->setVisible(shown);
    PumpEvents();
}

// Both bars at the top: the window bar gets a row of its own instead of
// hiding behind the tool bar's overflow.
TEST_F(ToolBarTest, FrameBarsAtTheTopTakeARowEach)
{
    TMDIApp& app = TestApplication();
    bool toolShown = app.ToolBar->isVisible(), windowShown = app.WindowBar->isVisible();
    // Placed as the start places them, wherever an earlier test moved them.
    app.ToolBarAtRight = app.WindowBarAtRight = false;
    app.PlaceBars(true, true);
    PumpEvents();
    // The window bar's top is at or below the tool bar's bottom, so it has a row of its own.
    EXPECT_GE(app.WindowBar->y(), app.ToolBar->y() + app.ToolBar->height());
    app.ToolBar->setVisible(toolShown);
    app.WindowBar->setVisible(windowShown);
    PumpEvents();
}

// Each parameter is a sequence of frame commands, run one at a time with the layout checked after
// each.
class BarPlaceTest : public ToolBarTest, public ::testing::WithParamInterface<std::vector<uint16_t>> { };

// Each bar moved to the right and back, in either order, or moved hidden
// and shown there: the tool bar's row is the top one again, the window bar's
// below it. While a bar stands at the right the client, and the windows in
// it, end left of it.
TEST_P(BarPlaceTest, EveryBarComesBackToItsOwnRow)
{
    TMDIApp& app = TestApplication();
    bool toolShown = app.ToolBar->isVisible(), windowShown = app.WindowBar->isVisible();
    // Both bars start at the top in their usual places, whatever earlier tests did.
    app.ToolBarAtRight = app.WindowBarAtRight = false;
    app.PlaceBars(true, true);
    PumpEvents();
    QWidget* client = MainFrameWindow->GetClientWindow();
    for (uint16_t command : GetParam()) {
        MainFrameWindow->ProcessCommand(command);
        PumpEvents();
        for (QToolBar* bar : {app.ToolBar, app.WindowBar})
            if (bar->isVisible() && bar->orientation() == Qt::Vertical) {
                EXPECT_LE(client->geometry().right(), bar->geometry().left()) << command;
                for (TVDWindow* window : DebugWindowTable) {
                    if (window && window->SubWindow()->isVisible()) {
                        EXPECT_LE(client->mapTo(MainFrameWindow, window->WindowRect().topRight()).x(),
                                  bar->geometry().left())
                            << command << " kind " << window->Kind;
                    }
                }
            }
    }
    // Every sequence moves each bar an even number of times, so both bars must end at the top: the
    // tool bar horizontal and the window bar on the row beneath it.
    EXPECT_FALSE(app.ToolBarAtRight || app.WindowBarAtRight);
    EXPECT_EQ(app.ToolBar->orientation(), Qt::Horizontal);
    EXPECT_GE(app.WindowBar->y(), app.ToolBar->y() + app.ToolBar->height());
    app.ToolBar->setVisible(toolShown);
    app.WindowBar->setVisible(windowShown);
    PumpEvents();
}

INSTANTIATE_TEST_SUITE_P(Orders, BarPlaceTest,
                         ::testing::Values(std::vector<uint16_t>{kCmToolBarPosition, kCmWindowBarPosition,
                                                                 kCmToolBarPosition, kCmWindowBarPosition},
                                           std::vector<uint16_t>{kCmToolBarPosition, kCmWindowBarPosition,
                                                                 kCmWindowBarPosition, kCmToolBarPosition},
                                           std::vector<uint16_t>{kCmWindowBarPosition, kCmWindowBarPosition},
                                           // Hidden at the top, moved, shown at the right.
                                           std::vector<uint16_t>{kCmToolBarShown, kCmToolBarPosition, kCmToolBarShown,
                                                                 kCmToolBarPosition}));

}   // namespace
