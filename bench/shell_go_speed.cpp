// Going from one breakpoint hit to the next in the window, against
// gdb-multiarch continuing qemu-mips through its gdbstub on the same program
// in the same run: a macro of 20 G,/W in the debugger's frame (offscreen,
// its own engine tick running as in use) on the sample, whose breakpoint on
// the first line of the Dhrystone loop is hit once a round, and gdb's
// continue 20 times from the same breakpoint. Then what a user waits for at
// the keyboard: F5 to the next hit and Esc on a free run, from the key
// press until the stop is painted.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/gdb_peer.h"
#include "debugger_frame.h"
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "engine/macro.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"
#include "target/registers.h"
#include "target/run_control.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHits = 20;
constexpr int kKeyRounds = 10;
constexpr const char* kLoopLine = "102";
constexpr uint32_t kLoopRounds = 200;   // the loop keeps the rounds left in s2
constexpr int kRowS2 = 18;
constexpr qint64 kWaitMilliseconds = 60000;
constexpr int kFreeRunMilliseconds = 200;

bool AtPrompt()
{
    return TypedInputQueue == nullptr && EngineWaitState == WaitStateKey && !(RunState & kRunRunning) &&
        MacroNestingDepth == 0;
}

// The window system's events as they come, the frame's timer among them,
// until the engine waits for the next command line; then the paints that
// are due. False when that took over a minute.
bool WaitForPrompt()
{
    QElapsedTimer waited;
    waited.start();
    while (!AtPrompt()) {
        if (waited.elapsed() > kWaitMilliseconds)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    QApplication::processEvents();
    return true;
}

void Type(const std::string& text)
{
    QueueTypedText(text.c_str(), 1);
    CommandWindow->ExecuteEngine();
    if (!WaitForPrompt())
        bench::FailToStart(("no prompt after " + text).c_str());
}

void PressKey(int qtKey, const QString& text)
{
    QWidget* window = CommandWindow;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(window, &release);
}

double Milliseconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) * 1e-6; }

struct OurTimes {
    double macroSeconds = -1;
    std::string fault;
    std::vector<double> f5, esc;   // milliseconds from the key to the stop shown
};

// The key pressed in the command window; the milliseconds until its stop is
// shown.
double KeyToStop(int qtKey, const QString& text)
{
    QElapsedTimer timer;
    timer.start();
    PressKey(qtKey, text);
    if (!WaitForPrompt())
        bench::FailToStart("no stop after a key");
    return Milliseconds(timer);
}

OurTimes InTheWindow(const std::string& dry)
{
    static int argc = 1;
    static char name[] = "bench_shell_go_speed";
    static char* argv[] = {name, nullptr};
    const fs::path dir = bench::MakeWorkFolder();
    auto* app = new TMDIApp(name, argc, argv);
    bench::StartFrame(*app);
    CommandWindow->BringToTop();
    Type("L " + dry + "\r");
    Type("T\r");   // to main, as gdb starts
    Type(std::string("BP .DRY.C:") + kLoopLine + "\r");
    std::string macro = "{GOHITS\r";
    for (int i = 0; i < kHits; ++i)
        macro += "G,/W\r";
    Type(macro + "}\r");
    QueueTypedText("GOHITS", 1);
    CommandWindow->ExecuteEngine();
    WaitForPrompt();
    OurTimes times;
    QElapsedTimer timer;
    timer.start();
    PressKey(Qt::Key_Return, "\r");
    if (!WaitForPrompt())
        bench::FailToStart("the macro did not end");
    times.macroSeconds = Milliseconds(timer) * 1e-3;
    const uint32_t roundsLeft = RegisterCache.low[kRowS2];
    if (roundsLeft != kLoopRounds - (kHits - 1))
        times.fault = "the loop's counter (s2) is " + std::to_string(roundsLeft) + " at the last stop";
    for (int i = 0; i < kKeyRounds; ++i)
        times.f5.push_back(KeyToStop(Qt::Key_F5, QString()));
    Type("BC *\r");
    for (int i = 0; i < kKeyRounds; ++i) {
        PressKey(Qt::Key_F5, QString());
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < kFreeRunMilliseconds)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (!(RunState & kRunRunning))
            bench::FailToStart("the free run ended by itself");
        times.esc.push_back(KeyToStop(Qt::Key_Escape, "\x1b"));
    }
    fs::remove_all(dir);
    return times;
}

struct GdbTimes {
    double seconds = -1;
    std::string fault;
};

// gdb's breakpoint on the same line, continued to it 20 times from main;
// its own hit count must say 20.
GdbTimes GdbContinues(const std::string& program)
{
    GdbTimes times;
    times.fault = bench::MissingPeers();
    if (!times.fault.empty())
        return times;
    const bench::GdbHits run = bench::RunGdbCountingHits(
        program, {std::string("break dry.c:") + kLoopLine},
        "python [gdb.execute('continue', to_string=True) for _ in range(" + std::to_string(kHits) + ")]");
    if (run.seconds <= 0 || run.hits < 0)
        times.fault = "gdb did not stop at the line or time the run";
    else if (run.hits != kHits)
        times.fault = "gdb stopped at hit " + std::to_string(run.hits);
    else
        times.seconds = run.seconds;
    return times;
}

void ReportKeys(const char* what, std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-34s median %6.1f ms, slowest %6.1f ms over %zu presses (goal: within 20 ms)\n", what,
                milliseconds[milliseconds.size() / 2], milliseconds.back(), milliseconds.size());
}

}   // namespace

int main()
{
    const std::string dry = VELDRIN_DEMO_DIR "/dry", linux = VELDRIN_BENCH_DIR "/dry.linux";
    if (!fs::exists(dry)) {
        std::fprintf(stderr, "no sample program at %s\n", dry.c_str());
        return 1;
    }
    const GdbTimes gdb = GdbContinues(linux);   // before the window system starts in this process
    const OurTimes ours = InTheWindow(dry);
    if (!ours.fault.empty()) {
        std::printf("%d x G,/W in a macro: wrong stop (%s)\n", kHits, ours.fault.c_str());
        return 1;
    }
    std::printf("%d x G,/W in a macro (window):      %8.3f s, %6.2f ms a hit\n", kHits, ours.macroSeconds,
                ours.macroSeconds * 1e3 / kHits);
    if (gdb.fault.empty())
        std::printf("%d x continue, gdb + qemu-mips:     %8.3f s, %6.2f ms a hit, ratio ours / gdb %.2f (goal: 1 or "
                    "below)\n",
                    kHits, gdb.seconds, gdb.seconds * 1e3 / kHits, ours.macroSeconds / gdb.seconds);
    else
        std::printf("%d x continue, gdb + qemu-mips:     not run (%s)\n", kHits, gdb.fault.c_str());
    ReportKeys("F5 to the next hit, stop shown:", ours.f5);
    ReportKeys("Esc on a free run, stop shown:", ours.esc);
    std::fflush(stdout);
    _exit(0);   // the frame and its engine task are not taken down one by one
}
