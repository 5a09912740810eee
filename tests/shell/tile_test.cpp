// The client's arrangements and the layout rescaling: the tile arithmetic
// as a table, Tile and Cascade on the frame's windows, and the records in
// window resize mode across frame resizes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shell/bars.h"
#include "shell/command_ids.h"
#include "shell/frame.h"
#include "shell/mdi_client.h"
#include "shell/project_file.h"
#include "shell/subwindow.h"
#include "shell/vdwindow.h"
#include "shell/window_layout.h"
#include "shell_test_main.h"

void PrintTo(const TileRect& r, std::ostream* os)
{
    *os << r.kind << ":(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

struct TileCase {
    const char* name;
    std::vector<uint16_t> kinds;
    int mainCount, width, height;
    std::vector<TileRect> expected;
    int registerWidth = 0;
};

void PrintTo(const TileCase& c, std::ostream* os) { *os << c.name; }

class TileArithmeticTest : public ::testing::TestWithParam<TileCase> { };

TEST_P(TileArithmeticTest, PlacesEachWindow)
{
    const TileCase& c = GetParam();
    EXPECT_EQ(TileRectangles(c.kinds, c.mainCount, c.width, c.height, c.registerWidth), c.expected);
}

const std::vector<uint16_t> kAllTileable(TileOrderTable, TileOrderTable + kTileKinds);

INSTANTIATE_TEST_SUITE_P(
    Cases, TileArithmeticTest,
    ::testing::Values(
        // One column: the code window 2H/3, the command window to the bottom.
        TileCase{"CodeAndCommand", {12, 11}, 2, 900, 600, {{12, 0, 0, 900, 400}, {11, 0, 400, 900, 600}}},
        // K = 3: column 0 in W/2 with the code window 2H/6; the register and
        // stack windows share the double slot at the top of column 1.
        TileCase{"AllThirteen",
                 kAllTileable,
                 5,
                 1000,
                 800,
                 {{12, 0, 0, 500, 266},
                  {13, 0, 266, 500, 399},
                  {11, 0, 399, 500, 532},
                  {0, 0, 532, 500, 665},
                  {1, 0, 665, 500, 800},
                  {2, 500, 0, 625, 400},
                  {3, 625, 0, 750, 400},
                  {4, 500, 400, 750, 600},
                  {5, 500, 600, 750, 800},
                  {6, 750, 0, 1000, 200},
                  {7, 750, 200, 1000, 400},
                  {8, 750, 400, 1000, 600},
                  {10, 750, 600, 1000, 800}}},
        // K = 2: column 0 is 2W/3 - 15, the last column reaches the edge.
        TileCase{"TwoColumns",
                 {12, 11, 3},
                 2,
                 1000,
                 800,
                 {{12, 0, 0, 651, 533}, {11, 0, 533, 651, 800}, {3, 651, 0, 1000, 800}}},
        TileCase{"NarrowTwoColumns", {11, 6}, 1, 120, 90, {{11, 0, 0, 80, 90}, {6, 80, 0, 120, 90}}},
        // Without a main group one column less; columns of n/K windows.
        TileCase{"NoMainGroupTwoColumns",
                 {2, 3, 4, 5},
                 0,
                 1000,
                 800,
                 {{2, 0, 0, 250, 800}, {3, 250, 0, 500, 800}, {4, 500, 0, 1000, 400}, {5, 500, 400, 1000, 800}}},
        TileCase{"NoMainGroupOneColumn",
                 {3, 4, 5},
                 0,
                 1000,
                 800,
                 {{3, 0, 0, 1000, 266}, {4, 0, 266, 1000, 532}, {5, 0, 532, 1000, 800}}},
        TileCase{"NoMainGroupOneWindow", {6}, 0, 1000, 800, {{6, 0, 0, 1000, 800}}},
        // The last column takes the windows left over; a register slot of
        // a two-window column is the whole height.
        TileCase{"LastColumnTakesTheRest",
                 {12, 13, 11, 0, 1, 2, 3, 4, 5, 6},
                 5,
                 1000,
                 600,
                 {{12, 0, 0, 500, 200},
                  {13, 0, 200, 500, 300},
                  {11, 0, 300, 500, 400},
                  {0, 0, 400, 500, 500},
                  {1, 0, 500, 500, 600},
                  {2, 500, 0, 625, 600},
                  {3, 625, 0, 750, 600},
                  {4, 750, 0, 1000, 200},
                  {5, 750, 200, 1000, 400},
                  {6, 750, 400, 1000, 600}}},
        // The register lines need more than the half column: the register
        // window takes a row of its own at the column's full width.
        TileCase{"RegisterTooWideToShare",
                 kAllTileable,
                 5,
                 1000,
                 800,
                 {{12, 0, 0, 500, 266},
                  {13, 0, 266, 500, 399},
                  {11, 0, 399, 500, 532},
                  {0, 0, 532, 500, 665},
                  {1, 0, 665, 500, 800},
                  {2, 500, 0, 750, 200},
                  {3, 500, 200, 750, 400},
                  {4, 500, 400, 750, 600},
                  {5, 500, 600, 750, 800},
                  {6, 750, 0, 1000, 200},
                  {7, 750, 200, 1000, 400},
                  {8, 750, 400, 1000, 600},
                  {10, 750, 600, 1000, 800}},
                 200},
        TileCase{"Nothing", {}, 0, 1000, 800, {}}),
    [](const ::testing::TestParamInfo<TileCase>& info) { return std::string(info.param.name); });

struct CascadeCase {
    const char* name;
    int count;
    QSize area;
    int step;
    std::vector<QRect> expected;
};

void PrintTo(const CascadeCase& c, std::ostream* os) { *os << c.name; }

class CascadeArithmeticTest : public ::testing::TestWithParam<CascadeCase> { };

TEST_P(CascadeArithmeticTest, PlacesEachWindow)
{
    const CascadeCase& c = GetParam();
    EXPECT_EQ(CascadeRectangles(c.count, c.area, c.step), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CascadeArithmeticTest,
    ::testing::Values(
        CascadeCase{"EachAStepFurther", 3, {1000, 600}, 20, {{0, 0, 960, 560}, {20, 20, 960, 560}, {40, 40, 960, 560}}},
        // Three steps would leave less than half of the 80 pixels.
        CascadeCase{"StartsOverBeforeHalfTheArea",
                    5,
                    {100, 80},
                    20,
                    {{0, 0, 60, 40}, {20, 20, 60, 40}, {40, 40, 60, 40}, {0, 0, 60, 40}, {20, 20, 60, 40}}},
        CascadeCase{"OneWindowFillsTheArea", 1, {500, 400}, 20, {{0, 0, 500, 400}}},
        CascadeCase{"Nothing", 0, {500, 400}, 20, {}}),
    [](const ::testing::TestParamInfo<CascadeCase>& info) { return std::string(info.param.name); });

// Saves the layout and the windows' states and gives them back, so that the
// other tests find the frame as it was.
class ArrangementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFrame();
        std::memcpy(Saved, WindowLayoutTable, sizeof Saved);
        SavedResizeMode = ResizeMode;
        SavedFrameSize = MainFrameWindow->size();
        for (int kind = 0; kind < kDebugWindowCount; ++kind)
            if (TVDWindow* window = DebugWindowTable[kind]) {
                Iconic[kind] = window->IsIconic();
                Places[kind] = window->WindowRect();
            }
    }
    void TearDown() override
    {
        ResizeMode = 0;
        MainFrameWindow->resize(SavedFrameSize);
        PumpEvents();
        for (int kind = 0; kind < kDebugWindowCount; ++kind) {
            TVDWindow* window = DebugWindowTable[kind];
            if (window == nullptr || kind == KindInspect)
                continue;
            if (Iconic[kind] && !window->IsIconic())
                window->Minimize();
            if (!Iconic[kind]) {
                if (window->IsIconic() || window->IsZoomed())
                    window->Restore();
                window->MoveWindow(Places[kind]);
            }
        }
        PumpEvents();
        std::memcpy(WindowLayoutTable, Saved, sizeof Saved);
        ResizeMode = SavedResizeMode;
        DebugWindowTable[KindCommand]->BringToTop();
        PumpEvents();
    }

    static QRect Expected(const TileRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }
    static int RegisterWidth() { return static_cast<TSubWindow*>(DebugWindowTable[KindRegister])->WidestLineWidth(); }
    // The kinds Tile takes: open and not minimised, in tile order.
    static std::vector<uint16_t> OpenKinds(int& mainCount)
    {
        std::vector<uint16_t> kinds;
        mainCount = 0;
        for (int index = 0; index < kTileKinds; ++index) {
            TVDWindow* window = DebugWindowTable[TileOrderTable[index]];
            if (window == nullptr || window->IsIconic())
                continue;
            kinds.push_back(TileOrderTable[index]);
            if (index < kMainTileGroup)
                ++mainCount;
        }
        return kinds;
    }

    WindowLayoutRecord Saved[kWindowKindCount];
    uint16_t SavedResizeMode = 0;
    QSize SavedFrameSize;
    bool Iconic[kDebugWindowCount] = {};
    QRect Places[kDebugWindowCount];
};

TEST_F(ArrangementTest, TileThroughTheCommandPlacesTheOpenWindowsAndLeavesIcons)
{
    TVDWindow* memory = DebugWindowTable[KindMemory];
    memory->Minimize();
    PumpEvents();
    WindowLayoutRecord iconRecord = WindowLayoutTable[KindMemory];
    EXPECT_TRUE(MainFrameWindow->ProcessCommand(kCmTile));
    PumpEvents();
    int mainCount = 0;
    std::vector<uint16_t> kinds = OpenKinds(mainCount);
    QSize size = LayoutClientSize();
    const WindowLayoutRecord& client = WindowLayoutTable[kClientLayoutKind];
    EXPECT_EQ(QRect(client.left, client.top, client.right, client.bottom), QRect(0, 0, size.width(), size.height()));
    // The tile fills the area above the icons' row, with the record's margin.
    const int above = memory->WindowRect().top() - 2;
    for (const TileRect& place : TileRectangles(kinds, mainCount, size.width(), above, RegisterWidth())) {
        SCOPED_TRACE(place.kind);
        EXPECT_EQ(DebugWindowTable[place.kind]->WindowRect(), Expected(place));
        EXPECT_EQ(LayoutRect(WindowLayoutTable[place.kind]), Expected(place));
    }
    EXPECT_TRUE(memory->IsIconic());
    EXPECT_EQ(std::memcmp(&WindowLayoutTable[KindMemory], &iconRecord, sizeof iconRecord), 0);
}

// Tile and Cascade leave the icons' row at the bottom free: every icon
// stays in view and reachable by the mouse.
TEST_F(ArrangementTest, ArrangingLeavesTheIconsRowFree)
{
    const uint16_t minimised[] = {KindMemo, KindIo, KindWatch};
    for (uint16_t kind : minimised)
        DebugWindowTable[kind]->Minimize();
    PumpEvents();
    for (uint16_t command : {kCmTile, kCmCascade}) {
        SCOPED_TRACE(command);
        MainFrameWindow->ProcessCommand(command);
        PumpEvents();
        // Windows left outside the client before the arrangement give it
        // scroll bars that the arrangement takes away: the icons' row is that
        // of the client the arrangement leaves.
        const QRect client(QPoint(0, 0), MainFrameWindow->GetClientWindow()->viewport()->size());
        for (uint16_t icon : minimised) {
            QRect place = DebugWindowTable[icon]->WindowRect();
            EXPECT_TRUE(client.contains(place)) << icon;
            for (TVDWindow* window : DebugWindowTable) {
                if (window && !window->IsIconic() && window->SubWindow()->isVisible()) {
                    EXPECT_FALSE(window->WindowRect().intersects(place)) << icon << " under " << window->Kind;
                }
            }
        }
    }
}

// The Window menu's arrange request lines icons moved anywhere up along the
// bottom edge, side by side.
TEST_F(ArrangementTest, ArrangeIconsLinesTheIconsUpAlongTheBottom)
{
    const uint16_t minimised[] = {KindMemo, KindWatch};
    for (uint16_t kind : minimised) {
        DebugWindowTable[kind]->Minimize();
        PumpEvents();
        DebugWindowTable[kind]->SubWindow()->move(40, 30);
    }
    ASSERT_TRUE(MainFrameWindow->IsCommandEnabled(kCmArrangeIcons));
    EXPECT_TRUE(MainFrameWindow->ProcessCommand(kCmArrangeIcons));
    PumpEvents();
    const int bottom = MainFrameWindow->GetClientWindow()->contentsRect().height();
    std::vector<int> lefts;
    for (uint16_t kind : minimised) {
        QRect place = DebugWindowTable[kind]->SubWindow()->geometry();
        EXPECT_EQ(place.bottom() + 1, bottom) << kind;
        lefts.push_back(place.left() / place.width());
    }
    std::sort(lefts.begin(), lefts.end());
    EXPECT_EQ(lefts, (std::vector<int>{0, 1}));
}

class LayoutKeyTest : public ArrangementTest, public ::testing::WithParamInterface<bool> { };

// Ctrl+1 right after Tile restores layout 1, wherever the keyboard is then,
// and also when no window has it: the window system gives the key to the
// widget with the keyboard, or to the frame.
TEST_P(LayoutKeyTest, RestoresTheLayoutWhereverTheKeyboardIs)
{
    const QRect saved(30, 20, 300, 160);
    // A reload moves the windows outside window resize mode only.
    ResizeMode = 0;
    WriteDefaultProjectFile();
    TVDWindow& window = *DebugWindowTable[KindBreak];
    if (window.IsIconic())
        window.Restore();
    // On top, the one window of its place in the front order, which a
    // reload places by.
    window.BringToTop();
    window.MoveWindow(saved);
    PumpEvents();
    SaveLayoutSection(SectionUser1);
    MainFrameWindow->ProcessCommand(kCmTile);
    PumpEvents();
    ASSERT_NE(window.WindowRect(), saved);
    if (GetParam() && QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
    QWidget* keyboard = QApplication::focusWidget();
    SendKey(keyboard ? keyboard : MainFrameWindow, Qt::Key_1, QString(), Qt::ControlModifier);
    PumpEvents();
    WriteDefaultProjectFile();
    EXPECT_EQ(window.WindowRect(), saved);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, LayoutKeyTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithNoWindow" : "AfterTile"; });

// In the debugger's usual frame the tiled register window shows its
// lines whole.
TEST_F(ArrangementTest, TiledRegisterWindowShowsItsLines)
{
    MainFrameWindow->resize(1280, 800);
    PumpEvents();
    MainFrameWindow->ProcessCommand(kCmTile);
    PumpEvents();
    auto* registers = static_cast<TSubWindow*>(DebugWindowTable[KindRegister]);
    ASSERT_GT(registers->TotalLines, 0u);
    EXPECT_GE(registers->WindowRect().width(), RegisterWidth());
}

// The tool bar's button goes through the frame's routing to the client.
TEST_F(ArrangementTest, ToolBarButtonTiles)
{
    int32_t saved[kToolbarLayoutSize];
    std::copy(ToolbarLayout, ToolbarLayout + kToolbarLayoutSize, saved);
    ToolbarLayout[0] = kCmTile;
    ToolbarLayout[1] = -2;
    std::unique_ptr<QToolBar> bar(BuildToolBar(MainFrameWindow, false));
    std::copy(saved, saved + kToolbarLayoutSize, ToolbarLayout);
    WindowLayoutTable[kClientLayoutKind] = {};
    UpdateBarButtons(bar.get());
    bar->actions()[0]->trigger();
    const int32_t right = WindowLayoutTable[kClientLayoutKind].right;   // packed: by value
    EXPECT_EQ(right, LayoutClientSize().width());
}

TEST_F(ArrangementTest, TileRestoresAMaximisedActiveWindowFirst)
{
    TVDWindow* code = DebugWindowTable[KindCode];
    code->BringToTop();
    code->Maximize();
    PumpEvents();
    ASSERT_TRUE(code->IsZoomed());
    MainFrameWindow->ProcessCommand(kCmTile);
    PumpEvents();
    EXPECT_FALSE(code->IsZoomed());
    int mainCount = 0;
    std::vector<uint16_t> kinds = OpenKinds(mainCount);
    QSize size = LayoutClientSize();
    EXPECT_EQ(code->WindowRect(),
              Expected(TileRectangles(kinds, mainCount, size.width(), size.height(), RegisterWidth()).front()));
}

TEST_F(ArrangementTest, CascadeClearsTheResizeFlagsOfOpenWindows)
{
    ResizeMode = 1;
    for (int kind = 0; kind < kDebugWindowCount; ++kind)
        WindowLayoutTable[kind].resizeFlag = 1;
    WindowLayoutTable[kClientLayoutKind] = {};
    EXPECT_TRUE(MainFrameWindow->ProcessCommand(kCmCascade));
    PumpEvents();
    // The cascade's moves were stored whole: each record is where its window is.
    TVDWindow* watch = DebugWindowTable[KindWatch];
    EXPECT_EQ(LayoutRect(WindowLayoutTable[KindWatch]), watch->WindowRect());
    QSize size = LayoutClientSize();
    const WindowLayoutRecord client = WindowLayoutTable[kClientLayoutKind];   // packed: by value
    EXPECT_EQ(client.right, size.width());
    EXPECT_EQ(client.bottom, size.height());
}

// Every open window keeps a usable size inside the client, its title
// below and right of the one behind it.
TEST_F(ArrangementTest, CascadeKeepsTheWindowsUsable)
{
    MainFrameWindow->ProcessCommand(kCmCascade);
    PumpEvents();
    QMdiArea* area = MainFrameWindow->GetClientWindow();
    QRect client(QPoint(0, 0), area->viewport()->size());
    QPoint previous(-1, -1);
    int open = 0;
    for (QMdiSubWindow* window : area->subWindowList(QMdiArea::StackingOrder)) {
        if (window->isHidden() || window->isMinimized())
            continue;
        SCOPED_TRACE(window->windowTitle().toStdString());
        ++open;
        QRect place = window->geometry();
        EXPECT_TRUE(client.contains(place));
        // List windows round their height to whole lines.
        EXPECT_GE(place.width(), client.width() / 3);
        EXPECT_GE(place.height(), client.height() / 3);
        EXPECT_NE(place.topLeft(), previous);
        previous = place.topLeft();
    }
    EXPECT_GT(open, 2);
}

// A window placed past the client's right and bottom edges comes into view
// when the window bar activates it.
TEST_F(ArrangementTest, ActivationScrollsTheClientToTheWindow)
{
    QMdiArea* area = MainFrameWindow->GetClientWindow();
    QRect client(QPoint(0, 0), area->viewport()->size());
    TVDWindow* watch = DebugWindowTable[KindWatch];
    if (watch->IsIconic())
        watch->Restore();
    watch->MoveWindow(QRect(client.bottomRight() + QPoint(200, 150), QSize(300, 200)));
    ActivateWindowKind(KindCommand);
    PumpEvents();
    MainFrameWindow->ProcessCommand(kCmActivateWatch);
    PumpEvents();
    EXPECT_TRUE(client.contains(watch->WindowRect())) << watch->WindowRect().x();
    // Scrolled back before the places are given back.
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    PumpEvents();
}

void SetRect(WindowLayoutRecord& record, int left, int top, int right, int bottom)
{
    record.left = left;
    record.top = top;
    record.right = right;
    record.bottom = bottom;
}

TEST_F(ArrangementTest, RescaleWithResizeModeOffChangesOnlyTheClientRecord)
{
    ResizeMode = 0;
    WindowLayoutRecord watch = WindowLayoutTable[KindWatch];
    SetRect(WindowLayoutTable[kClientLayoutKind], 0, 0, 3, 3);
    RescaleLayout();
    QSize size = LayoutClientSize();
    const WindowLayoutRecord client = WindowLayoutTable[kClientLayoutKind];   // packed: by value
    EXPECT_EQ(+client.right, size.width());
    EXPECT_EQ(+client.bottom, size.height());
    EXPECT_EQ(LayoutRect(WindowLayoutTable[KindWatch]), LayoutRect(watch));
}

// Half the client size: 3 becomes 1.5, which the added half rounds up.
TEST_F(ArrangementTest, RescaleInResizeModeScalesEveryRecordRoundingHalvesUp)
{
    ResizeMode = 1;
    QSize size = LayoutClientSize();
    SetRect(WindowLayoutTable[kClientLayoutKind], 0, 0, 2 * size.width(), 2 * size.height());
    SetRect(WindowLayoutTable[KindWatch], 3, 5, 401, 303);
    RescaleLayout();
    PumpEvents();
    const WindowLayoutRecord& watch = WindowLayoutTable[KindWatch];
    EXPECT_EQ(QRect(QPoint(watch.left, watch.top), QPoint(watch.right, watch.bottom)),
              QRect(QPoint(2, 3), QPoint(201, 152)));
    EXPECT_EQ(DebugWindowTable[KindWatch]->WindowRect(), LayoutRect(watch));
}

TEST_F(ArrangementTest, RescaleFromAZeroClientRecordKeepsTheWindows)
{
    ResizeMode = 1;
    WindowLayoutTable[kClientLayoutKind] = {};
    SetRect(WindowLayoutTable[KindWatch], 10, 20, 310, 220);
    RescaleLayout();
    const WindowLayoutRecord& watch = WindowLayoutTable[KindWatch];
    EXPECT_EQ(LayoutRect(watch), QRect(QPoint(10, 20), QPoint(309, 219)));
    EXPECT_EQ(+WindowLayoutTable[kClientLayoutKind].right, LayoutClientSize().width());
    // Measured now, so the next resize scales.
    MainFrameWindow->resize(MainFrameWindow->width() / 2, MainFrameWindow->height());
    PumpEvents();
    EXPECT_LT(+watch.right, 310);
    EXPECT_EQ(+watch.bottom, 220);
}

// Pixels that differ by more than the shading of an edge.
int DifferingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            count += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 24;
        }
    return count;
}

// Tile in window resize mode, then a smaller frame that rescales the windows.
void TileThenShrinkTheFrame()
{
    ResizeMode = 1;
    MainFrameWindow->resize(1280, 800);
    PumpEvents();
    TestFrame().ProcessCommand(kCmTile);
    PumpEvents();
    MainFrameWindow->resize(1000, 620);
    PumpEvents();
}

// After Tile in window resize mode a smaller frame shows what a whole
// repaint shows: no pixels of the windows' old places stay on the screen.
TEST_F(ArrangementTest, RescaledWindowsAreRepaintedWhole)
{
    TileThenShrinkTheFrame();
    QWidget* area = TestFrame().GetClientWindow();
    const QImage screen = area->screen()->grabWindow(MainFrameWindow->winId()).toImage();
    const QImage whole = area->grab().toImage();
    const QImage shown = screen.copy(QRect(area->mapTo(MainFrameWindow, QPoint(0, 0)), whole.size()));
    EXPECT_EQ(DifferingPixels(shown, whole), 0);
}

// After Tile in window resize mode a smaller frame gives each window that
// now has more lines than rows its scroll bar, whole, at its right edge, also
// when the bar comes while the window takes its new size.
TEST_F(ArrangementTest, RescaledWindowsShowTheirScrollBarsWhole)
{
    TileThenShrinkTheFrame();
    for (TVDWindow* window : DebugWindowTable) {
        auto* list = dynamic_cast<TSubWindow*>(window);
        if (list == nullptr || list->IsIconic() || !list->SubWindow()->isVisible())
            continue;
        SCOPED_TRACE(list->Kind);
        EXPECT_EQ(list->ScrollBarShown(), list->TotalLines > list->Rows || list->TopLine != 0);
        const QWidget* holder = list->parentWidget();
        const QScrollBar* bar = holder->findChild<QScrollBar*>();
        if (bar && list->ScrollBarShown()) {
            EXPECT_EQ(bar->geometry(), QRect(list->width(), 0, bar->sizeHint().width(), holder->height()));
        }
    }
}

// Resizes that come back to the first size leave every window where it was.
class RescaleDriftTest : public ArrangementTest, public ::testing::WithParamInterface<std::vector<int>> { };

TEST_P(RescaleDriftTest, WindowsComeBackToTheirPlace)
{
    ResizeMode = 1;
    QSize start(1000, 700);
    MainFrameWindow->resize(start);
    PumpEvents();
    SetRect(WindowLayoutTable[KindWatch], 37, 53, 411, 299);
    SetRect(WindowLayoutTable[KindStack], 333, 101, 667, 233);
    RescaleLayout();
    PumpEvents();
    for (int width : GetParam()) {
        MainFrameWindow->resize(width, start.height() * width / start.width());
        PumpEvents();
    }
    MainFrameWindow->resize(start);
    PumpEvents();
    EXPECT_EQ(LayoutRect(WindowLayoutTable[KindWatch]), QRect(QPoint(37, 53), QPoint(410, 298)));
    EXPECT_EQ(LayoutRect(WindowLayoutTable[KindStack]), QRect(QPoint(333, 101), QPoint(666, 232)));
}

std::vector<int> SmallSteps()
{
    std::vector<int> widths;
    for (int step = 1; step <= 37; ++step)
        widths.push_back(1000 - 7 * step);
    return widths;
}

INSTANTIATE_TEST_SUITE_P(Resizes, RescaleDriftTest, ::testing::Values(std::vector<int>{500}, SmallSteps()));

}   // namespace
