// Speed of the simulated emulator through its C API: instructions per second
// of a free run (plain; with trace recording or with hardware break channels
// armed, each beside the plain free run and as a share of it) and single
// steps per second through ZxeStep; two loops
// (bench/peer) run on the board and under qemu-mips in the same run, with
// the ratio of the instruction rates; and the integer loop run with the
// trace memory filled early beside the same run with recording stopped.
//
// The program is the sample `dry` (VELDRIN_DRY, else VELDRIN_BUILD_DIR/demo/dry,
// else ../demo/dry beside this program); without it, an endless counting loop
// written into RAM stands in. Both run forever: a free run lasts a fixed
// slice of time and ends with ZxeBreak; with trace recording it lasts until
// the trace memory is full (emulator command TFULL BREAK).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/build_dir.h"
#include "bench/child_exec.h"
#include "bench/peer/loops.h"
#include "platform/zxe4w32/zxe4w32.h"

namespace {

struct Segment {
    uint32_t address;
    std::vector<uint8_t> bytes;   // file bytes, then zeros up to the memory size
};

struct Program {
    uint32_t entry = 0;
    std::vector<Segment> segments;
    std::string name;
};

uint32_t Be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// The PT_LOAD segments of a big-endian 32-bit ELF file; false when it is not one.
bool ReadElf(const std::string& path, Program* program)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 52 ||
        std::memcmp(file.data(),
                    "\x7F"
                    "ELF\x01\x02",
                    6) != 0)
        return false;
    program->entry = Be32(&file[24]);
    uint32_t phoff = Be32(&file[28]);
    uint16_t phentsize = Be16(&file[42]), phnum = Be16(&file[44]);
    for (uint16_t i = 0; i < phnum; ++i) {
        size_t at = phoff + size_t{i} * phentsize;
        if (at + 32 > file.size())
            return false;
        const uint8_t* ph = &file[at];
        if (Be32(ph) != 1)
            continue;   // PT_LOAD
        uint32_t offset = Be32(ph + 4), vaddr = Be32(ph + 8), filesz = Be32(ph + 16), memsz = Be32(ph + 20);
        if (size_t{offset} + filesz > file.size() || filesz > memsz)
            return false;
        Segment s{vaddr, std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + filesz)};
        s.bytes.resize(memsz, 0);
        program->segments.push_back(std::move(s));
    }
    program->name = "dry";
    return !program->segments.empty();
}

// A program built beside this one in the build's bench folder.
std::string BesideSelf(const std::string& name) { return bench::SelfDirectory() + "/" + name; }

std::string DryPath()
{
    if (const char* path = std::getenv("VELDRIN_DRY"))
        return path;
    return bench::BuildDirectory() + "/demo/dry";
}

// Counts t1 down and sums it into t2, forever.
Program CountingLoop()
{
    const uint32_t words[] = {
        0x2529FFFF,   // addiu t1, t1, -1       loop
        0x01495021,   // addu  t2, t2, t1
        0x1000FFFD,   // b     loop
        0x00000000,   // nop
    };
    Program p;
    p.entry = 0x80001000;
    p.name = "loop";
    Segment s{p.entry, {}};
    for (uint32_t w : words)
        for (int shift = 24; shift >= 0; shift -= 8)
            s.bytes.push_back(static_cast<uint8_t>(w >> shift));
    p.segments.push_back(std::move(s));
    return p;
}

const Program& BenchProgram()
{
    static const Program program = [] {
        Program p;
        return ReadElf(DryPath(), &p) ? p : CountingLoop();
    }();
    return program;
}

class Target {
public:
    Target()
    {
        ZxeSetIFNo(0);
        ZxeOpenParams params{};
        params.version = 1;
        h_ = ZxeOpen(&params);
        ZxeInit(h_);
    }
    ~Target() { ZxeClose(h_); }
    EmulatorHandle Handle() const { return h_; }

    void Load(const Program& p)
    {
        for (const Segment& s : p.segments) {
            ZxeMemAddress a{8, 0, s.address};
            uint32_t count = static_cast<uint32_t>(s.bytes.size());
            ZxeWriteMemory(h_, &a, &count, s.bytes.data());
        }
        ZxeSetReg(h_, ZXE_REG_PC, p.entry);
        ZxeSetReg(h_, 29 * 2, 0x80FFFFF0);   // a stack for programs that expect one
    }
    void Command(const char* text, uint8_t* buffer)
    {
        buffer[0] = ZXE_COMMAND_PASS_THROUGH;
        std::strcpy(reinterpret_cast<char*>(buffer + 1), text);
        ZxeCommand(h_, buffer, 1);
    }
    // The CPU's cycle counter: one cycle per instruction.
    uint64_t Cycles()
    {
        uint8_t buffer[ZXE_COMMAND_BUFFER_SIZE];
        Command("STAT", buffer);
        const char* cycles = std::strstr(reinterpret_cast<const char*>(buffer + 1), "CYCLES=");
        return cycles ? std::strtoull(cycles + 7, nullptr, 10) : 0;
    }
    void RunFor(std::chrono::milliseconds slice)
    {
        ZxeRun(h_);
        std::this_thread::sleep_for(slice);
        ZxeBreak(h_);
    }
    // Each status poll takes the run thread's lock between two batches: a
    // long run is polled seldom. A run that stopped within ZxeRun is seen at
    // once.
    void RunToStop(std::chrono::microseconds poll = std::chrono::microseconds(20))
    {
        ZxeRun(h_);
        ZxeStatusRecord status{};
        for (ZxeInfo(h_, &status); status.flags & ZXE_STATUS_RUNNING; ZxeInfo(h_, &status))
            std::this_thread::sleep_for(poll);
    }

private:
    EmulatorHandle h_ = 0;
};

// Hardware break channels armed on addresses the program never reaches: the
// first `instruction` instruction channels and the first `data` data ones.
struct Channels {
    int instruction = 0, data = 0;
};

void ArmChannels(EmulatorHandle h, Channels channels)
{
    HwBreakRecord record{};
    ZxeGetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record);
    const uint16_t kinds[4] = {ZXE_IBP_ON, ZXE_IBP_ON, ZXE_ABP_WRITE, ZXE_ABP_ACCESS};
    for (int i = 0; i < 4; ++i) {
        bool armed = i < 2 ? i < channels.instruction : i - 2 < channels.data;
        record.channel[i].kind = armed ? kinds[i] : 0;
        record.channel[i].address = 0x80FFFF00 + 16 * i;
        record.channel[i].asid = 0xFFFF;
        record.channel[i].size = 0xFFFF;
    }
    ZxeSetDataEx(h, ZXE_DATA_HW_BREAK, &record, sizeof record);
}

enum class RunKind { kPlain, kTrace, kHardwareBreaks };

// Instructions of one run of `kind` and its time.
struct Slice {
    uint64_t instructions = 0;
    double seconds = 0;
};

Slice RunOnce(Target& target, RunKind kind, Channels channels)
{
    ArmChannels(target.Handle(), kind == RunKind::kHardwareBreaks ? channels : Channels{});
    if (kind == RunKind::kTrace) {
        // A step first: a run after the break of a free run starts in the
        // run thread, whose wake-up on a busy host would outlast the
        // recording; after a step it runs in this thread from the start.
        ZxeStep(target.Handle());
        ZxeTrace(target.Handle(), 1);
    }
    uint64_t before = target.Cycles();
    auto start = std::chrono::steady_clock::now();
    if (kind == RunKind::kTrace)
        target.RunToStop();
    else
        target.RunFor(std::chrono::milliseconds(20));
    Slice slice;
    slice.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    slice.instructions = target.Cycles() - before;
    return slice;
}

// Each iteration runs `kind` and then the plain free run on the same target,
// so that the ratio of the two rates holds under any load of the host.
void FreeRun(benchmark::State& state, RunKind kind, Channels channels = {})
{
    Target target;
    const Program& program = BenchProgram();
    target.Load(program);
    uint8_t reply[ZXE_COMMAND_BUFFER_SIZE];
    if (kind == RunKind::kTrace)
        target.Command("TFULL BREAK", reply);
    Slice ours, free;
    for (auto _ : state) {
        Slice a = RunOnce(target, kind, channels);
        ours.instructions += a.instructions;
        ours.seconds += a.seconds;
        if (kind != RunKind::kPlain) {
            state.PauseTiming();
            Slice b = RunOnce(target, RunKind::kPlain, channels);
            free.instructions += b.instructions;
            free.seconds += b.seconds;
            state.ResumeTiming();
        }
    }
    const double rate = static_cast<double>(ours.instructions) / ours.seconds;
    state.counters["instr/s"] = rate;
    if (kind != RunKind::kPlain) {
        const double freeRate = static_cast<double>(free.instructions) / free.seconds;
        state.counters["free instr/s"] = freeRate;
        state.counters["of free"] = rate / freeRate;
    }
    state.SetLabel(program.name);
}

void BM_FreeRun(benchmark::State& state) { FreeRun(state, RunKind::kPlain); }
void BM_FreeRunTrace(benchmark::State& state) { FreeRun(state, RunKind::kTrace); }
void BM_FreeRunHwBreaks(benchmark::State& state)
{
    FreeRun(state, RunKind::kHardwareBreaks, {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
}

// Single steps through the program.
void BM_Step(benchmark::State& state)
{
    Target target;
    const Program& program = BenchProgram();
    target.Load(program);
    for (auto _ : state)
        benchmark::DoNotOptimize(ZxeStep(target.Handle()));
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(program.name);
}

// ---- The peer loops

struct PeerRun {
    double seconds = -1;   // negative when qemu-mips could not run the loop
    std::string output;
};

PeerRun RunQemu(unsigned loop, uint32_t rounds)
{
    PeerRun run;
    int pipe_[2];
    if (pipe(pipe_) != 0)
        return run;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_[1], 1);
        ExecProgram({"qemu-mips", BesideSelf("peer_loops.linux"), std::to_string(loop), std::to_string(rounds)});
    }
    close(pipe_[1]);
    run.output = ReadToEnd(pipe_[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

// qemu's time for the loop alone: the run less a run of no rounds (the
// start of qemu itself), the better of three each.
double QemuLoopSeconds(unsigned loop, uint32_t rounds, std::string* result)
{
    double full = 1e9, empty = 1e9;
    for (int i = 0; i < 3; ++i) {
        PeerRun run = RunQemu(loop, rounds), none = RunQemu(loop, 0);
        if (run.seconds < 0 || none.seconds < 0)
            return -1;
        full = std::min(full, run.seconds);
        empty = std::min(empty, none.seconds);
        *result = run.output;
    }
    return full - empty;
}

// Rounds of the integer loop: some 300 million instructions.
constexpr uint32_t kIntegerRounds = 25000000;

// How a run on the board treats the trace: not started; started, as every
// plain G starts it, and left to fill; started and stopped again, as TS does.
enum class Recording { kOff, kFilling, kStopped };

// Runs on the board, added up; the length and the result in v0 of the last.
struct BoardRuns {
    uint64_t instructions = 0, perRun = 0;
    double seconds = 0, last = 0;
    uint32_t result = 0;
    double Rate() const { return static_cast<double>(instructions) / seconds; }
};

bool ReadPeerProgram(benchmark::State& state, Program* program)
{
    if (ReadElf(BesideSelf("peer_loops.bare"), program))
        return true;
    state.SkipWithError("peer_loops.bare is missing: build the bench folder");
    return false;
}

// The loop on the board, once: runs to the BREAK after peer_run, timed from
// the start to the stop.
void RunPeerOnBoard(benchmark::State& state, Target& target, const Program& program, unsigned loop, uint32_t rounds,
                    Recording recording, BoardRuns* runs)
{
    state.PauseTiming();
    target.Load(program);
    ZxeSetReg(target.Handle(), 4 * 2, loop);
    ZxeSetReg(target.Handle(), 5 * 2, rounds);
    if (recording != Recording::kOff)
        ZxeTrace(target.Handle(), 1);
    if (recording == Recording::kStopped)
        ZxeTrace(target.Handle(), 0);
    uint64_t before = target.Cycles();
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    target.RunToStop(std::chrono::milliseconds(1));
    runs->last = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    runs->seconds += runs->last;
    state.PauseTiming();
    runs->perRun = target.Cycles() - before;
    runs->instructions += runs->perRun;
    ZxeGetReg(target.Handle(), 2 * 2, &runs->result);
    state.ResumeTiming();
}

// The loop on the board beside the same loop under qemu-mips.
void PeerLoop(benchmark::State& state, unsigned loop, uint32_t rounds)
{
    Program program;
    if (!ReadPeerProgram(state, &program))
        return;
    Target target;
    BoardRuns ours;
    for (auto _ : state)
        RunPeerOnBoard(state, target, program, loop, rounds, Recording::kOff, &ours);
    state.counters["instr/s"] = benchmark::Counter(static_cast<double>(ours.instructions), benchmark::Counter::kIsRate);
    char result[16];
    std::snprintf(result, sizeof result, "%08x\n", ours.result);
    std::string theirs;
    double qemu = QemuLoopSeconds(loop, rounds, &theirs);
    if (qemu <= 0) {
        state.SetLabel("qemu-mips: not run");
        return;
    }
    if (theirs != result) {
        state.SkipWithError(("result " + std::string(result, 8) + ", qemu-mips " + theirs).c_str());
        return;
    }
    // Both run the same objects: qemu executes as many instructions.
    double qemuRate = static_cast<double>(ours.perRun) / qemu;
    state.counters["qemu instr/s"] = qemuRate;
    state.counters["ours/qemu"] = ours.Rate() / qemuRate;
}

// A plain G records the trace, whose memory the loop fills in its first
// milliseconds; the rest of the run is measured beside the same run with
// recording stopped, one after the other. The ratio of their rates is the
// median over the pairs: a busy host slows some runs, seldom both of a pair.
void BM_PeerIntegerLoopTraceFilled(benchmark::State& state)
{
    static constexpr Recording kFilledFirst[] = {Recording::kFilling, Recording::kStopped};
    static constexpr Recording kFilledLast[] = {Recording::kStopped, Recording::kFilling};
    Program program;
    if (!ReadPeerProgram(state, &program))
        return;
    Target target;
    BoardRuns filled, stopped;
    std::vector<double> ratios;
    for (auto _ : state) {
        // Each kind goes first in every other pair.
        for (Recording kind : ratios.size() % 2 ? kFilledLast : kFilledFirst)
            RunPeerOnBoard(state, target, program, PEER_LOOP_INTEGER, kIntegerRounds, kind,
                           kind == Recording::kFilling ? &filled : &stopped);
        ratios.push_back(stopped.last / filled.last);
    }
    if (filled.result != stopped.result || filled.perRun != stopped.perRun) {
        state.SkipWithError("the runs did not do the same work");
        return;
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["instr/s"] = filled.Rate();
    state.counters["stopped instr/s"] = stopped.Rate();
    state.counters["filled/stopped"] = ratios[ratios.size() / 2];
}

void BM_PeerIntegerLoop(benchmark::State& state) { PeerLoop(state, PEER_LOOP_INTEGER, kIntegerRounds); }
void BM_PeerCrc32(benchmark::State& state) { PeerLoop(state, PEER_LOOP_CRC32, 6000); }

BENCHMARK(BM_FreeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
// A recording run lasts a millisecond or so until the trace memory is full,
// but each is paired with a plain 20 ms run: a fixed count of pairs, where
// the library's own would run the pairs for half a second of recording.
BENCHMARK(BM_FreeRunTrace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);
// Instruction channels, data channels armed.
BENCHMARK(BM_FreeRunHwBreaks)
    ->ArgNames({"ibp", "abp"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 1})
    ->Args({2, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Step)->UseRealTime();
BENCHMARK(BM_PeerIntegerLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerCrc32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerIntegerLoopTraceFilled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}   // namespace

BENCHMARK_MAIN();
