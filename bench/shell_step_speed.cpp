// Instruction steps with their register listing in the window against the
// engine alone: T 20,000 in the disassembly display of the sample, once in
// the debugger's frame (offscreen), where the text screen is painted into
// the windows, and once through the engine harness that only serves the
// engine's requests. The engine's run goes first, in a child process made
// before the window system starts (the engine's state is one per process);
// the ratio of the two times is what the window adds.
//
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "debugger_frame.h"
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/ui_double.h"
#include "shell/codewindow.h"
#include "shell/mainwindow.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSteps = 20000;
constexpr const char* kStepCommand = "T 4E20";
constexpr uint16_t kKeyF3 = 0x64;   // the disassembly display: T steps instructions

double EngineAloneSeconds(const std::string& dry)
{
    UiDouble ui;
    ui.Start("-XG");
    ui.TypeLine("L " + dry);
    ui.TypeLine("T");   // to main
    ui.SendKeyCode(kKeyF3);
    for (const char* c = kStepCommand; *c; ++c)
        ui.TypeChar(static_cast<unsigned char>(*c));
    auto start = std::chrono::steady_clock::now();
    EngineInputMailbox.character = '\r';
    ui.RunUntilKeyWait(1 << 30);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ui.Quit();
    return seconds;
}

// The engine's run in a child; its seconds come back through a pipe.
double EngineAloneInAChild(const std::string& dry)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        fs::path dir = bench::MakeWorkFolder();
        double seconds = EngineAloneSeconds(dry);
        fs::remove_all(dir);
        (void)!write(channel[1], &seconds, sizeof seconds);
        _exit(0);
    }
    close(channel[1]);
    double seconds = -1;
    if (read(channel[0], &seconds, sizeof seconds) != sizeof seconds)
        seconds = -1;
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return seconds;
}

// Runs the engine by ticks, as the frame's timer does, until it waits for
// the next command line with nothing typed ahead.
void RunUntilPrompt()
{
    do {
        CurrentCodeWindow->PostTimer(0);
        QApplication::processEvents();
    } while (TypedInputQueue != nullptr || EngineWaitState != WaitStateKey);
}

void Type(const std::string& text)
{
    QueueTypedText(text.c_str(), 1);
    RunUntilPrompt();
}

double InTheWindowSeconds(const std::string& dry)
{
    static int argc = 1;
    static char name[] = "bench_shell_step_speed";
    static char* argv[] = {name, nullptr};
    fs::path dir = bench::MakeWorkFolder();
    auto* app = new TMDIApp(name, argc, argv);
    bench::StartFrame(*app);
    Type("L " + dry + "\r");
    Type("T\r");
    EngineInputMailbox.EngineKeyCode = kKeyF3;
    RunUntilPrompt();
    Type(kStepCommand);
    QElapsedTimer timer;
    timer.start();
    Type("\r");
    double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
    fs::remove_all(dir);
    return seconds;
}

}   // namespace

int main()
{
    const std::string dry = VELDRIN_DEMO_DIR "/dry";
    if (!fs::exists(dry)) {
        std::fprintf(stderr, "no sample program at %s\n", dry.c_str());
        return 1;
    }
    double engine = EngineAloneInAChild(dry);
    double window = InTheWindowSeconds(dry);
    std::printf("T %u in the window:     %8.3f s  %9.0f steps/s\n", kSteps, window, kSteps / window);
    if (engine <= 0) {
        std::printf("the engine alone could not be run\n");
        return 1;
    }
    std::printf("T %u, the engine alone: %8.3f s  %9.0f steps/s\n", kSteps, engine, kSteps / engine);
    std::printf("window/engine: %.2f (goal: at most 2)\n", window / engine);
    std::fflush(stdout);
    _exit(0);   // the frame and its engine task are not taken down one by one
}
