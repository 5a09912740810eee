#include "shell_test_main.h"

#include "shell/dialog_base.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QToolBar>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <gtest/gtest.h>

#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/lineeditor.h"
#include "engine/options.h"
#include "engine/scrollback_internal.h"
#include "engine/textscreen.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "shell/combo_history.h"
#include "shell/dialog_base.h"
#include "shell/engine_tick.h"
#include "shell/frame.h"
#include "shell/mainwindow.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell/project_file.h"
#include "temp_folder.h"
#include "shell/window_layout.h"

namespace {

std::filesystem::path SourceRoot()
{
    namespace fs = std::filesystem;
    const char* source = std::getenv("VELDRIN_SOURCE_DIR");
    return source ? fs::path(source) : fs::path(__FILE__).parent_path() / "../..";
}

// The window tests run in a private working directory that holds the demo
// board's configuration file and the default project file, as the debugger's working directory does;
// what the engine writes there goes with it.
class WorkingDirectoryEnvironment : public ::testing::Environment {
public:
    static constexpr const char* kFolderVariable = "VELDRIN_TEST_FOLDER";
    void SetUp() override
    {
        namespace fs = std::filesystem;
        // The child of a death test that runs the program afresh works in its
        // parent's folder, named in the environment: the parent removes it,
        // the child ends without a tear-down.
        const char* parents = std::getenv(kFolderVariable);
        if (parents && !GTEST_FLAG_GET(internal_run_death_test).empty()) {
            fs::current_path(parents);
            return;
        }
        Directory = std::make_unique<TestWorkFolder>("veldrin-shell");
        setenv(kFolderVariable, Directory->Name().c_str(), 1);
        // The I/O store's temporary folder goes in it too: a child that ends
        // without its tear-down leaves none in the system's.
        setenv("TMP", Directory->Name().c_str(), 1);
        fs::copy_file(SourceRoot() / "resources/demo/RVDVR4120T.CFG", Directory->Path() / "RVDVR4120T.CFG");
        WriteDefaultProjectFile();
        // A runtime directory of its own, as the single-instance lock wants.
        fs::path runtime = Directory->Path() / "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override { Directory.reset(); }

private:
    std::unique_ptr<TestWorkFolder> Directory;
};

[[maybe_unused]] ::testing::Environment* const kWorkingDirectory =
    ::testing::AddGlobalTestEnvironment(new WorkingDirectoryEnvironment);

}   // namespace

void WriteDefaultProjectFile()
{
    std::filesystem::copy_file(SourceRoot() / "resources/demo/RVDVR4120T.YPJ", "RVDVR4120T.YPJ",
                               std::filesystem::copy_options::overwrite_existing);
}

void SaveLayoutRecord(uint16_t kind, const QRect& rect)
{
    WindowLayoutRecord& record = WindowLayoutTable[kind];
    record.left = rect.left();
    record.top = rect.top();
    record.right = rect.left() + rect.width();
    record.bottom = rect.top() + rect.height();
    SaveLayoutSection(SectionSys);
}

BoxRecord LastBox;
int NextBoxAnswer = IDOK;

TMDIApp& TestApplication()
{
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static TMDIApp* app = new TMDIApp("shell_tests", argc, argv);
    return *app;
}

void PumpEvents()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void AnswerBoxes()
{
    MessageBoxAnswerHook = [](const char* text, const char* title, unsigned style) {
        LastBox = {text, title, style, LastBox.count + 1};
        return NextBoxAnswer;
    };
}

VD_Frame* StartFrame(bool defaultProjectFile)
{
    if (defaultProjectFile)
        WriteDefaultProjectFile();
    TMDIApp& app = TestApplication();
    AnswerBoxes();
    app.InitMainWindow();
    app.Frame->Create();
    return app.Frame;
}

void SettleEngine()
{
    for (int i = 0; i < 4; ++i) {
        PumpEvents();
        RunTick();
    }
    // An error an earlier test left pending would block the next action
    // and be reported as its failure.
    PendingErrorCode = 0;
    EngineMessageWord = 0;
}

EngineTimerHold::EngineTimerHold()
{
    if (auto* code = static_cast<TCODEWindow*>(DebugWindowTable[KindCode]))
        code->KillTimer(kEngineTickTimerId);
}

EngineTimerHold::~EngineTimerHold()
{
    if (auto* code = static_cast<TCODEWindow*>(DebugWindowTable[KindCode]))
        code->SetTimer(kEngineTickTimerId, kEngineTickMilliseconds);
}

void ExpectPassesInAChild(void (*setUp)(), void (*body)())
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            setUp();
            body();
            std::fflush(stdout);   // the failures, before the child ends
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

void RunTick()
{
    TestApplication().IdleAction();
    if (auto* code = static_cast<TCODEWindow*>(DebugWindowTable[KindCode]))
        code->SendTimer();
    PumpEvents();
}

namespace {

VD_Frame* StartedFrame = nullptr;

// A synthetic key press carries its modifiers into the application's
// keyboard state, where they stay until the next press: a test that sent
// Ctrl+G would leave Ctrl held for the next one. A press without modifiers,
// on a widget of its own so no window acts on it, lets them go.
void ReleaseModifiers()
{
    if (QGuiApplication::keyboardModifiers() == Qt::NoModifier)
        return;
    QWidget bystander;
    SendKey(&bystander, Qt::Key_unknown, QString(), Qt::NoModifier);
}

// The frame's size, its bars and the places of its open windows as the
// start left them.
struct StartPlaces {
    QSize frame;
    uint32_t toolBarAtRight = 0, windowBarAtRight = 0;
    uint16_t resizeMode = 0;
    QRect windows[kDebugWindowCount];
    bool open[kDebugWindowCount] = {};
};
StartPlaces FrameStart;

TMDIApp* App() { return dynamic_cast<TMDIApp*>(QCoreApplication::instance()); }

void CaptureStartPlaces()
{
    FrameStart.frame = MainFrameWindow->size();
    if (TMDIApp* app = App()) {
        FrameStart.toolBarAtRight = app->ToolBarAtRight;
        FrameStart.windowBarAtRight = app->WindowBarAtRight;
    }
    FrameStart.resizeMode = ResizeMode;
    for (int kind = 0; kind < kDebugWindowCount; ++kind)
        if (TVDWindow* window = DebugWindowTable[kind]; window && kind != KindInspect && !window->IsIconic()) {
            FrameStart.windows[kind] = window->WindowRect();
            FrameStart.open[kind] = true;
        }
}

// A test that moved the bars, resized the frame or scaled the windows may
// leave windows outside the client, where its scroll bars show and every
// later arrangement measures another area: the start's places come back.
void RestoreStartPlaces()
{
    if (TMDIApp* app = App(); app && app->ToolBar && app->WindowBar) {
        const bool toolBarShown = !app->ToolBar->isHidden(), windowBarShown = !app->WindowBar->isHidden();
        if (app->ToolBarAtRight != FrameStart.toolBarAtRight || app->WindowBarAtRight != FrameStart.windowBarAtRight ||
            !toolBarShown || !windowBarShown) {
            app->ToolBarAtRight = FrameStart.toolBarAtRight;
            app->WindowBarAtRight = FrameStart.windowBarAtRight;
            app->PlaceBars(true, true);
        }
    }
    ResizeMode = 0;   // the windows move, not scale, with the frame
    if (MainFrameWindow->size() != FrameStart.frame)
        MainFrameWindow->resize(FrameStart.frame);
    PumpEvents();
    for (int kind = 0; kind < kDebugWindowCount; ++kind) {
        TVDWindow* window = DebugWindowTable[kind];
        if (window && FrameStart.open[kind] && !window->IsIconic() && !window->IsZoomed() &&
            window->WindowRect() != FrameStart.windows[kind])
            window->MoveWindow(FrameStart.windows[kind]);
    }
    ResizeMode = FrameStart.resizeMode;
    PumpEvents();
}

// Every test starts from the frame as its start left it, whatever the test
// before it did: the engine at the command line's key wait with the line
// empty, the text windows shown and the command window active with the
// keyboard, no modifier key held, the first code window current, no search
// text, boxes answered with OK and no dialog answered by a hook.
void ResetFrameState()
{
    DialogTestHook = nullptr;
    NextBoxAnswer = IDOK;
    AnswerBoxes();
    ClearTypedInputQueue();
    ReleaseModifiers();
    if (FindHistory)
        *FindHistory = {};   // no search text yet
    SettleEngine();
    // A maximised window would make every window made after it maximised.
    for (QMdiSubWindow* frame : MainFrameWindow->GetClientWindow()->subWindowList())
        if (frame->isMaximized())
            frame->showNormal();
    RestoreStartPlaces();
    for (int kind : {KindCode1, KindCode, KindCommand}) {
        auto* window = static_cast<TMainWindow*>(DebugWindowTable[kind]);
        if (window == nullptr)
            continue;
        if (window->IsIconic() || window->IsZoomed())
            window->Restore();
        window->BringToTop();
        PumpEvents();
    }
    if (auto* code = static_cast<TCODEWindow*>(DebugWindowTable[KindCode]))
        code->MakeCurrent();
    if (!MainFrameWindow->isActiveWindow())
        MainFrameWindow->activateWindow();
    CommandWindow->BringToTop();
    CommandWindow->setFocus();
    PumpEvents();
    // A command area paged back (Up or PageUp in the command window) shows
    // older lines in place of the prompt: its scroll bar's end brings the
    // prompt back.
    if (!ScrollBackRing.followsEnd)
        if (auto* bar = CommandWindow->SubWindow()->findChild<QScrollBar*>())
            bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // An empty command line: what an earlier test typed is rubbed out.
    for (int i = 0; i < kWorkingLineSize && LineEditor.cursor > 0; ++i)
        SendKey(CommandWindow, Qt::Key_Backspace, QString(QChar(8)), Qt::NoModifier);
    for (int i = 0; i < kWorkingLineSize && LineEditor.end > 0; ++i)
        SendKey(CommandWindow, Qt::Key_Delete, QString(), Qt::NoModifier);
    SettleEngine();
    // The status bar back at the window's key legend, no message standing.
    for (int tick = 0; tick < 60 && (ShownMessageWord != 0 || KeyBarIndex != LastStatusWord); ++tick)
        RunTick();
}

// Before each test, and before each suite, whose own set-up (a program
// loaded, a command typed) starts from that state too.
class FrameResetListener : public ::testing::EmptyTestEventListener {
    void OnTestSuiteStart(const ::testing::TestSuite&) override
    {
        if (StartedFrame != nullptr)
            ResetFrameState();
    }
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (StartedFrame != nullptr)
            ResetFrameState();
    }
};

[[maybe_unused]] const bool kFrameResetListener = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FrameResetListener);
    return true;
}();

}   // namespace

VD_Frame& TestFrame(bool defaultProjectFile)
{
    static VD_Frame* frame = StartedFrame = [defaultProjectFile] {
        VD_Frame* made = StartFrame(defaultProjectFile);
        // Up when the windows exist and the first ticks gave the command window
        // the keyboard, since the engine waits for a command line.
        QElapsedTimer timer;
        timer.start();
        while ((WindowsCreatedFlag == 0 || FocusedTextWindow != CommandWindow) && timer.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        PumpEvents();
        CaptureStartPlaces();
        return made;
    }();
    return *frame;
}

void SendKey(QWidget* window, int qtKey, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(window, &release);
}

void TypeText(QWidget* window, const char* text)
{
    for (const char* p = text; *p; ++p) {
        int key = *p == '\r' ? int{Qt::Key_Return} : int{QChar(*p).toUpper().unicode()};
        SendKey(window, key, QString(QChar(*p)), Qt::NoModifier);
    }
}

std::string ScreenRowText(int row)
{
    std::string text;
    for (int column = 0; column < TextScreen.columns; ++column)
        text += static_cast<char>(TextScreen.cells[row * kScreenRowStride + column * 2]);
    while (!text.empty() && (text.back() == ' ' || text.back() == 0))
        text.pop_back();
    return text;
}

std::string ScrollBackTextSince(const uint8_t* mark)
{
    std::string text;
    const uint8_t* begin = ScrollBackRing.buffer;
    for (const uint8_t* p = mark; p != ScrollBackRing.end; p = (p + 1 == begin + kScrollBackSize) ? begin : p + 1)
        text += static_cast<char>(*p);
    return text;
}

DialogAnswer::DialogAnswer(std::function<void(QDialog&)> hook) { DialogTestHook = std::move(hook); }
DialogAnswer::~DialogAnswer() { DialogTestHook = nullptr; }

QImage SettledPicture(QWidget& frame, const char* name)
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        RunTick();
    }
    QImage image = frame.grab().toImage();
    if (const char* build = std::getenv("VELDRIN_BUILD_DIR")) {
        std::filesystem::create_directories(std::string(build) + "/screenshots");
        image.save(QString(build) + "/screenshots/" + name);
    }
    return image;
}

bool CellHasInk(TMainWindow& window, int column, int windowRow)
{
    QImage& surface = window.Surface();
    QColor background = ToQColor(window.Colour(0));
    for (int y = windowRow * window.CellHeight(); y < (windowRow + 1) * window.CellHeight(); ++y)
        for (int x = column * window.CellWidth(); x < (column + 1) * window.CellWidth(); ++x)
            if (QColor(surface.pixel(x, y)) != background)
                return true;
    return false;
}

std::string LoadTestProgram(const char* file)
{
    const char* build = std::getenv("VELDRIN_BUILD_DIR");
    std::string dir =
        build ? build : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
    return dir + "/tests/load/" + file;
}

GccToolchainScope::GccToolchainScope()
{
    // The frame's start-up sets the options' defaults: it comes first.
    TestFrame();
    Saved = ToolchainKind;
    ToolchainKind = 4;
}

GccToolchainScope::~GccToolchainScope() { ToolchainKind = Saved; }
