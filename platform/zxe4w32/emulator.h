// One emulator connection: the board, the CPU core, the emulator's own units
// (hardware breaks, trace, settings) and the run thread that lets the target
// run free while the debugger polls.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/zxe4w32/board.h"
#include "platform/zxe4w32/core/machine.h"
#include "platform/zxe4w32/hw_break.h"
#include "platform/zxe4w32/target_setting.h"
#include "platform/zxe4w32/trace_memory.h"
#include "platform/zxe4w32/zxe4w32.h"

namespace zxe4w32 {

// The emulator breakpoints it can hold.
constexpr unsigned kMaxEmulatorBreakpoints = 4096;

class Emulator : private vr4120::DebugHooks {
public:
    explicit Emulator(const TargetSetting& setting);
    ~Emulator() override;
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Serialises API calls with the run thread, which lets a waiting caller in
    // between two batches of instructions (one caller at least, then the next
    // batch runs, so that a caller polling in a tight loop cannot starve it).
    class Lock {
    public:
        explicit Lock(Emulator& e);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        std::unique_lock<std::mutex> held;

    private:
        Emulator& e_;
    };

    // Run control (run_control.cpp); every caller holds a Lock.
    int Run();
    int Step();
    void Break(Lock& lock);   // returns when the target has stopped
    bool Running() const { return running_.load(std::memory_order_acquire); }
    uint32_t BreakStatus() const;
    void ResetCpu(Lock& lock);
    void Initialise(Lock& lock);
    // Re-selects the core's hooks after a change of channels or recording.
    void UpdateHooks();

    // The unit type answered to ZxeCommand 0x0D.
    const char* UnitTypeText() const { return probe == ProbeKind::kZxe2000 ? "ZXE-2000-TK" : "ZXE-1000-TK"; }

    std::mutex mu;
    const uint16_t hardwareId;   // chosen at open
    const bool bigEndian;
    const ProbeKind probe;
    Board board;
    vr4120::Machine machine;
    HwBreakUnit hwBreak;
    TraceMemory trace;
    EmuEnvRecord env{};
    unsigned breakpointCount = 0;   // emulator breakpoints set in the core
    bool traceFullBreaks = false;   // emulator command TFULL BREAK

private:
    bool BeforeInstruction(uint64_t pc, uint8_t asid) override;
    bool OnDataAccess(const vr4120::DataAccess& access, uint8_t asid) override;
    void OnRetire(const vr4120::RetireInfo& info) override;
    void OnRetireBatch(std::span<const vr4120::RetireInfo> infos) override;
    RetireSpace NextRetireSpace() override { return {trace.NextSlots(), trace.Room()}; }
    void RunThread();
    void RunBatches(std::unique_lock<std::mutex>& lk);
    void BeginRun();
    void NoteStop(const vr4120::RunResult& result);

    std::condition_variable cv_;
    std::atomic<int> waiters_{0};
    uint64_t served_ = 0;   // API calls finished; the run thread waits for one at most
    // Written under the lock; read without it by the status poll, so that a
    // poll while the target runs never makes the run thread give way.
    std::atomic<bool> running_{false};
    bool runRequested_ = false;
    bool quit_ = false;
    bool pausedFreeRun_ = false;   // the last stop was Break's of a free run
    // How the run thread starts: resuming, or where the caller's batch ended.
    vr4120::RunStart threadStart_ = vr4120::RunStart::kContinue;
    bool traceStop_ = false;   // the trace filled and TFULL BREAK asked for a stop
    uint32_t causes_ = 0;
    std::thread thread_;
};

// Open connections, one per interface number (emulator_registry.cpp).
int SelectInterface(uint32_t interfaceNumber);
// The handle of the selected interface's emulator, opened with `setting`
// unless it is open already (a second open keeps the connection's state).
EmulatorHandle OpenEmulator(const TargetSetting& setting);
bool CloseEmulator(EmulatorHandle handle);
std::shared_ptr<Emulator> FindEmulator(EmulatorHandle handle);

}   // namespace zxe4w32
