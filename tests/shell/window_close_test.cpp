// Closing the frame: the question, and the engine quit and parked. Runs in
// a child process, since the engine cannot be started again afterwards.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/inotify.h>
#include <unistd.h>

#include "engine/handover.h"
#include "engine/options.h"
#include "file_size_limit.h"
#include "shell/cmdwindow.h"
#include "shell/frame.h"
#include "shell/load_program_file.h"
#include "shell/mdiapp.h"
#include "shell/message_boxes.h"
#include "shell_test_main.h"
#include "platform/system/string_resource.h"
#include "resources/message_ids.h"
#include "target/emulator_calls.h"
#include "target/memory_layer.h"
#include "target/run_control.h"

namespace {

constexpr const char* kHistoryFile = "RVDVR4120T.DAT";
constexpr const char* kProjectFile = "RVDVR4120T.YPJ";

bool HistorySaved() { return std::filesystem::exists(kHistoryFile); }

std::string FileText(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// 0 when all went as expected, else the number of the step that did not.
// Cancel keeps everything open; OK asks the windows, saves the layout,
// closes the emulator, and the engine saves its history and parks.
int CloseTheFrame()
{
    std::filesystem::remove(kHistoryFile);
    VD_Frame& frame = TestFrame();
    NextBoxAnswer = IDCANCEL;
    frame.close();
    if (!frame.isVisible() || ExecStateCode != ExecState::kIdle || LastBox.title != "Exit VELDRIN")
        return 1;
    if (EmuHandle == 0)
        return 2;
    NextBoxAnswer = IDOK;
    frame.close();
    if (frame.isVisible() || EmuHandle != 0)
        return 3;
    if (UiRequestCode != 100 || EngineWaitState != WaitStateParked || !HistorySaved())
        return 4;
    if (CommandWindow != nullptr || CurrentCodeWindow != nullptr || DebugWindowTable[KindCode])
        return 5;   // nothing points at the windows that went
    return 0;
}

// A disk too full for the history-state file: the old file stays, and a
// box says so while the window closes, where the status bar is not seen.
int FullDiskHistorySaveIsShownInABox()
{
    VD_Frame& frame = TestFrame();
    const std::string old = "the old state";
    std::ofstream(kHistoryFile, std::ios::binary) << old;
    char text[256];
    LoadStringResource(kMessageHistorySaveFailed + 1, text, sizeof text);
    FileSizeLimit full(1024);   // the record alone takes 1406 bytes
    NextBoxAnswer = IDOK;
    frame.close();
    if (frame.isVisible() || EngineWaitState != WaitStateParked)
        return 1;
    if (LastBox.text != text || LastBox.title != "VELDRIN ERROR")
        return 2;
    return FileText(kHistoryFile) == old ? 0 : 3;
}

// The exit writes every section it changes in one replacement of the
// project file: a kill at any moment leaves the old file or the new one,
// never the new window layout beside the old breakpoints.
int ExitSaveReplacesTheFileOnce()
{
    VD_Frame& frame = TestFrame();
    TypeText(CommandWindow, "BP 80001000\r");
    RunTick();
    // Each replacement writes a new file of its own beside the old one.
    int watch = inotify_init1(IN_NONBLOCK);
    if (watch < 0 || inotify_add_watch(watch, ".", IN_CREATE) < 0)
        return 1;
    frame.SaveLayoutOnExit();
    alignas(inotify_event) char events[4096];
    const std::string prefix = std::string(kProjectFile) + ".";
    int replacements = 0;
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + n;
             at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
            replacements += std::string(reinterpret_cast<inotify_event*>(at)->name).rfind(prefix, 0) == 0;
    close(watch);
    if (replacements != 1)
        return 10 + replacements;
    const std::string text = FileText(kProjectFile);
    return text.find("%SYS\r\nWatch Window=") != std::string::npos && text.find("80001000") != std::string::npos ? 0
                                                                                                                 : 3;
}

// A disk too full for the project file at exit: the save fails with one
// box that names the file, and the old file stays whole.
int FullDiskLayoutSaveShowsOneBox()
{
    VD_Frame& frame = TestFrame();
    const std::string old = FileText(kProjectFile);
    const int boxes = LastBox.count;
    {
        FileSizeLimit full(1024);   // the file alone takes more
        frame.SaveLayoutOnExit();
    }
    if (LastBox.count != boxes + 1 || LastBox.text != "Can't Write RVDVR4120T.YPJ")
        return 1;
    return FileText(kProjectFile) == old ? 0 : 2;
}

// A window that does not agree keeps the frame, and the emulator open.
class RefusingWindow : public TVDWindow {
public:
    RefusingWindow()
        : TVDWindow(nullptr, "refusing")
    {
    }
    bool CanClose() override { return false; }
};

int WindowRefusesTheClose()
{
    VD_Frame& frame = TestFrame();
    TVDWindow* memo = DebugWindowTable[KindMemo];
    RefusingWindow refusing;
    DebugWindowTable[KindMemo] = &refusing;
    NextBoxAnswer = IDOK;
    frame.close();
    DebugWindowTable[KindMemo] = memo;
    if (!frame.isVisible() || EmuHandle == 0 || ExecStateCode != ExecState::kIdle)
        return 1;
    return 0;
}

// The engine asked twice to close the frame: one question.
int CloseRequestedTwiceAsksOnce()
{
    VD_Frame& frame = TestFrame();
    NextBoxAnswer = IDCANCEL;
    int boxes = LastBox.count;
    for (int i = 0; i < 2; ++i) {
        UiRequestCode = RequestClose;
        HandleEngineRequest(*CommandWindow);
    }
    PumpEvents();
    if (LastBox.count != boxes + 1 || !frame.isVisible())
        return 1;
    return 0;
}

// The target environment failed after the start (the tick set the fatal
// flag): no question without unwritten flash, but the layout is saved and
// the emulator closed; the engine is not resumed for its quit.
int FatalAfterTheStartStillSavesTheLayout()
{
    std::filesystem::remove(kHistoryFile);
    VD_Frame& frame = TestFrame();
    int boxes = LastBox.count;
    FatalExitFlags = 1;
    frame.close();
    if (frame.isVisible() || LastBox.count != boxes)
        return 1;
    if (EmuHandle != 0)
        return 2;
    if (HistorySaved())
        return 3;
    return 0;
}

// The environment setup program starts from the program's directory, by
// its full path, with the model and the project file.
int SetupProgramStartsAtTheEnd(bool installed)
{
    VD_Frame& frame = TestFrame();
    std::filesystem::path directory = std::filesystem::absolute("setup-bin");
    std::filesystem::create_directories(directory);
    std::filesystem::path out = directory / "arguments.txt";
    std::filesystem::remove(out);
    std::filesystem::remove(directory / "zodarovo");
    if (installed) {
        std::ofstream script(directory / "zodarovo");
        script << "#!/bin/sh\necho \"$1|$2|$(pwd)\" > \"" << out.string() << ".part\"\nmv \"" << out.string()
               << ".part\" \"" << out.string() << "\"\n";
        script.close();
        std::filesystem::permissions(directory / "zodarovo", std::filesystem::perms::owner_all);
    }
    std::string program = directory.string() + "/";
    std::strcpy(ProgramDirectory, program.c_str());
    SetExitRequested();
    NextBoxAnswer = IDOK;
    frame.close();
    if (!installed)
        return LastBox.text.find("ZODAROVO") != std::string::npos ? 0 : 1;
    QElapsedTimer timer;
    timer.start();
    while (!std::filesystem::exists(out) && timer.elapsed() < 5000)
        PumpEvents();
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    std::string expected =
        "/VR4120T|" + std::filesystem::current_path().string() + "/RVDVR4120T.YPJ|" + directory.string();
    return line == expected ? 0 : 2;
}

// The EXIT command asks the frame to close through the engine's request.
int ExitFromTheCommandLine()
{
    VD_Frame& frame = TestFrame();
    NextBoxAnswer = IDOK;
    TypeText(CommandWindow, "exit\r");
    PumpEvents();
    if (frame.isVisible() || LastBox.title != "Exit VELDRIN")
        return 1;
    if (UiRequestCode != 100 || EngineWaitState != WaitStateParked)
        return 2;
    return 0;
}

// OK while the program runs under G: the target is stopped, the emulator
// closed and the frame gone. A close that hangs is ended by the alarm.
int CloseWhileTheTargetRuns()
{
    VD_Frame& frame = TestFrame();
    ToolchainKind = 4;
    if (!LoadProgramFile(VELDRIN_DEMO_DIR "/dry", false))
        return 1;
    TypeText(CommandWindow, "G\r");
    for (int i = 0; i < 4; ++i)
        RunTick();
    if (!TargetStartedFlag)
        return 2;
    alarm(20);
    NextBoxAnswer = IDOK;
    frame.close();
    if (frame.isVisible() || EmuHandle != 0 || TargetRunIndicator)
        return 3;
    return 0;
}

// OK while a long listing waits at its paging prompt: the engine ends the
// listing, saves its state and parks on the quit key.
int CloseAtThePagingPrompt()
{
    std::filesystem::remove(kHistoryFile);
    VD_Frame& frame = TestFrame();
    TypeText(CommandWindow, "F 80100000,8010FFFF,12,34\r");
    TypeText(CommandWindow, "SW 80100000,8010FFFF,1234\r");
    if (!TickUntil(5000, [] { return EngineWaitState == WaitStateKey; }))
        return 1;
    alarm(20);
    NextBoxAnswer = IDOK;
    frame.close();
    if (frame.isVisible() || UiRequestCode != RequestClose || EngineWaitState != WaitStateParked || !HistorySaved())
        return 2;
    return 0;
}

// Unwritten flash data has a question of its own; EXIT programs it first,
// so that its question is the plain one.
int DirtyFlashHasItsOwnQuestion()
{
    VD_Frame& frame = TestFrame();
    char dirty[256], plain[256];
    LoadStringResource(kStringDirtyFlashExitQuestion, dirty, sizeof dirty);
    LoadStringResource(kStringExitConfirm, plain, sizeof plain);
    WriteTargetByte(0xBFC00000, 0x12);   // the demo board's flash area
    NextBoxAnswer = IDCANCEL;
    frame.close();
    if (!frame.isVisible() || LastBox.text != dirty)
        return 1;
    NextBoxAnswer = IDOK;
    TypeText(CommandWindow, "exit\r");
    PumpEvents();
    if (frame.isVisible() || LastBox.text != plain)
        return 2;
    return 0;
}

TEST(WindowCloseDeathTest, DirtyFlashHasItsOwnQuestionAndExitProgramsItFirst)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(DirtyFlashHasItsOwnQuestion()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowCloseDeathTest, ExitCommandClosesTheFrame)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(ExitFromTheCommandLine()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowCloseDeathTest, CancelKeepsTheDebuggerOkQuitsAndParksTheEngine)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(CloseTheFrame()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowCloseDeathTest, AFailedHistorySaveIsShownInABox)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(FullDiskHistorySaveIsShownInABox()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowCloseDeathTest, TheExitReplacesTheProjectFileOnce)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(ExitSaveReplacesTheFileOnce()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowCloseDeathTest, AFullDiskEndsTheLayoutSaveWithOneBox)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(FullDiskLayoutSaveShowsOneBox()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowCloseDeathTest, CloseAtThePagingPromptEndsTheListingAndQuits)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(CloseAtThePagingPrompt()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowCloseDeathTest, CloseWhileTheTargetRunsStopsItAndEnds)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(CloseWhileTheTargetRuns()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowCloseDeathTest, WindowThatDoesNotAgreeKeepsTheEmulatorOpen)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(WindowRefusesTheClose()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowCloseDeathTest, CloseRequestedTwiceAsksOnce)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(CloseRequestedTwiceAsksOnce()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowCloseDeathTest, FatalAfterTheStartStillSavesTheLayout)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(FatalAfterTheStartStillSavesTheLayout()), ::testing::ExitedWithCode(0), "");
}

TEST(WindowCloseDeathTest, SetupProgramStartsWithTheModelAndTheProjectFile)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(SetupProgramStartsAtTheEnd(true)), ::testing::ExitedWithCode(0), "");
}

TEST(WindowCloseDeathTest, SetupProgramThatIsMissingIsReported)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(SetupProgramStartsAtTheEnd(false)), ::testing::ExitedWithCode(0), "");
}

}   // namespace
