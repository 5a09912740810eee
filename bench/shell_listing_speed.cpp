// A 10,000-line listing through the command window: the engine prints, the
// window scrolls its pixels and paints each new line. The same listing with
// the command window minimised (nothing painted) is the engine's own share;
// the ratio of the two CPU times is what the painting costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <ctime>
#include <filesystem>

#include "debugger_frame.h"
#include "engine/handover.h"
#include "engine/keyinput.h"
#include "shell/cmdwindow.h"
#include "shell/codewindow.h"

namespace {

namespace fs = std::filesystem;

constexpr int kListingLines = 10000;

// Four nested REPEAT{ of ten words: 10,000 PRINTF lines, echo off.
constexpr const char* kListingMacro = "{LISTING\r"
                                      "SALL\r"
                                      "REPEAT{0,1,2,3,4,5,6,7,8,9\r"
                                      "REPEAT{0,1,2,3,4,5,6,7,8,9\r"
                                      "REPEAT{0,1,2,3,4,5,6,7,8,9\r"
                                      "REPEAT{0,1,2,3,4,5,6,7,8,9\r"
                                      "PRINTF 'a line of the listing as long as a memory dump line is\\n'\r"
                                      "}\r}\r}\r}\r"
                                      "LALL\r"
                                      "}\r";

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The debugger's frame in a private directory with the demo board's
// configuration and project file, started up to its first key wait with the
// windows made.
class Debugger {
public:
    Debugger()
        : dir_(bench::MakeWorkFolder())
    {
        static int argc = 1;
        static char name[] = "bench_shell_listing_speed";
        static char* argv[] = {name, nullptr};
        app_ = new TMDIApp(name, argc, argv);
        bench::StartFrame(*app_);
        Type(kListingMacro);
    }
    ~Debugger() { fs::remove_all(dir_); }

    // Types the text as keys and runs the engine by ticks until it waits for
    // the next command line.
    void Type(const char* text)
    {
        QueueTypedText(text, 1);
        do {
            CurrentCodeWindow->PostTimer(0);
            QApplication::processEvents();
        } while (TypedInputQueue != nullptr || EngineWaitState != WaitStateKey);
    }

private:
    fs::path dir_;
    TMDIApp* app_;
};

Debugger& TheDebugger()
{
    static Debugger debugger;
    return debugger;
}

double EngineOnlySeconds = 0;

void RunListings(benchmark::State& state, bool painted)
{
    Debugger& debugger = TheDebugger();
    if (!painted)
        CommandWindow->Minimize();
    QApplication::processEvents();
    double cpu = 0;
    for (auto _ : state) {
        double start = ThreadCpuSeconds();
        debugger.Type("LISTING\r");
        cpu += ThreadCpuSeconds() - start;
    }
    if (!painted) {
        CommandWindow->Restore();
        QApplication::processEvents();
    }
    double perListing = cpu / static_cast<double>(state.iterations());
    state.counters["lines/s"] = kListingLines / perListing;
    if (painted && EngineOnlySeconds > 0)
        state.counters["painted/engine"] = perListing / EngineOnlySeconds;
    else
        EngineOnlySeconds = perListing;
}

void BM_ListingEngineOnly(benchmark::State& state) { RunListings(state, false); }
BENCHMARK(BM_ListingEngineOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListingInTheCommandWindow(benchmark::State& state) { RunListings(state, true); }
BENCHMARK(BM_ListingInTheCommandWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

}   // namespace

BENCHMARK_MAIN();
