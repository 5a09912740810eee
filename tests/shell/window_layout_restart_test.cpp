// What a user set survives a restart: a window moved, a breakpoint set and
// the radix changed, the debugger ended and started again from the project
// file it wrote; and a user layout restored. Each run is a child process,
// since the engine starts once.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "shell/cmdwindow.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/mdi_client.h"
#include "shell/message_boxes.h"
#include "shell/project_file.h"
#include "shell/window_layout.h"
#include "shell_test_main.h"

namespace {

const QRect kMoved(40, 30, 360, 220);

int SetUpAndEnd()
{
    VD_Frame& frame = TestFrame();
    ToolchainKind = 4;
    LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false);
    TypeText(CommandWindow, "BP main\r");
    TypeText(CommandWindow, "N 10\r");
    for (int i = 0; i < 4; ++i)
        RunTick();
    DebugWindowTable[KindBreak]->MoveWindow(kMoved);
    PumpEvents();
    if (LayoutRect(WindowLayoutTable[KindBreak]) != kMoved || DefaultRadix != 10)
        return 1;
    NextBoxAnswer = IDOK;
    frame.close();
    return frame.isVisible() ? 2 : 0;
}

int StartAgainAndCheck()
{
    TestFrame(false);
    if (LayoutRect(WindowLayoutTable[KindBreak]) != kMoved)
        return 1;
    if (DebugWindowTable[KindBreak]->WindowRect() != kMoved)
        return 2;
    if (!SavedBreakpointText || !std::strstr(SavedBreakpointText, "E "))
        return 3;
    if (DefaultRadix != 10)
        return 4;
    return 0;
}

// A user layout saved, a window moved, the layout restored: the window
// goes back to its saved place.
int RestoreAUserLayout()
{
    TestFrame();
    TVDWindow& window = *DebugWindowTable[KindBreak];
    window.MoveWindow(kMoved);
    PumpEvents();
    SaveLayoutSection(SectionUser1);
    window.MoveWindow(kMoved.translated(100, 50));
    PumpEvents();
    ReloadLayoutSection(kLayoutReload | SectionUser1);
    PumpEvents();
    if (window.WindowRect() != kMoved)
        return 1;
    if (LayoutRect(WindowLayoutTable[KindBreak]) != kMoved)
        return 2;
    return 0;
}

// The edges "l,t,r,b" of the project file's record of one window,
// "Watch Window=[l,t,r,b]".
bool SetEdgesInProjectFile(std::string& text, const std::string& name, const std::string& edges)
{
    const std::string key = name + " Window=[";
    size_t start = text.find(key);
    if (start == std::string::npos)
        return false;
    start += key.size();
    text.replace(start, text.find(']', start) - start, edges);
    return true;
}

bool PlaceInProjectFile(std::string& text, const char* name, const QRect& place)
{
    return SetEdgesInProjectFile(text, name,
                                 std::to_string(place.left()) + "," + std::to_string(place.top()) + "," +
                                     std::to_string(place.left() + place.width()) + "," +
                                     std::to_string(place.top() + place.height()));
}

std::string DefaultProjectText()
{
    WriteDefaultProjectFile();
    std::ifstream in("RVDVR4120T.YPJ", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every debugger window shows at least one column and its least rows, and
// is no larger than the screen; its layout record holds a size it can take.
int EveryWindowCanBeShown(int step)
{
    for (int kind = 0; kind < kDebugWindowCount; ++kind) {
        TVDWindow* window = DebugWindowTable[kind];
        if (window == nullptr || kind == KindInspect || window->IsIconic() || window->IsZoomed())
            continue;
        const QSize screen = window->ScreenSize(), size = window->WindowRect().size();
        if (window->width() < window->CellWidth() || window->Columns == 0 || window->Surface().width() > screen.width())
            return step;
        if (size.width() > screen.width() || size.height() > screen.height())
            return step + 1;
        const QRect record = LayoutRect(WindowLayoutTable[kind]);
        if (!ResizeMode && record.size() != size)
            return step + 2;
    }
    return 0;
}

// Records no window can be shown at, as an editor or another screen left
// them: too narrow, inverted, empty, of the extreme size a file can hold.
// Each window starts at the smallest size of its kind, or within the
// screen; a layout reload and a rescale place them so too.
int StartWithRecordsThatCannotBeShown()
{
    std::string text = DefaultProjectText();
    const std::pair<const char*, const char*> records[] = {
        {"Code1", "0,0,-1,340"}, {"Code", "0,0,10,300"},      {"Watch", "-2147483648,-2147483648,2980,2147483647"},
        {"Memo", "5,5,5,5"},     {"Break", "300,200,100,50"},
    };
    for (const auto& [name, edges] : records)
        if (!SetEdgesInProjectFile(text, name, edges))
            return 1;
    std::ofstream("RVDVR4120T.YPJ", std::ios::binary) << text;
    TestFrame(false);
    PumpEvents();
    if (int failed = EveryWindowCanBeShown(10))
        return failed;
    ReloadLayoutSection(kLayoutReload | SectionSys);
    PumpEvents();
    if (int failed = EveryWindowCanBeShown(20))
        return failed;
    // The frame made small in window resize mode scales every record down
    // with the client: none is scaled below its window's smallest, so the
    // file saved then starts as well.
    ResizeMode = 1;
    MainFrameWindow->resize(160, 120);
    PumpEvents();
    for (int kind = 0; kind < kDebugWindowCount; ++kind) {
        TVDWindow* window = DebugWindowTable[kind];
        if (window == nullptr || kind == KindInspect)
            continue;
        const QSize least = window->SubWindow()->minimumSizeHint();
        const QRect record = LayoutRect(WindowLayoutTable[kind]);
        if (record.width() < least.width() || record.height() < least.height() || record.width() <= 10)
            return 30 + kind;
    }
    return EveryWindowCanBeShown(50);
}

// A project file written on a larger screen, or before the frame shrank:
// a window wholly past the client comes in at the nearest corner with its
// size, one larger than the client is cut to it, and one the user can
// still grab by most of it stays exactly where the file put it.
int StartWithWindowsOffTheClient()
{
    const QRect kFarOff(3000, 2000, 300, 200), kHuge(2500, 2500, 4000, 3000), kMostlyIn(-40, -30, 200, 150);
    WriteDefaultProjectFile();
    std::ifstream in("RVDVR4120T.YPJ", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (!PlaceInProjectFile(text, "Watch", kFarOff) || !PlaceInProjectFile(text, "Stack", kHuge) ||
        !PlaceInProjectFile(text, "Local", kMostlyIn))
        return 1;
    std::ofstream("RVDVR4120T.YPJ", std::ios::binary) << text;
    TestFrame(false);
    QSize size = LayoutClientSize();
    QRect client(QPoint(0, 0), size);
    QRect watch = DebugWindowTable[KindWatch]->WindowRect();
    if (watch != QRect(QPoint(size.width() - 300, size.height() - 200), kFarOff.size()))
        return 2;
    if (DebugWindowTable[KindStack]->WindowRect() != client)
        return 3;
    if (DebugWindowTable[KindLocal]->WindowRect() != kMostlyIn)
        return 4;
    return 0;
}

// A window saved maximised and on top starts maximised: it fills the client
// area, on top, also once the frame has taken its place.
int StartWithAWindowSavedMaximised()
{
    WriteDefaultProjectFile();
    std::ifstream in("RVDVR4120T.YPJ", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string normal = "I/O Window=[80,80,560,360],0,2,", maximised = "I/O Window=[80,80,560,360],2,13,";
    const std::string command = "Command Window=[0,450,760,660],0,13,", behind = "Command Window=[0,450,760,660],0,12,";
    for (auto [from, to] : {std::pair{normal, maximised}, std::pair{command, behind}}) {
        size_t at = text.find(from);
        if (at == std::string::npos)
            return 1;
        text.replace(at, from.size(), to);
    }
    std::ofstream("RVDVR4120T.YPJ", std::ios::binary) << text;
    TestFrame(false);
    PumpEvents();
    // The window manager gives the frame its place after the first paint.
    MainFrameWindow->resize(MainFrameWindow->size() - QSize(20, 20));
    PumpEvents();
    TVDWindow& io = *DebugWindowTable[KindIo];
    QMdiArea* area = MainFrameWindow->GetClientWindow();
    if (!io.IsZoomed())
        return 2;
    if (io.WindowRect() != QRect(QPoint(0, 0), area->viewport()->size()))
        return 3;
    if (area->activeSubWindow() != io.SubWindow())
        return 4;
    return 0;
}

TEST(WindowLayoutRestartDeathTest, AWindowSavedMaximisedStartsMaximised)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(StartWithAWindowSavedMaximised()), ::testing::ExitedWithCode(0), "");
    WriteDefaultProjectFile();
}

TEST(WindowLayoutRestartDeathTest, RecordsThatCannotBeShownTakeASizeTheWindowsCanHave)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(StartWithRecordsThatCannotBeShown()), ::testing::ExitedWithCode(0), "");
    WriteDefaultProjectFile();
}

TEST(WindowLayoutRestartDeathTest, WindowsPlacedOffTheClientStartInsideIt)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(StartWithWindowsOffTheClient()), ::testing::ExitedWithCode(0), "");
    WriteDefaultProjectFile();
}

TEST(WindowLayoutRestartDeathTest, AUserLayoutPutsTheWindowsBack)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(RestoreAUserLayout()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowLayoutRestartDeathTest, LayoutBreakpointsAndOptionsSurviveARestart)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    WriteDefaultProjectFile();
    EXPECT_EXIT(std::_Exit(SetUpAndEnd()), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::_Exit(StartAgainAndCheck()), ::testing::ExitedWithCode(0), "");
    WriteDefaultProjectFile();
}

}   // namespace
