// The frame: its placement from the layout record, the windows of its first
// paint, inspect windows, and the help it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "engine/handover.h"
#include "platform/system/beep.h"
#include "platform/system/message_box.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/combo_history.h"
#include "shell/data_windows.h"
#include "shell/dialog_base.h"
#include "shell/frame.h"
#include "shell/help_window.h"
#include "shell/inspect_window.h"
#include "shell/window_layout.h"
#include "shell_test_main.h"

namespace {

struct PlacementCase {
    const char* name;
    WindowLayoutRecord record;
    QRect placement;
};

WindowLayoutRecord Frame(int left, int top, int right, int bottom, uint8_t show = 0, COLORREF normalLeft = 0,
                         COLORREF normalRight = 0)
{
    WindowLayoutRecord record{};
    record.left = left;
    record.top = top;
    record.right = right;
    record.bottom = bottom;
    record.show = show;
    record.colours[0] = normalLeft;
    record.colours[1] = normalRight;
    return record;
}

class FramePlacementTest : public ::testing::TestWithParam<PlacementCase> { };

TEST_P(FramePlacementTest, KeepsTheFrameOnTheScreen)
{
    EXPECT_EQ(ClippedFramePlacement(GetParam().record, QSize(1280, 800), 40), GetParam().placement);
}

INSTANTIATE_TEST_SUITE_P(
    Records, FramePlacementTest,
    ::testing::Values(PlacementCase{"OnTheScreen", Frame(10, 50, 1010, 750), QRect(10, 50, 1000, 700)},
                      PlacementCase{"RightEdgeLeftOfTheButtons", Frame(-900, 50, 30, 750), QRect(0, 50, 930, 700)},
                      PlacementCase{"LeftPastTheScreen", Frame(1250, 50, 1900, 750), QRect(0, 50, 650, 700)},
                      PlacementCase{"AboveTheScreen", Frame(10, -20, 500, 300), QRect(10, 0, 490, 320)},
                      PlacementCase{"BelowTheScreen", Frame(10, 790, 500, 900), QRect(10, 0, 490, 110)},
                      PlacementCase{"LargerThanTheScreen", Frame(0, 0, 3000, 2000), QRect(0, 0, 1280, 800)},
                      // Maximised: the normal edges come from the colour fields.
                      PlacementCase{"Maximised", Frame(-4, -4, 1284, 804, 2, 100, 900), QRect(100, 0, 800, 800)}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(FirstPaintTest, CreatesEveryWindowFromTheLayoutWithTheCommandWindowOnTop)
{
    VD_Frame& frame = TestFrame();
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13}) {
        ASSERT_NE(DebugWindowTable[kind], nullptr) << kind;
        EXPECT_EQ(DebugWindowTable[kind]->Kind, kind);
        EXPECT_FALSE(DebugWindowTable[kind]->windowIcon().isNull()) << kind;
    }
    EXPECT_EQ(DebugWindowTable[KindInspect], nullptr);   // only on demand
    // The last of the creation order (the command window) is on top.
    EXPECT_EQ(frame.GetClientWindow()->activeSubWindow(), CommandWindow->SubWindow());
    auto* code = static_cast<TCODEWindow*>(DebugWindowTable[KindCode]);
    auto* code1 = static_cast<TCODEWindow*>(DebugWindowTable[KindCode1]);
    EXPECT_EQ(code->Twin, code1);
    EXPECT_EQ(code1->Twin, code);
    EXPECT_EQ(CurrentCodeWindow, code);
    EXPECT_EQ(code->TimerRunning, 1);
    EXPECT_EQ(WindowsCreatedFlag, 1);
    // The probe records a trace: the history is available, its window waits
    // minimised and hidden.
    EXPECT_FALSE(TraceHistoryFlags & kTraceHistoryUnavailable);
    EXPECT_TRUE(DebugWindowTable[KindHistory]->IsIconic());
    EXPECT_FALSE(DebugWindowTable[KindHistory]->SubWindow()->isVisible());
    for (TComboBoxData* history :
         {InspectChangeHistory, InspectRangeHistory, ExpressionHistory, BreakpointHistory, FindHistory})
        EXPECT_NE(history, nullptr);
}

// The start-up layout leaves room for the menu, both bars and the status
// bar: the code and command windows show their whole height, the prompt
// included. A child process starts its own frame at the default height (the
// test screen is narrower than the default frame, so only heights count).
int StartupWindowsBelowTheClient()
{
    VD_Frame& frame = TestFrame();
    int height = frame.GetClientWindow()->contentsRect().height();
    int below = 0;
    for (int kind : {KindCode, KindCommand})
        if (DebugWindowTable[kind]->SubWindow()->geometry().bottom() >= height)
            below |= 1 << (kind - KindCommand);
    return below;
}

TEST(FirstPaintDeathTest, StartupLayoutFitsTheCodeAndCommandWindowsInTheClient)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(StartupWindowsBelowTheClient()), ::testing::ExitedWithCode(0), "");
}

// A project file without an inspect record still gives inspect windows
// text that shows against their background, and no place of their own.
TEST(StartupLayoutTest, InspectWindowsGetColoursAndAFontButNoPlace)
{
    WindowLayoutRecord saved = WindowLayoutTable[KindInspect];
    WindowLayoutTable[KindInspect] = WindowLayoutRecord{};
    ApplyStartupLayout();
    const WindowLayoutRecord inspect = WindowLayoutTable[KindInspect];
    WindowLayoutTable[KindInspect] = saved;
    EXPECT_NE(+inspect.colours[0], +inspect.colours[1]);
    EXPECT_STRNE(inspect.faceName, "");
    EXPECT_EQ(inspect.right - inspect.left, 0);
    EXPECT_EQ(inspect.zOrder, 0);
}

class InspectWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        // No header line and no expression come with these requests.
        UiRequestArgs.a3 = UiRequestArgs.a4 = 0;
    }
    void TearDown() override
    {
        for (int i = 0; i < 30 && InspectWindowChain; ++i) {
            InspectWindowChain->Destroy();
            PumpEvents();
        }
        SetBeepCountingOnly(false);
    }
};

TEST_F(InspectWindowTest, OpensAtTheRequestedPlaceAndGoesWithItsPointers)
{
    UiRequestArgs.a1 = 40;
    UiRequestArgs.a2 = 30;
    MainFrameWindow->OpenInspectWindow();
    PumpEvents();
    ASSERT_NE(InspectWindowChain, nullptr);
    TInsWindow* window = InspectWindowChain;
    EXPECT_EQ(DebugWindowTable[KindInspect], window);
    EXPECT_EQ(window->SubWindow()->pos(), QPoint(40, 30));
    EXPECT_EQ(window->windowTitle(), QString::fromUtf16(u"ｲﾝｽﾍﾟｸﾄ"));
    // An inspect window closes for real; nothing keeps pointing at it.
    window->SubWindow()->close();
    PumpEvents();
    EXPECT_EQ(InspectWindowChain, nullptr);
    EXPECT_EQ(DebugWindowTable[KindInspect], nullptr);
}

TEST_F(InspectWindowTest, TheTwentySecondOnlyBeeps)
{
    SetBeepCountingOnly(true);
    unsigned beeps = BeepCount();
    for (int i = 0; i < 22; ++i)
        MainFrameWindow->OpenInspectWindow();
    EXPECT_EQ(CountInspectWindows(), 21);
    EXPECT_EQ(BeepCount(), beeps + 1);
}

// Help pages of the test's own in a directory beside a help path of its own.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        Saved = HelpFilePath;
        std::filesystem::create_directories("helptest/help");
        for (const char* page : {"index", "1277", "1401", "1042"}) {
            QFile file(QString("helptest/help/%1.html").arg(page));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("<html><head><title>") + page + "</title></head></html>");
        }
        Path = QDir::current().absoluteFilePath("helptest/RVDVR4120T.HLP").toStdString();
        HelpFilePath = Path.data();
    }
    void TearDown() override
    {
        if (HelpViewer())
            HelpViewer()->close();
        HelpFilePath = Saved;
        std::filesystem::remove_all("helptest");
    }
    static QString Shown() { return QFileInfo(HelpViewer()->source().toLocalFile()).fileName(); }
    char* Saved = nullptr;
    std::string Path;
};

struct HelpCase {
    int index;
    const char* page;
};

class HelpContextTest : public HelpTest, public ::testing::WithParamInterface<HelpCase> { };

TEST_P(HelpContextTest, ShowsThePageOfTheContext)
{
    MainFrameWindow->ShowHelpContext(GetParam().index);
    ASSERT_NE(HelpViewer(), nullptr);
    EXPECT_TRUE(HelpViewer()->isVisible());
    EXPECT_EQ(Shown(), GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(Indices, HelpContextTest,
                         ::testing::Values(HelpCase{0, "1401.html"},    // the index
                                           HelpCase{2, "1277.html"},    // WHILE{
                                           HelpCase{4, "index.html"},   // 1260 has no page here: the contents
                                           // Beyond the table (the topic of a built-in command, or
                                           // anything else): the index.
                                           HelpCase{16, "1401.html"}, HelpCase{0x35, "1401.html"},
                                           HelpCase{-1, "1401.html"}));

TEST_F(HelpTest, CommonDialogHelpTellsTheFontDialogFromTheOthers)
{
    QWidget font, other;
    font.setWindowTitle(QString::fromUtf16(u"ﾌｫﾝﾄの指定"));
    other.setWindowTitle("Open");
    EXPECT_EQ(MainFrameWindow->CommonDialogHelp(&font), 0);
    EXPECT_EQ(Shown(), "1042.html");
    MainFrameWindow->CommonDialogHelp(&other);
    EXPECT_EQ(Shown(), "index.html");   // 1034 has no page here
}

// The pages beside the program: one for every help context the debugger
// names, and a contents page.
// The help window opens over the frame, on the screen, and a long page
// scrolls in it.
TEST(HelpPagesTest, TheWindowStaysOnTheScreenAndALongPageScrolls)
{
    const char* build = std::getenv("VELDRIN_BUILD_DIR");
    if (build == nullptr)
        GTEST_SKIP() << "run by ctest, which names the build directory";
    TestFrame();
    char* saved = HelpFilePath;
    std::string path = std::string(build) + "/bin/RVDVR4120T.HLP";
    HelpFilePath = path.data();
    ShowHelpTopic(1401);
    PumpEvents();
    QTextBrowser* viewer = HelpViewer();
    ASSERT_NE(viewer, nullptr);
    const QRect screen = viewer->screen()->geometry();
    EXPECT_TRUE(screen.contains(viewer->frameGeometry())) << viewer->frameGeometry().y();
    EXPECT_EQ(viewer->frameGeometry().topLeft(),
              CenteredPosition(viewer->frameGeometry().size(), MainFrameWindow->frameGeometry(), screen.size()));
    EXPECT_GT(viewer->verticalScrollBar()->maximum(), 0);
    viewer->close();
    HelpFilePath = saved;
}

TEST(HelpPagesTest, EveryNamedContextHasItsPage)
{
    const char* build = std::getenv("VELDRIN_BUILD_DIR");
    if (build == nullptr)
        GTEST_SKIP() << "run by ctest, which names the build directory";
    QDir help(QString(build) + "/bin/help");
    std::set<uint32_t> contexts(std::begin(HelpContextTable), std::end(HelpContextTable));
    for (uint32_t dialog : {1042, 1034, 100,  1031, 1024, 1066, 1027, 1073, 1056, 1009, 1012, 1063, 1000,
                            1003, 1006, 1051, 1076, 1070, 1015, 77,   80,   95,   53,   86,   65})
        contexts.insert(dialog);
    for (uint32_t context : contexts)
        EXPECT_TRUE(help.exists(QString("%1.html").arg(context))) << context;
    EXPECT_TRUE(help.exists("index.html"));
}

}   // namespace

namespace {

// A modal box or dialog gives the keyboard back to the window that had it.
TEST(FocusKeeperTest, GivesTheFocusBackWhenTheBoxCloses)
{
    TestFrame();
    MainFrameWindow->activateWindow();
    CommandWindow->BringToTop();
    CommandWindow->setFocus();
    PumpEvents();
    ASSERT_EQ(QApplication::focusWidget(), CommandWindow);
    {
        FocusKeeper keeper;
        DebugWindowTable[KindCode]->setFocus();
        PumpEvents();
        ASSERT_NE(QApplication::focusWidget(), CommandWindow);
    }
    PumpEvents();
    EXPECT_EQ(QApplication::focusWidget(), CommandWindow);
}

}   // namespace
