// Speed of stepping through the engine, against gdb-multiarch stepping
// qemu-mips through its gdbstub over the same program in the same run:
// - instruction steps: T with a count in the disassembly display (with the
//   listing off, NLIST, as quiet as the command language allows), against
//   gdb's stepi with a count;
// - source-line steps: P with a count over the lines of the sample's main
//   loop, against gdb's next with a count;
// - pass-count hits: BP with a pass count on a line of the Dhrystone loop
//   and G until it stops, against gdb's ignore count and continue.
// Each rate is per step, line or hit; gdb + qemu, some hundred times
// slower, run fewer of them.
// Both start at main; the sample is built as a Linux program for qemu.
//
// Usage: bench_exec_speed <work directory with the board's configuration>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/build_dir.h"
#include "bench/gdb_peer.h"
#include "engine/breakpoints.h"
#include "engine/handover.h"
#include "engine/ui_double.h"
#include "target/registers.h"
#include "target/run_control.h"

namespace {

constexpr uint32_t kInstructionSteps = 20000;
constexpr uint32_t kLineSteps = 600;
constexpr uint32_t kGdbInstructionSteps = 2000;
constexpr uint32_t kGdbLineSteps = 150;
constexpr uint16_t kKeyF3 = 0x64;
// The pass-count hits: a breakpoint on the first line of the body of
// Proc0's loop (the Dhrystone loop, 200 rounds a call). The pass count is
// 16 bits, so ours counts the hits in equal runs. gdb + qemu take some 3 ms
// a hit: their rate is measured over fewer hits, as the steps' are.
constexpr const char* kLoopLine = "102";
constexpr uint32_t kPassHits = 100000;
constexpr uint32_t kGdbPassHits = 5000;
constexpr uint32_t kPassRuns = 2;
constexpr uint32_t kLoopRounds = 200;
constexpr int kRowS2 = 18;

// Types a command and waits for the prompt however long it runs, and for
// the target's stop: a free G gives the prompt back while the target still
// runs when its stop takes more than the first moments (or the engine
// thread was held off the processor meanwhile), and the key wait's poll
// reports the stop later, as it does in the window.
double TimedLine(UiDouble& ui, const std::string& line)
{
    for (char c : line)
        ui.TypeChar(static_cast<unsigned char>(c));
    auto start = std::chrono::steady_clock::now();
    EngineInputMailbox.character = '\r';
    ui.RunUntilKeyWait(1 << 30);
    while (RunState & kRunRunning)
        ui.RunUntilKeyWait(1 << 30);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Rates {
    double steps = 0, lines = 0;   // per second
};

// A stepping command with its count, as the command line takes it (hex).
std::string WithCount(const char* command, uint32_t count)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s %X", command, count);
    return text;
}

// The double keeps every request the engine makes for the tests to look
// at; over thousands of steps that record would grow into a cost the
// interface does not have, so the benchmark drops it before each resume.
void ForgetRequests(UiDouble& ui)
{
    ui.beforeResume = [&ui] { ui.ClearRequests(); };
}

Rates OursOnTheSample(const std::string& dry)
{
    UiDouble ui;
    ForgetRequests(ui);
    ui.Start("-XG");
    ui.TypeLine("L " + dry);
    ui.TypeLine("T");   // the first line step runs to main
    const uint32_t main = RegisterCache.low[kRowPc];
    ui.TypeLine("NLIST");
    Rates rates;
    rates.lines = kLineSteps / TimedLine(ui, WithCount("P", kLineSteps));
    char start[32];
    std::snprintf(start, sizeof start, "G =%X,%X", main, main + 4);
    ui.TypeLine(start);
    ui.SendKeyCode(kKeyF3);   // disassembly: T steps instructions
    rates.steps = kInstructionSteps / TimedLine(ui, WithCount("T", kInstructionSteps));
    ui.TypeLine("LIST");
    ui.Quit();
    return rates;
}

double GdbSeconds(const std::string& program, const std::string& command)
{
    return bench::RunGdb(program, {}, command).seconds;
}

struct PassCountResult {
    double hits = -1;   // per second, negative when the stop was wrong
    std::string fault;
};

// BP on the loop's line with the pass count, then G, run after run; each
// stop must be at the line with the count used up, and the loop's counter
// must say that the last stop was the kPassHits-th pass over the line: the
// compiler keeps Loop in s2 as the rounds left, 200 down to 1.
PassCountResult OurPassCountHits(const std::string& dry)
{
    UiDouble ui;
    ForgetRequests(ui);
    ui.Start("-XG");
    ui.TypeLine("L " + dry);
    ui.TypeLine("T");   // to main, as gdb starts
    ui.TypeLine("NLIST");
    const std::string set = std::string("BP .DRY.C:") + kLoopLine + "," + std::to_string(kPassHits / kPassRuns);
    double seconds = 0;
    uint32_t line = 0;
    PassCountResult result;
    for (uint32_t run = 0; run < kPassRuns && result.fault.empty(); ++run) {
        ui.TypeLine(set);
        if (SoftwareBreakpointTable.count != 1) {
            result.fault = "BP refused: " + set;
            break;
        }
        line = SoftwareBreakpointTable.entries[0].address;
        seconds += TimedLine(ui, "G");
        if (RegisterCache.low[kRowPc] != line || SoftwareBreakpointTable.entries[0].pass != 1) {
            char text[96];
            std::snprintf(text, sizeof text, "G %u stopped at %08X, the breakpoint at %08X with pass %u left", run + 1,
                          RegisterCache.low[kRowPc], line, SoftwareBreakpointTable.entries[0].pass);
            result.fault = text;
        }
    }
    const uint32_t roundsLeft = RegisterCache.low[kRowS2];
    if (result.fault.empty() && roundsLeft != kLoopRounds - (kPassHits - 1) % kLoopRounds)
        result.fault = "the loop's counter (s2) is " + std::to_string(roundsLeft) + " at the stop";
    if (result.fault.empty())
        result.hits = kPassHits / seconds;
    ui.TypeLine("LIST");
    ui.Quit();
    return result;
}

// gdb's breakpoint on the same line, ignored kGdbPassHits - 1 times; gdb's
// own hit count must be kGdbPassHits at the stop.
PassCountResult GdbPassCountHits(const std::string& program)
{
    PassCountResult result;
    const bench::GdbHits run = bench::RunGdbCountingHits(
        program, {std::string("break dry.c:") + kLoopLine, "ignore 2 " + std::to_string(kGdbPassHits - 1)}, "continue");
    if (run.seconds <= 0 || run.hits < 0) {
        result.fault = "gdb did not stop at the line or time the run";
    } else if (run.hits != kGdbPassHits) {
        result.fault = "gdb stopped at hit " + std::to_string(run.hits);
    } else {
        result.hits = kGdbPassHits / run.seconds;
    }
    return result;
}

// peer <= 0: gdb + qemu did not run, for the reason given.
void Report(const char* what, double ours, double peer, const char* unit, const std::string& reason)
{
    std::printf("%-28s ours %10.0f %s/s", what, ours, unit);
    if (peer <= 0) {
        std::printf(", gdb + qemu: not run (%s)\n", reason.c_str());
        return;
    }
    std::printf(", gdb + qemu %8.1f %s/s, ratio ours / gdb+qemu %.1f\n", peer, unit, ours / peer);
}

}   // namespace

int main(int argc, char** argv)
{
    char build[PATH_MAX];
    if (!realpath(bench::BuildDirectory().c_str(), build) || (argc > 1 && chdir(argv[1]) != 0))
        return 1;
    const std::string dry = std::string(build) + "/demo/dry";
    const Rates ours = OursOnTheSample(dry);
    const PassCountResult ourPasses = OurPassCountHits(dry);
    const std::string linux = std::string(build) + "/bench/dry.linux";
    const std::string missing = bench::MissingPeers();
    double stepi = -1, next = -1;
    PassCountResult gdbPasses;
    gdbPasses.fault = missing;
    if (missing.empty()) {
        gdbPasses = GdbPassCountHits(linux);
        stepi = GdbSeconds(linux, "stepi " + std::to_string(kGdbInstructionSteps));
        next = GdbSeconds(linux, "next " + std::to_string(kGdbLineSteps));
    }
    const std::string reason = missing.empty() ? "gdb did not stop at main or time the steps" : missing;
    Report("instruction steps (T n):", ours.steps, stepi > 0 ? kGdbInstructionSteps / stepi : -1, "steps", reason);
    Report("line steps over main (P n):", ours.lines, next > 0 ? kGdbLineSteps / next : -1, "lines", reason);
    if (ourPasses.fault.empty())
        Report("pass-count hits (BP, G):", ourPasses.hits, gdbPasses.hits, "hits", gdbPasses.fault);
    else if (gdbPasses.fault.empty())
        std::printf("%-28s ours: wrong stop (%s), gdb + qemu %8.1f hits/s\n",
                    "pass-count hits (BP, G):", ourPasses.fault.c_str(), gdbPasses.hits);
    else
        std::printf("%-28s ours: wrong stop (%s), gdb + qemu: not run (%s)\n",
                    "pass-count hits (BP, G):", ourPasses.fault.c_str(), gdbPasses.fault.c_str());
    return 0;
}
