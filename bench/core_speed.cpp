// Speed of the CPU core alone: a free run of a small loop in kseg0 RAM, and
// single steps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/zxe4w32/core/machine.h"

namespace {

class RamOnly : public vr4120::PhysicalBus {
public:
    std::vector<uint8_t> ram = std::vector<uint8_t>(16 << 20);
    RamWindow Ram() override { return {ram.data(), ram.size()}; }
    bool Read(uint64_t, uint8_t*, unsigned, vr4120::BusAccess) override { return false; }
    bool Write(uint64_t, const uint8_t*, unsigned, vr4120::BusAccess) override { return false; }
    void Put(uint32_t paddr, uint32_t word)
    {
        for (int i = 0; i < 4; ++i)
            ram[paddr + i] = static_cast<uint8_t>(word >> (24 - 8 * i));
    }
};

// A loop of loads, stores, ALU operations and a taken branch:
//   loop: lw t0,0(a0); addu t1,t1,t0; addiu t0,t0,1; sw t0,0(a0);
//         sll t2,t1,3; xor t3,t2,t1; slt t4,t3,t1; addiu a1,a1,-1;
//         bne a1,zero,loop; addiu a2,a2,1 (delay slot); j loop; nop
constexpr uint32_t kLoop[] = {
    0x8C880000, 0x01284821, 0x25080001, 0xAC880000, 0x000950C0, 0x01495826,
    0x0169602A, 0x24A5FFFF, 0x14A0FFF7, 0x24C60001, 0x08000400, 0x00000000,
};

struct Setup {
    RamOnly bus;
    vr4120::Machine machine{bus};
    Setup()
    {
        for (unsigned i = 0; i < sizeof kLoop / 4; ++i)
            bus.Put(0x1000 + 4 * i, kLoop[i]);
        machine.WriteCp0(vr4120::kCp0Status, 0);
        machine.SetGpr(4, 0xFFFFFFFF80100000ull);   // a0: data word
        machine.SetGpr(5, 1000000);
        machine.SetPc(0xFFFFFFFF80001000ull);
    }
};

void BM_FreeRun(benchmark::State& state)
{
    Setup s;
    uint64_t executed = 0;
    for (auto _ : state)
        executed += s.machine.Run(1000000).executed;
    state.counters["instr/s"] = benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FreeRun);

void BM_FreeRunWithBreakpoint(benchmark::State& state)
{
    Setup s;
    s.machine.AddBreakpoint(0xFFFFFFFF80002000ull);   // never reached
    uint64_t executed = 0;
    for (auto _ : state)
        executed += s.machine.Run(1000000).executed;
    state.counters["instr/s"] = benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FreeRunWithBreakpoint);

// Every instruction reported, as for trace recording.
class CountingHooks : public vr4120::DebugHooks {
public:
    uint64_t retired = 0;
    void OnRetire(const vr4120::RetireInfo&) override { ++retired; }
};

void BM_FreeRunWithRetireHook(benchmark::State& state)
{
    Setup s;
    CountingHooks hooks;
    s.machine.SetHooks(&hooks, vr4120::kHookRetire);
    for (auto _ : state)
        s.machine.Run(1000000);
    state.counters["instr/s"] = benchmark::Counter(static_cast<double>(hooks.retired), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FreeRunWithRetireHook);

void BM_Step(benchmark::State& state)
{
    Setup s;
    uint64_t steps = 0;
    for (auto _ : state) {
        s.machine.Step();
        ++steps;
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Step);

}   // namespace

BENCHMARK_MAIN();
