#include "platform/zxe4w32/emulator.h"

namespace zxe4w32 {

namespace {
// Env record byte 19: bit 7 a newer probe, bit 4 a "ZXE-2000-TK" unit.
uint8_t ProbeTypeByte(ProbeKind probe)
{
    switch (probe) {
    case ProbeKind::kLegacy:
        return 0x00;
    case ProbeKind::kZxe1000:
        return 0x80;
    case ProbeKind::kZxe2000:
        break;
    }
    return 0x90;
}
}   // namespace

Emulator::Emulator(const TargetSetting& setting)
    : hardwareId(setting.hardwareId)
    , bigEndian(setting.bigEndian)
    , probe(setting.probe)
    , board(bigEndian, hardwareId)
    , machine(board)
    , trace(bigEndian)
{
    machine.SetBigEndian(bigEndian);
    machine.Reset();
    board.Io().AttachCycles(&machine.State().cycles);
    env.probeType = ProbeTypeByte(probe);
    // A ZXE-1000-TK probe has one EMEM unit and no ROM write enable.
    if (probe != ProbeKind::kZxe2000)
        board.Rom().LimitToOneUnit();
}

// A running target is stopped as a break stops it: the lock makes the run
// thread give way after its batch, the stop request ends its run.
Emulator::~Emulator()
{
    {
        Lock lock(*this);
        Break(lock);
        quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

Emulator::Lock::Lock(Emulator& e)
    : e_(e)
{
    // Announce the wait first, so the run thread gives way after its batch.
    e_.waiters_.fetch_add(1);
    held = std::unique_lock<std::mutex>(e_.mu);
    e_.waiters_.fetch_sub(1);
}

Emulator::Lock::~Lock()
{
    ++e_.served_;
    // Only a running target has a thread that waits for the caller (or a
    // run just asked for); waking the idle one would cost two thread
    // switches per call.
    bool wake = e_.running_;
    held.unlock();
    if (wake)
        e_.cv_.notify_all();
}

bool Emulator::BeforeInstruction(uint64_t pc, uint8_t asid) { return hwBreak.MatchInstruction(pc, asid); }

bool Emulator::OnDataAccess(const vr4120::DataAccess& access, uint8_t asid) { return hwBreak.MatchData(access, asid); }

void Emulator::OnRetire(const vr4120::RetireInfo& info) { OnRetireBatch({&info, 1}); }

void Emulator::OnRetireBatch(std::span<const vr4120::RetireInfo> infos)
{
    if (!trace.Record(infos))
        return;
    // The memory is full and recording has ended: the run needs this hook
    // no more and goes back to the free loops.
    UpdateHooks();
    if (traceFullBreaks) {
        traceStop_ = true;
        machine.RequestStop();
    }
}

void Emulator::UpdateHooks()
{
    unsigned kinds = hwBreak.HookKinds() | (trace.Recording() ? vr4120::kHookRetire : 0u);
    machine.SetHookAddresses(hwBreak.Addresses(false), hwBreak.Addresses(true));
    machine.SetHooks(kinds ? this : nullptr, kinds);
}

void Emulator::ResetCpu(Lock& lock)
{
    Break(lock);
    pausedFreeRun_ = false;   // what runs next starts anew
    machine.Reset();
    board.Io().Reset();
    causes_ = 0;
}

void Emulator::Initialise(Lock& lock)
{
    ResetCpu(lock);
    machine.ClearBreakpoints();
    breakpointCount = 0;
    hwBreak.Clear();
    trace.Clear();
    board.Flash().EndOperation();
    UpdateHooks();
}

}   // namespace zxe4w32
