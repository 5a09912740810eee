// The trace history window on a trace memory of 4K, 32K and the full 256K
// frames of a counted loop: a page down from the first frame to the last,
// each page resolved row by row as a paint resolves it. The counters give
// the slowest page and the mean (CPU time of the window's thread, which
// also reads the trace from the emulator), and the memory the window added
// (its line-count table is fixed; frames are decoded only as they are
// passed).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "engine/handover.h"
#include "shell/history_window.h"
#include "target/config_file.h"
#include "target/emulator_calls.h"
#include "target/trace_record_state.h"

namespace {

constexpr uint32_t kCode = 0x80000000;
constexpr uint16_t kRows = 40;

// lui/ori t0 = count, then count rounds of addiu t0,-1 / bne / nop, BREAK.
void WriteLoop(uint32_t rounds)
{
    const uint32_t words[] = {
        0x3C080000 | (rounds >> 16), 0x35080000 | (rounds & 0xFFFF), 0x2508FFFF, 0x1500FFFE, 0x00000000, 0x0000000D};
    uint8_t bytes[sizeof words];
    for (size_t i = 0; i < std::size(words); ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<uint8_t>(words[i] >> (24 - 8 * b));
    ZxeMemAddress where{4, 0, kCode};
    uint32_t count = sizeof bytes;
    ZxeBinding::WriteMemory(&where, &count, bytes);
}

// A trace of about `frames` frames, recorded by running the loop.
void RecordTrace(uint32_t frames)
{
    ZxeBinding::Init();
    WriteLoop(frames / 3);
    ZxeBinding::SetReg64(ZXE_REG_PC, kCode, 0xFFFFFFFF);
    ZxeBinding::Trace(1);
    TraceRecordingFlag = 1;
    ZxeBinding::Run();
    for (ZxeStatusRecord status{}; ZxeBinding::Info(&status) == 0 && (status.flags & ZXE_STATUS_RUNNING);)
        usleep(1000);
    ZxeBinding::Trace(0);
}

// CPU time, so that a busy machine's scheduling does not count as a slow page.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long ResidentKilobytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

struct Session {
    Session()
    {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_shell_history_speed";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        area = new QMdiArea;
        EmuOpen();
        ProbeUnitType = 2;   // with time tags
    }
    QApplication* app;
    QMdiArea* area;
};

Session& TheSession()
{
    static Session session;
    return session;
}

void BM_PageThroughTheHistory(benchmark::State& state)
{
    Session& session = TheSession();
    RecordTrace(static_cast<uint32_t>(state.range(0)));
    double slowest = 0, total = 0;
    long pages = 0, memory = 0, frames = 0;
    for (auto _ : state) {
        const long before = ResidentKilobytes();
        THistoryWindow window(session.area, "History");
        window.Rows = kRows;
        window.Update(2);
        frames = HistoryFrameState.span + 1;
        char line[kLineWorkSize];
        pages = 0;
        slowest = total = 0;
        for (;;) {
            const double start = ThreadCpuSeconds();
            const uint32_t top = window.SavedTopLine;
            const int16_t sub = window.TopSubLine;
            if (pages > 0)
                window.PageDown();
            for (uint16_t row = 0; row < kRows; ++row)
                window.GetLine(row, window.TopLine + row, line, sizeof line);
            const double seconds = ThreadCpuSeconds() - start;
            if (pages > 0 && window.SavedTopLine == top && window.TopSubLine == sub)
                break;   // the last page
            slowest = std::max(slowest, seconds);
            total += seconds;
            ++pages;
        }
        memory = ResidentKilobytes() - before;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["ms/page"] = 1000 * total / static_cast<double>(pages);
    state.counters["max ms/page"] = 1000 * slowest;
    state.counters["KB added"] = static_cast<double>(memory);
}
BENCHMARK(BM_PageThroughTheHistory)->Arg(4096)->Arg(32768)->Arg(262144)->Unit(benchmark::kMillisecond)->Iterations(1);

}   // namespace

BENCHMARK_MAIN();
