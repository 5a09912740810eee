// Edits of the stopped sample's data through the data windows: a memory
// entry, an inspected member's new value and a register step each reach the
// target, and every open window that shows the value paints its new text.
// Each case runs in a child process, since the edits change the target.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QMdiSubWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/handover.h"
#include "engine/interpreter.h"
#include "engine/options.h"
#include "engine/strfuncs.h"
#include "program/watch_list.h"
#include "shell/cmdwindow.h"
#include "shell/data_windows.h"
#include "shell/frame.h"
#include "shell/inspect_window.h"
#include "shell/load_program_file.h"
#include "shell/window_layout.h"
#include "shell_test_main.h"
#include "target/memory_layer.h"
#include "target/registers.h"

namespace {

void Settle()
{
    for (int i = 0; i < 6; ++i)
        RunTick();
}

void Type(const char* text)
{
    TypeText(CommandWindow, text);
    Settle();
}

template <class Window> Window& Open(uint16_t kind) { return *dynamic_cast<Window*>(DebugWindowTable[kind]); }

uint32_t AddressOf(const char* expression)
{
    EXPECT_EQ(RunEngineAction(expression, ActionParseAddress), 0) << expression;
    return static_cast<uint32_t>(UiRequestArgs.a1);
}

uint32_t TargetWord(uint32_t address)
{
    EmptyTargetReadCache();
    return ReadTargetWord(address);
}

std::string LineText(TSubWindow& window, uint32_t line)
{
    char text[kLineWorkSize];
    window.GetLine(kNoCursorRow, line, text, sizeof text);
    return text;
}

// The window's row that shows the line, as painted on its surface.
QImage PaintedRow(TSubWindow& window, uint32_t line)
{
    const int row = static_cast<int>(line - window.TopLine);
    return window.Surface().copy(0, row * window.CellHeight(), window.Surface().width(), window.CellHeight());
}

// A line of a window that shows the edited value, and the text it shows then.
struct Shown {
    TSubWindow* window;
    uint32_t line;
    std::string text;
};

// The windows one below the other, each whole and as wide as the frame.
void Arrange(const std::vector<Shown>& shown)
{
    std::vector<TSubWindow*> placed;
    for (const Shown& s : shown) {
        if (std::find(placed.begin(), placed.end(), s.window) != placed.end())
            continue;
        const int i = static_cast<int>(placed.size());
        s.window->MoveWindow(QRect(0, i * 180, 1270, 175));
        s.window->SubWindow()->raise();   // raised, not activated: that would close the inspect window
        placed.push_back(s.window);
    }
    PumpEvents();
}

// After the edit each line holds its new text, and its row on the surface
// is what a full repaint of the window paints: no window keeps old pixels.
void ExpectShownEverywhere(const std::vector<Shown>& shown, const std::function<void()>& edit)
{
    Arrange(shown);
    std::vector<QImage> before;
    for (const Shown& s : shown) {
        ASSERT_TRUE(s.window->isVisible()) << s.text;
        ASSERT_LT(s.line - s.window->TopLine, s.window->Rows) << s.text;
        before.push_back(PaintedRow(*s.window, s.line));
    }
    edit();
    PumpEvents();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& s = shown[i];
        SCOPED_TRACE(s.text);
        const QImage painted = PaintedRow(*s.window, s.line);
        s.window->InvalidateAll();
        PumpEvents();
        const QImage fresh = PaintedRow(*s.window, s.line);
        EXPECT_NE(LineText(*s.window, s.line).find(s.text), std::string::npos) << LineText(*s.window, s.line);
        EXPECT_FALSE(fresh == before[i]) << "the new text paints as the old did";
        EXPECT_TRUE(painted == fresh) << "old pixels kept";
    }
}

// The sample stopped in Proc1 with the windows that show PtrGlb->IntComp:
// a watch, an inspect window on *PtrGlb (member line 4) and the memory
// window in 32-bit units at the member's address.
struct Windows {
    uint32_t intComp = 0;
    TInsWindow* inspect = nullptr;
    TMemoryWindow* memory = nullptr;
    TWatchWindow* watch = nullptr;
};

Windows StopInProc1()
{
    TestFrame();
    // Room for the windows one below the other; a resize closes an inspect
    // window, so it comes first.
    MainFrameWindow->resize(1280, 900);
    PumpEvents();
    ToolchainKind = 4;
    LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false);
    Type("BP Proc1\r");
    Type("G\r");
    Windows w;
    // The member lies 12 bytes into the record.
    w.intComp = TargetWord(AddressOf("PtrGlb")) + 12;
    w.memory = &Open<TMemoryWindow>(KindMemory);
    w.memory->EvChar('D', 1, 0);
    w.memory->SetRegion(w.intComp, 0);
    WatchFromList("PtrGlb->IntComp");
    Settle();
    w.watch = &Open<TWatchWindow>(KindWatch);
    // A fresh project file holds no colours and font for the inspect
    // windows (they paint black on black); a saved one does.
    WindowLayoutTable[KindInspect] = WindowLayoutTable[KindWatch];
    WindowLayoutTable[KindInspect].zOrder = 0;
    // Opened last: activating another window closes it.
    Type("INS *PtrGlb\r");
    w.inspect = static_cast<TInsWindow*>(DebugWindowTable[KindInspect]);
    return w;
}

std::vector<Shown> IntCompShown(const Windows& w, const char* value, const char* hex)
{
    return {{w.memory, w.memory->TopLine, hex},
            {w.watch, 0, std::string("PtrGlb->IntComp = ") + value},
            {w.inspect, 4, std::string("IntComp = ") + value},
            {w.inspect, 0, std::string("IntComp=") + (InspectRadix == 10 ? value : hex + 6)}};
}

void MemoryEntry()
{
    Windows w = StopInProc1();
    ASSERT_NE(w.inspect, nullptr);
    ExpectShownEverywhere(IntCompShown(w, "17", "00000011"), [&] {
        std::string address, data;
        w.memory->CurrentFieldInfo(address, data);
        data = "11";
        EXPECT_EQ(w.memory->EnterData(w.intComp, address, data), 0);
    });
    EXPECT_EQ(TargetWord(w.intComp), 17u);
}

void InspectedMember()
{
    Windows w = StopInProc1();
    ASSERT_NE(w.inspect, nullptr);
    ExpectShownEverywhere(IntCompShown(w, "23", "00000017"), [&] {
        w.inspect->CursorRow = 4;
        EXPECT_EQ(w.inspect->ChangeValue("23"), 1);
    });
    EXPECT_EQ(TargetWord(w.intComp), 23u);
}

// R4 holds Proc1's parameter, which the local and back-trace windows show.
void RegisterStep()
{
    StopInProc1();
    auto& registers = Open<TRegWindow>(KindRegister);
    const uint32_t before = RegisterCache.low[4];
    char value[16];
    std::snprintf(value, sizeof value, "%08X", before + 1);
    ExpectShownEverywhere({{&registers, 4, std::string("R4(a0)          ") + value},
                           {&Open<TLocalWindow>(KindLocal), 0, std::string("PtrParIn = *") + value},
                           {&Open<TBtraceWindow>(KindBacktrace), 0, std::string("PtrParIn=*") + value}},
                          [&] {
                              registers.TopLine = 0;
                              registers.CursorRow = 4;
                              registers.PaintedCursorRow = 5;
                              registers.CmIncrement();
                          });
    EXPECT_EQ(RegisterCache.low[4], before + 1);
}

// An inspect window on the expression, opened as from another inspect window.
TInsWindow* Inspect(const std::string& expression)
{
    StrCopyLen(CommandBuffer, expression.c_str());
    UiRequestArgs.a4 = 0;
    ShowExpressionValue(0, InspectScopePc);
    UiRequestArgs.a1 = UiRequestArgs.a2 = 0;
    MainFrameWindow->OpenInspectWindow();
    return static_cast<TInsWindow*>(DebugWindowTable[KindInspect]);
}

// Element 3 of the record's string, changed through a window on it, lands
// on the element the window shows, whatever its expression names by then.
void ExpectElementChanged(const std::string& expression, const std::function<void()>& afterOpening)
{
    StopInProc1();
    const uint32_t string = TargetWord(AddressOf("PtrGlb")) + 16;
    const uint32_t other = TargetWord(AddressOf("PtrGlbNext")) + 16;
    const uint8_t otherByte = ReadTargetByte(other + 3);
    TInsWindow* window = Inspect(expression);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Target.kind, kInspectArray);
    afterOpening();
    window->CursorRow = 4;
    ASSERT_TRUE(window->CeChange());
    EXPECT_EQ(window->ChangeValue("88"), 1);
    EmptyTargetReadCache();
    EXPECT_EQ(ReadTargetByte(string + 3), 88);
    EXPECT_EQ(ReadTargetByte(other + 3), otherByte);
    EXPECT_NE(LineText(*window, 4).find("'X'"), std::string::npos) << LineText(*window, 4);
}

// The pointer moves to the other record after the window opened.
void ElementAfterThePointerMoved()
{
    ExpectElementChanged("PtrGlb->StringComp", [] {
        WriteTargetWord(AddressOf("PtrGlb"), TargetWord(AddressOf("PtrGlbNext")));
        EmptyTargetReadCache();
    });
}

// The element's expression text would not fit its buffer.
void ElementOfALongExpression()
{
    ExpectElementChanged("PtrGlb->StringComp" + std::string(1000, ' '), [] {});
}

// The body's failures go to the parent through stderr, which it shows.
int RunInChild(void (*body)())
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failures = 0;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& result = results.GetTestPartResult(i);
        if (!result.failed())
            continue;
        ++failures;
        std::fprintf(stderr, "%s:%d: %s\n", result.file_name(), result.line_number(), result.message());
    }
    return failures ? 1 : 0;
}

struct EditCase {
    const char* name;
    void (*body)();
};

void RunEachInChild(std::initializer_list<EditCase> cases)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(std::_Exit(RunInChild(c.body)), ::testing::ExitedWithCode(0), "");
    }
}

TEST(EditsDeathTest, EachEditShowsInEveryWindowThatShowsTheValue)
{
    RunEachInChild({{"memory window entry", MemoryEntry},
                    {"inspected member changed", InspectedMember},
                    {"register window step", RegisterStep}});
}

TEST(EditsDeathTest, AnInspectedElementIsChangedWhereItsWindowShowsIt)
{
    RunEachInChild({{"pointer moved", ElementAfterThePointerMoved}, {"long expression", ElementOfALongExpression}});
}

}   // namespace
