// The default layout as a user sees it with dry stopped in Proc1: the frame
// rendered offscreen at 1280 x 800 into build/screenshots/default_layout.png,
// and from that picture each of the code, command and data windows found
// in full view with text in it, and an inspect window opened over them
// with text in it. A child process, as it loads a program and
// resizes the frame.
#include <gtest/gtest.h>

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/codepane.h"
#include "engine/handover.h"
#include "engine/options.h"
#include "engine/textscreen.h"
#include "program/symbols.h"
#include "program/watch_list.h"
#include "shell/cmdwindow.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/vdwindow.h"
#include "shell/watch_window.h"
#include "shell_test_main.h"
#include "target/registers.h"

namespace {

constexpr uint32_t kPcLine = 32;
// Cells that must show a glyph: a few words in every window.
constexpr int kLeastInkedCells = 6;

struct ShownWindow {
    uint16_t kind;
    const char* name;
};

const ShownWindow kShownWindows[] = {
    {KindCode, "code"},     {KindCommand, "command"}, {KindRegister, "register"},    {KindWatch, "watch"},
    {KindLocal, "local"},   {KindStack, "stack"},     {KindBacktrace, "back-trace"}, {KindBreak, "break"},
    {KindMemory, "memory"},
};

int Fail(const char* name, const char* what)
{
    std::fprintf(stderr, "the %s window %s\n", name, what);
    return 1;
}

bool Near(QRgb pixel, COLORREF colour)
{
    QColor wanted = ToQColor(colour);
    return std::abs(qRed(pixel) - wanted.red()) < 64 && std::abs(qGreen(pixel) - wanted.green()) < 64 &&
        std::abs(qBlue(pixel) - wanted.blue()) < 64;
}

// The window's client area in the picture's coordinates.
QRect ClientInPicture(const TVDWindow& window)
{
    return QRect(window.mapTo(window.window(), QPoint(0, 0)), window.size());
}

// Whether the window itself is what the frame shows at each corner and at
// the centre of its client area: nothing covers it and it is not cut off.
bool InFullView(VD_Frame& frame, const TVDWindow& window, const QRect& client)
{
    QRect area(frame.GetClientWindow()->viewport()->mapTo(&frame, QPoint(0, 0)),
               frame.GetClientWindow()->viewport()->size());
    if (!area.contains(client))
        return false;
    for (QPoint point :
         {client.topLeft(), client.topRight(), client.bottomLeft(), client.bottomRight(), client.center()}) {
        QWidget* shown = frame.childAt(point);
        if (shown != &window && !window.isAncestorOf(shown))
            return false;
    }
    return true;
}

// Cells of the client area that hold both the text colour and the
// background: glyphs, where an empty or a blank highlighted row holds one
// colour only. Text in the background colour shows nothing.
int InkedCells(const QImage& image, const TVDWindow& window, const QRect& client)
{
    if (window.Colour(0) == window.Colour(1))
        return 0;
    int cells = 0;
    for (int top = client.top(); top + window.CellHeight() <= client.bottom(); top += window.CellHeight())
        for (int left = client.left(); left + window.CellWidth() <= client.right(); left += window.CellWidth()) {
            bool text = false, background = false;
            for (int y = top; y < top + window.CellHeight(); ++y)
                for (int x = left; x < left + window.CellWidth(); ++x) {
                    QRgb pixel = image.pixel(x, y);
                    text |= Near(pixel, window.Colour(1));
                    background |= Near(pixel, window.Colour(0));
                }
            cells += text && background;
        }
    return cells;
}

bool StopInProc1()
{
    ToolchainKind = 4;   // -XG, as make run loads it
    if (!LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false))
        return false;
    uint32_t proc1 = 0;
    if (!GetSymbolAddress("Proc1", &proc1))
        return false;
    TypeText(CommandWindow, "BP Proc1\r");
    TypeText(CommandWindow, "G\r");
    for (int i = 0; i < 40 && RegisterCache.low[kPcLine] != proc1; ++i)
        RunTick();
    // The watch window lists what the user watches: one global.
    WatchFromList("IntGlob");
    for (int i = 0; i < 20 && WatchCount == 0; ++i)
        RunTick();
    return RegisterCache.low[kPcLine] == proc1 && WatchCount == 1;
}

int RenderTheDefaultLayout()
{
    VD_Frame& frame = TestFrame();
    if (frame.screen()->size() != QSize(1280, 800))
        return Fail("frame", "is not on a 1280 x 800 screen");
    if (!StopInProc1())
        return Fail("sample's", "did not stop in Proc1 with a watch");
    frame.resize(1280, 800);
    QImage image = SettledPicture(frame, "default_layout.png");
    if (image.size() != QSize(1280, 800))
        return Fail("frame", "is not 1280 x 800");
    int largest = 0;
    for (const ShownWindow& shown : kShownWindows) {
        const TVDWindow* window = DebugWindowTable[shown.kind];
        if (window == nullptr || !window->SubWindow()->isVisible() || window->IsIconic())
            return Fail(shown.name, "is not shown");
        QRect client = ClientInPicture(*window);
        if (!InFullView(frame, *window, client))
            return Fail(shown.name, "is covered or cut off");
        if (InkedCells(image, *window, client) < kLeastInkedCells)
            return Fail(shown.name, "shows no text");
        largest = std::max(largest, client.width() * client.height());
    }
    // The code window is the largest, and the command window shows the prompt.
    QRect code = ClientInPicture(*DebugWindowTable[KindCode]);
    if (code.width() * code.height() != largest)
        return Fail("code", "is not the largest");
    int promptRow = EngineCaretPos.row - CodeSplitRow;
    if (ScreenRowText(EngineCaretPos.row) != ">" || promptRow < 0 || promptRow >= CommandWindow->Rows)
        return Fail("command", "does not show the prompt");
    // An inspect window opened from there shows its lines in the default
    // file's colours too.
    TypeText(CommandWindow, "INS PtrGlb\r");
    for (int i = 0; i < 10 && DebugWindowTable[KindInspect] == nullptr; ++i)
        RunTick();
    const TVDWindow* inspect = DebugWindowTable[KindInspect];
    if (inspect == nullptr)
        return Fail("inspect", "did not open");
    PumpEvents();
    image = frame.grab().toImage();
    if (InkedCells(image, *inspect, ClientInPicture(*inspect)) < kLeastInkedCells)
        return Fail("inspect", "shows no text");
    return 0;
}

// The child runs the test binary afresh on an offscreen screen of 1280 x
// 800, so that the frame starts at the default file's size, as on the
// screen the layout was made for, and not cut to the platform's small
// default screen.
TEST(DefaultLayoutScreenshotDeathTest, ShowsTheCodeCommandAndDataWindowsWithText)
{
    const std::filesystem::path screen = std::filesystem::absolute("screen-1280x800.json");
    std::ofstream(screen) << R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1280, "height": 800}]})";
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string saved = platform ? platform : "";
    const std::string style = GTEST_FLAG_GET(death_test_style);
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(RenderTheDefaultLayout()), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    if (platform)
        setenv("QT_QPA_PLATFORM", saved.c_str(), 1);
    else
        unsetenv("QT_QPA_PLATFORM");
}

}   // namespace
