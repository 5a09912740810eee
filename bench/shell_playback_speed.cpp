// Keystroke playback against the start-up macro: the same memory dumps as a
// -KEY script and as init.mcr, each in a debugger of its own (a child
// process), timed by the engine's TIME around them. The ratio is what
// playback costs (the goal: under 5).
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "debugger_frame.h"
#include "engine/console.h"
#include "engine/options.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDumps = 20;
constexpr const char* kLapFile = "lap.txt";

// The lines both ways run: the lap time of the dumps goes to a copy file.
std::string Script()
{
    std::string text = std::string("> ") + kLapFile + "\r\nTIME CLR\r\n";
    for (int i = 0; i < kDumps; ++i)
        text += "D 80000000,80000FFF\r\n";
    return text + "TIME\r\n>\r\n";
}

// The lap time the copy file holds once it is closed, or -1.
double LapSeconds()
{
    if (CopyFileHandle != 0)
        return -1;
    std::ifstream in(kLapFile, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const std::size_t at = text.rfind("LapTime=");   // TIME CLR prints a lap of 0 first
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + 8);
}

// In the child: a debugger that runs the script as playback or as the start-
// up macro; its lap time goes to the pipe.
[[noreturn]] void RunChild(bool playback, int pipe)
{
    constexpr qint64 kWaitMilliseconds = 120000;
    const fs::path dir = bench::MakeWorkFolder();
    std::ofstream(playback ? "dump.key" : "init.mcr", std::ios::binary) << Script();
    if (playback)
        std::strcpy(EngineOptionText, " -KEY dump.key ");
    static int argc = 1;
    static char name[] = "bench_shell_playback_speed";
    static char* argv[] = {name, nullptr};
    auto* app = new TMDIApp(name, argc, argv);
    bench::StartFrame(*app);
    QElapsedTimer waited;
    waited.start();
    double lap;
    while ((lap = LapSeconds()) < 0 && waited.elapsed() < kWaitMilliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (write(pipe, &lap, sizeof lap) != sizeof lap)
        lap = -1;
    fs::remove_all(dir);
    _exit(lap < 0 ? 1 : 0);   // the frame and its engine task are not taken down one by one
}

double TimedInChild(bool playback)
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        RunChild(playback, ends[1]);
    }
    close(ends[1]);
    double lap = -1;
    if (child < 0 || read(ends[0], &lap, sizeof lap) != sizeof lap)
        lap = -1;
    close(ends[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return lap;
}

}   // namespace

int main()
{
    const double startup = TimedInChild(false);
    const double playback = TimedInChild(true);
    if (startup < 0 || playback < 0) {
        std::printf("a debugger did not finish the dumps (init.mcr %.3f s, -KEY %.3f s)\n", startup, playback);
        return 1;
    }
    std::printf("%d x D 80000000,80000FFF from init.mcr: %8.3f s\n", kDumps, startup);
    std::printf("the same played back by -KEY:          %8.3f s\n", playback);
    std::printf("ratio -KEY / init.mcr:                 %8.2f (goal: below 5)\n",
                playback / (startup > 0 ? startup : 0.001));
    return 0;
}
